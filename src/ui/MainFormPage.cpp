// The page view, keys, script actions and navigation of the main window.
#include "document/PageText.h"
#include "document/PathResolver.h"
#include "platform/SysUtils.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/FillCanvas.h"
#include "ui/MainForm.h"
#include "ui/NavForm.h"
#include "ui/PageView.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

namespace {

// Stories written on Windows separate folders with "\" and may name a drive.
std::string StoryFileName(const std::string& name) {
    const std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string FolderOf(const std::string& nativePath) {
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(nativePath)));
    return QFile::encodeName(info.absolutePath()).toStdString();
}

} // namespace

int TMainForm::ViewWidth() const {
    return std::max(0, ScrollBox1->ViewWidth());
}
int TMainForm::ViewHeight() const {
    return std::max(0, ScrollBox1->ViewHeight());
}

// The image takes the view's size, or the page's where the page needs more.
// Scroll bars come and go with the image's size, so the height is chosen for
// the final width and for the bars that the final size brings: whatever size
// the image had before, it never leaves a strip of the view uncovered.
// The page's extent covers everything its drawing reaches, so the whole page
// can be scrolled into view.
void TMainForm::FitImageToPage() {
    const TPageSize extent = CurrentFile->PageExtent();
    const int h = extent.Height;
    const int w = extent.Width;
    // Sizes are page pixels; the view shows them zoomed.
    const int width = std::max(Image1->ToPage(ViewWidth()), w);
    const QSize zoomed(Image1->ToView(width), Image1->ToView(std::max(h, 0)));
    const int height = std::max(h, std::max(0, Image1->ToPage(ScrollBox1->ViewHeightFor(zoomed))));
    Image1->SetPageSize(width, height);
}

void TMainForm::RepaintPage() {
    TBitmapCanvas& canvas = Image1->Canvas();
    // The whole page is drawn anew here, so this is the moment to follow a
    // change of the screen's pixel density.
    Image1->MatchDevicePixelRatio();
    SyncVisibleArea();
    ++FRepaintCount;
    Image1->update();
    canvas.Brush.Style = TBrushStyle::bsClear;
    FillCanvas(canvas, clBlack);
    if (!CurrentFile) {
        Image1->setAccessibleDescription(QString());
        return;
    }
    PageShown();
    // Screen readers get the words the drawing handed the canvas, also those
    // of a drawing that failed halfway.
    try {
        CurrentFile->DrawPage();
    } catch (...) {
        DescribePage();
        throw;
    }
    DescribePage();
}

void TMainForm::DescribePage() {
    Image1->setAccessibleDescription(FromAnsi(DrawnPageText()));
}

void TMainForm::FollowScrolling() {
    const auto scrolled = [this] { Guard([this] { DrawVisiblePart(); }); };
    connect(ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

bool TMainForm::SyncVisibleArea() {
    return Image1->SetVisibleArea(ScrollBox1->ContentsInView());
}

// The page shown already reported its errors when it was drawn in full; a
// part of it drawn again for scrolling gets as far as that drawing did and
// stays silent, or every scroll would repeat the message.
void TMainForm::DrawVisiblePart() {
    if (FHoldViewDraw > 0 || !SyncVisibleArea())
        return;
    TBitmapCanvas& canvas = Image1->Canvas();
    canvas.Brush.Style = TBrushStyle::bsClear;
    FillCanvas(canvas, clBlack);
    if (!CurrentFile)
        return;
    try {
        CurrentFile->DrawPage();
    } catch (...) {
    }
}

// Only a view that grew shows areas that were never drawn; zoomed in, the
// bitmap holds the view's part of the page, which a resize may move.
void TMainForm::FormResize() {
    if (!CurrentFile)
        return;
    FitImageToPage();
    const int viewHeight = ViewHeight();
    const int viewWidth = ViewWidth();
    if (viewHeight > LastViewHeight || viewWidth > LastViewWidth || SyncVisibleArea())
        RepaintPage();
    LastViewHeight = viewHeight;
    LastViewWidth = viewWidth;
}

// A new page is shown from its top left, whatever part of the old one was in view.
void TMainForm::FormKeyUp(std::uint16_t Key, TShiftState Shift) {
    if (!CurrentFile || Shift != 0)
        return;
    const int before = CurrentFile->CurrentMarker();
    CurrentFile->SelectByKey(Key);
    const bool moved = CurrentFile->CurrentMarker() != before;
    if (moved)
        ScrollBox1->ScrollToTopLeft();
    if (!V3->isChecked()) {
        FitImageToPage();
        RepaintPage();
        return;
    }
    RunScriptAction();
}

void TMainForm::RunScriptAction() {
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
        FitImageToPage();
        RepaintPage();
        break;
    }
}

void TMainForm::OpenLinkedFile() {
    const std::string name = CurrentFile->LinkedFile();
    const std::string path =
        name.empty() ? std::string() : ResolveStoryPath(name, FolderOf(CurrentFile->FileName()));
    if (path.empty())
        throw EFOpenError("QKN-Skript: Linked File (" + Excerpt(name) + ") cannot be found!");
    CurrentFile.reset();
    try {
        CreateDocument(path);
    } catch (...) {
        ShowNoDocument();
        throw;
    }
    CurrentFileName = FromAnsi(StoryFileName(name));
    ShowDocumentCaption();
    ScrollBox1->ScrollToTopLeft();
    RepaintPage();
    FitImageToPage();
    RepaintPage();
}

void TMainForm::Begin1Click() {
    if (!CurrentFile)
        return;
    CurrentFile->GotoMarker(CurrentFile->MarkerName(0));
    ScrollBox1->ScrollToTopLeft();
    FitImageToPage();
    RepaintPage();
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
    if (Dialogs().ShowModal(*NavForm) == mrOk) {
        CurrentFile->GotoMarker(NavForm->Item(NavForm->ItemIndex()));
        ScrollBox1->ScrollToTopLeft();
    }
    FitImageToPage();
    RepaintPage();
}
