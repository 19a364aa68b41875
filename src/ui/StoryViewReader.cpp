// What a reader of today expects of the window beyond the classic one: zoom
// and full screen, the keys table and copying the page's words. At 100 % zoom
// none of it changes the page.
#include "document/PageText.h"
#include "session/Zoom.h"
#include "ui/AnsiText.h"
#include "ui/Dialogs.h"
#include "ui/KeysForm.h"
#include "ui/MainForm.h"
#include "ui/PageMouse.h"
#include "ui/PageShow.h"
#include "ui/PageView.h"
#include "ui/ReadingAids.h"
#include "ui/Settings.h"
#include "ui/StoryView.h"
#include "ui/ViewerMenus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <cmath>

int TStoryView::ZoomPercent() const {
    return static_cast<int>(std::lround(FShow->Image()->Zoom() * 100));
}

void TStoryView::SetZoom(int percent, std::optional<QPoint> anchor) {
    const auto updated = qScopeGuard([this] {
        FMenus.UpdateActions();
        FMouse->Refresh();
        UpdateCaption();
    });
    percent = ClampZoom(percent);
    if (percent == ZoomPercent())
        return;
    // Remembered before the page is drawn: a page that fails to draw at the
    // new zoom still leaves the reader's choice.
    FSettings.SetZoom(percent);
    FShow->Zoom(percent, anchor.value_or(KeyboardZoomAnchor()));
    FAids->Announce(QStringLiteral("Zoom %1 %").arg(percent));
}

// Zooming from the page's left edge keeps the start of every line in view,
// and from its top the first line; elsewhere the view's centre stays put.
QPoint TStoryView::KeyboardZoomAnchor() const {
    const TScrollBox* box = FShow->Box();
    const QWidget* view = box->viewport();
    const int x = box->horizontalScrollBar()->value() == 0 ? 0 : view->width() / 2;
    const int y = box->verticalScrollBar()->value() == 0 ? 0 : view->height() / 2;
    return {x, y};
}

void TStoryView::ZoomIn() {
    SetZoom(ZoomStepIn(ZoomPercent()));
}

void TStoryView::ZoomOut() {
    SetZoom(ZoomStepOut(ZoomPercent()));
}

void TStoryView::ActualSize() {
    SetZoom(100);
}

void TStoryView::ZoomBy(int steps, QPoint at) {
    int percent = ZoomPercent();
    for (; steps > 0; --steps)
        percent = ZoomStepIn(percent);
    for (; steps < 0; ++steps)
        percent = ZoomStepOut(percent);
    SetZoom(percent, at);
}

void TStoryView::ToggleFullScreen() {
    FWindow.setWindowState(FWindow.windowState() ^ Qt::WindowFullScreen);
    FMenus.UpdateActions();
}

void TStoryView::ShowKeys() {
    TKeysForm form(&FWindow);
    Dialogs().ShowModal(form);
}

std::string TStoryView::DrawnPageText() const {
    return FSession.CurrentFile() ? PageText(*FSession.CurrentFile()) : std::string();
}

void TStoryView::CopyPageText() {
    if (!FSession.CurrentFile())
        return;
    QGuiApplication::clipboard()->setText(FromAnsi(DrawnPageText()));
    FAids->Announce(QStringLiteral("Copied the page's words"));
}

void TStoryView::BackToThePage() {
    FWindow.activateWindow();
    FShow->Image()->setFocus();
}
