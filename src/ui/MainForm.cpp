#include "ui/MainForm.h"

#include "ui/ErrorGuard.h"
#include "ui/NativePath.h"
#include "ui/NavForm.h"
#include "ui/PageKeys.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ScreenFit.h"
#include "ui/StoryNotices.h"
#include "ui/StoryView.h"
#include "ui/ViewerMenus.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <utility>

namespace {

// The one local story file being dragged, as the system spells its name, or an
// empty string.
std::string DraggedStory(const QMimeData* data) {
    // Several files dragged at once are refused rather than the first one picked.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const std::string path = NativePath(data->urls().constFirst());
    // The suffix is tested on the display form, but the native bytes are returned, as those are
    // what opens the file. The case is ignored, so a name ending in .QKN passes.
    return QFileInfo(DisplayPath(path)).suffix().compare(u"qkn", Qt::CaseInsensitive) == 0
               ? path
               : std::string();
}

} // namespace

TMainForm::TMainForm(const std::vector<std::string>& args, QWidget* parent)
    : TMainForm(args, 4, parent) {}

TMainForm::TMainForm(const std::vector<std::string>& args, int readerVersion, QWidget* parent)
    : QMainWindow(parent), FMenus(std::make_unique<TViewerMenus>(*this, FSession)),
      MainMenu1(FMenus->MainMenu1), File1(FMenus->File1), Open1(FMenus->Open1), N1(FMenus->N1),
      Close1(FMenus->Close1), Quit1(FMenus->Quit1), Info1(FMenus->Info1),
      Fileinfo1(FMenus->Fileinfo1), Programinfo1(FMenus->Programinfo1),
      Navigation(FMenus->Navigation), Begin1(FMenus->Begin1), N2(FMenus->N2), Goto1(FMenus->Goto1),
      System1(FMenus->System1), V1(FMenus->V1), V2(FMenus->V2), V3(FMenus->V3), V4(FMenus->V4),
      FStory(std::make_unique<TStoryView>(*this, FSession, FSettings, *FMenus)),
      ScrollBox1(FStory->Show().Box()), Image1(FStory->Show().Image()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(AppTitle));

    // The scroll box gets its design size of 688 x 426 below the menu.
    resize(688, 426 + MainMenu1->sizeHint().height());
    move(229, 122);
    // Whatever was remembered, and however large the screen's scale makes
    // the design size, the window starts whole on the screen.
    RestoreOnScreen(this, FSettings.Geometry());

    // Starts in the home folder, showing the story files there, or in the
    // folder a story was last opened from.
    const QString folder = FSettings.OpenFolder();
    OpenDialog1.FileName =
        (folder.isEmpty() ? QDir::homePath() : folder) + QStringLiteral("/*.qkn");
    FMenus->Connect(*FStory);
    FMenus->FillRecent(FSettings.RecentStories());
    FStory->Notices().OnReadWithScripts = [this] { Guard([this] { ReadWithScriptReader(); }); };
    setAcceptDrops(true);
    new TScrollKeys(*ScrollBox1, FSession);

    try {
        SelectVersion(readerVersion);
        FormCreate(args);
    } catch (...) {
        // Shown once the window is on the screen, over it rather than
        // somewhere on the screen before it.
        const std::exception_ptr error = std::current_exception();
        QMetaObject::invokeMethod(
            this, [this, error] { ReportException(error, this); }, Qt::QueuedConnection);
    }
}

TNavForm& TMainForm::NavForm() {
    if (!FNavForm)
        FNavForm = new TNavForm(this);
    return *FNavForm;
}

TMainForm::~TMainForm() {
    // The story draws on the image's canvas: it goes first, then the page and
    // whatever watches it, while what they tell is still there.
    FSession.Close();
    delete takeCentralWidget();
}

// The version reads the next story; the menu shows which one.
void TMainForm::SelectVersion(int version) {
    FSession.SetReaderVersion(version);
    FMenus->UpdateActions();
}

void TMainForm::ReadWithScriptReader() {
    if (!CurrentFile())
        return;
    // A copy: opening frees the story that holds the name.
    const std::string story = CurrentFile()->FileName();
    V3Click();
    FStory->OpenFile(story);
}

void TMainForm::V1Click() {
    SelectVersion(1);
}
void TMainForm::V2Click() {
    SelectVersion(2);
}
void TMainForm::V3Click() {
    SelectVersion(3);
}
void TMainForm::V4Click() {
    SelectVersion(4);
}

void TMainForm::FormCreate(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return;
    FStory->OpenStory(args.front(), DisplayFileName(args.front()));
}

void TMainForm::Open1Click() {
    // The next story is most often beside the one being read, however that
    // one was opened.
    if (CurrentFile())
        OpenDialog1.FileName = DisplayPath(CurrentFile()->FileName());
    OpenDialog1.State = FSettings.OpenDialogState();
    const bool chosen = OpenDialog1.Execute(this);
    // A file dialog closed from its completion list can leave no window active.
    FStory->BackToThePage();
    FSettings.SetOpenDialogState(OpenDialog1.State);
    if (!chosen)
        return;
    RememberOpenFolder();
    FStory->OpenFile(NativePath(OpenDialog1.FileName));
}

void TMainForm::RememberOpenFolder() {
    FSettings.SetOpenFolder(QFileInfo(OpenDialog1.FileName).absolutePath());
}

void TMainForm::Close1Click() {
    FStory->Close();
}

void TMainForm::ReopenClosed1Click() {
    FStory->ReopenClosed();
}

void TMainForm::Quit1Click() {
    FSession.Close();
    close();
}

void TMainForm::FormClose() {
    FSession.Close();
}

void TMainForm::FormKeyUp(std::uint16_t Key, TShiftState Shift) {
    FStory->ReleaseKey(Key, Shift);
}

void TMainForm::FormResize() {
    FStory->Resized();
}

void TMainForm::FitImageToPage() {
    FStory->Show().Fit();
}

void TMainForm::RepaintPage() {
    FStory->Repaint();
}

void TMainForm::Begin1Click() {
    FStory->Begin();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    Guard([this] { FormClose(); });
    FSettings.SetGeometry(saveGeometry());
    FSettings.Save();
    event->accept();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!std::exchange(FIconAsked, true))
        UseViewerIconOnceDrawn(*this);
}

void TMainForm::changeEvent(QEvent* event) {
    // The window manager may change the state too.
    if (event->type() == QEvent::WindowStateChange && FMenus)
        FMenus->UpdateActions();
    QMainWindow::changeEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends the drop only if the drag was accepted on entering, so other files are turned away
    // here.
    if (!DraggedStory(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const std::string story = DraggedStory(event->mimeData());
    if (story.empty())
        return;
    event->acceptProposedAction();
    // Opened after the drop has finished, so an error box does not hold up the
    // program the file came from.
    QMetaObject::invokeMethod(
        this, [this, story] { Guard([&] { FStory->OpenFile(story); }); }, Qt::QueuedConnection);
}
