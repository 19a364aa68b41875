// The page view, keys, script actions and navigation of the main window.
#include "document/LinkedStory.h"
#include "document/PageText.h"
#include "document/PathResolver.h"
#include "platform/SysUtils.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/NavForm.h"
#include "ui/PageMouse.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>

namespace {

std::string FolderOf(const std::string& nativePath) {
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(nativePath)));
    return QFile::encodeName(info.absolutePath()).toStdString();
}

} // namespace

int TMainForm::ViewWidth() const {
    return FShow->ViewWidth();
}
int TMainForm::ViewHeight() const {
    return FShow->ViewHeight();
}
int TMainForm::LastViewHeight() const {
    return FShow->LastViewHeight;
}
int TMainForm::LastViewWidth() const {
    return FShow->LastViewWidth;
}
int TMainForm::RepaintCount() const {
    return FShow->RepaintCount();
}
int TMainForm::DrawCount() const {
    return FShow->DrawCount();
}

void TMainForm::FitImageToPage() {
    FShow->Fit();
}

void TMainForm::RepaintPage() {
    FShow->Repaint();
}

void TMainForm::ShowPage(TShowKind kind) {
    FShow->Show(kind);
}

// After every drawing of the page, also one that failed halfway: the
// pointer shows whether a choice is under it now, without waiting for the
// mouse. Screen readers have learnt of the page already.
void TMainForm::PageShown() {
    PageMouse->Refresh();
    UpdateCaption();
}

void TMainForm::FormResize() {
    ShowPage(TShowKind::Resized);
}

// A new page is shown from its top left, whatever part of the old one was in view.
void TMainForm::FormKeyUp(std::uint16_t Key, TShiftState Shift) {
    if (!CurrentFile || Shift != 0)
        return;
    const int before = CurrentFile->CurrentMarker();
    CurrentFile->SelectByKey(Key);
    const TShowKind kind =
        CurrentFile->CurrentMarker() != before ? TShowKind::NewPage : TShowKind::SamePage;
    if (!V3->isChecked()) {
        ShowPage(kind);
        return;
    }
    RunScriptAction(kind);
}

void TMainForm::RunScriptAction(TShowKind kind) {
    if (!dynamic_cast<TQKNFileV3*>(CurrentFile.get()))
        throw EAccessViolation("System Error! QKN-File (V3.0) is corrupt!");
    switch (CurrentFile->ScriptAction()) {
    case saOpen:
        OpenLinkedFile();
        break;
    case saClose:
        CurrentFile.reset();
        ShowNoDocument();
        break;
    case saEnd:
        CurrentFile.reset();
        close();
        break;
    default:
        ShowPage(kind);
        break;
    }
}

void TMainForm::OpenLinkedFile() {
    const std::string name = CurrentFile->LinkedFile();
    const std::string path = LinkedStoryPath(name, FolderOf(CurrentFile->FileName()));
    CurrentFile.reset();
    try {
        CreateDocument(path);
    } catch (...) {
        ShowNoDocument();
        throw;
    }
    CurrentFileName = FromAnsi(StoryFileName(name));
    ShowDocumentCaption();
    // Drawn once before the fit, as a linked story always was.
    RepaintPage();
    ShowPage(TShowKind::NewPage);
}

void TMainForm::Begin1Click() {
    if (!CurrentFile)
        return;
    CurrentFile->GotoMarker(CurrentFile->MarkerName(0));
    ShowPage(TShowKind::NewPage);
}

void TMainForm::Goto1Click() {
    if (!CurrentFile)
        return;
    std::vector<std::string> names;
    names.reserve(std::size_t(std::max(0, CurrentFile->MarkerCount())));
    for (int i = 0; i < CurrentFile->MarkerCount(); ++i)
        names.push_back(CurrentFile->MarkerName(i));
    NavForm->SetItems(std::move(names));
    TNavForm::SetCaption(NavForm->Label1,
                         QStringLiteral("Current: ") + FromAnsi(CurrentFile->CurrentMarkerName()));
    const int result = Dialogs().ShowModal(*NavForm);
    // The reader comes back to the page, whichever way the navigator closed.
    BackToThePage();
    if (result != mrOk) {
        ShowPage(TShowKind::SamePage);
        return;
    }
    CurrentFile->GotoMarker(NavForm->Item(NavForm->ItemIndex()));
    ShowPage(TShowKind::NewPage);
}
