#include "ui/PageShow.h"
#include "qt/BitmapCanvas.h"

#include "platform/FillCanvas.h"
#include "ui/ErrorGuard.h"
#include "ui/PageAccess.h"
#include "ui/PageAccessible.h"
#include "ui/PageView.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Holds the drawing that scrolling would do while a show moves the view.
class THold {
public:
    explicit THold(int& count) : FCount(count) { ++FCount; }
    ~THold() { --FCount; }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

private:
    int& FCount;
};

} // namespace

TPageShow::TPageShow(QWidget* parent, TStorySession& session, TStoryView& story)
    : QObject(parent), FSession(session) {
    FBox = new TScrollBox(parent);
    FBox->setObjectName(QStringLiteral("ScrollBox1"));
    FBox->setAccessibleName(QStringLiteral("Page view"));
    FBox->viewport()->setAccessibleName(QStringLiteral("Page area"));
    InstallPageAccessible();
    FImage = new TImage;
    // Before anyone can ask the image for its interface.
    FAccess = new TPageAccess(FImage, FBox, story);
    FImage->Access = FAccess;
    FImage->setObjectName(QStringLiteral("Image1"));
    FImage->setAccessibleName(QStringLiteral("Story page"));
    FImage->setGeometry(0, 0, 684, 422);
    FBox->setWidget(FImage);
    // A click beside the page still gives the page the focus.
    FBox->setFocusProxy(FImage);
    // Zoomed in, the bitmap holds only the part of the page in view:
    // scrolling draws the part that comes into view.
    const auto scrolled = [this] { Guard([this] { DrawVisiblePart(); }); };
    connect(FBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(FBox->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

int TPageShow::ViewWidth() const {
    return std::max(0, FBox->ViewWidth());
}

int TPageShow::ViewHeight() const {
    return std::max(0, FBox->ViewHeight());
}

void TPageShow::Show(TSessionStep step) {
    if (!FSession.CurrentFile())
        return;
    if (step == TSessionStep::Linked)
        Repaint();
    {
        const THold hold(FHold);
        Fit(false);
        if (step == TSessionStep::NewPage || step == TSessionStep::Linked)
            FBox->ScrollToTopLeft();
    }
    Repaint();
}

void TPageShow::Resized() {
    if (!FSession.CurrentFile())
        return;
    bool draw = false;
    int viewHeight = 0;
    int viewWidth = 0;
    {
        const THold hold(FHold);
        Fit();
        // Only a view that grew shows areas that were never drawn; zoomed in,
        // the bitmap holds the view's part of the page, which a resize may move.
        viewHeight = ViewHeight();
        viewWidth = ViewWidth();
        const bool grew = viewHeight > LastViewHeight || viewWidth > LastViewWidth;
        if (grew)
            FSession.ViewGrew();
        draw = grew || SyncVisibleArea();
    }
    // Remembered before the drawing: a page that fails to draw is not drawn
    // again, with its error, each time the window only shrinks.
    LastViewHeight = viewHeight;
    LastViewWidth = viewWidth;
    if (draw)
        Repaint();
}

void TPageShow::Zoom(int percent, QPoint anchor) {
    QScrollBar* h = FBox->horizontalScrollBar();
    QScrollBar* v = FBox->verticalScrollBar();
    // The page point under the anchor, in page pixels.
    const double old = FImage->Zoom();
    const double x = (h->value() + anchor.x()) / old;
    const double y = (v->value() + anchor.y()) / old;
    const bool hadPicture = FImage->HasPicture();
    FImage->SetZoom(percent / 100.0);
    {
        const THold hold(FHold);
        if (FSession.CurrentFile())
            Fit(false);
        else if (hadPicture)
            FImage->SetViewSize(FImage->width(), FImage->height());
        const double zoom = FImage->Zoom();
        h->setValue(static_cast<int>(std::lround(x * zoom - anchor.x())));
        v->setValue(static_cast<int>(std::lround(y * zoom - anchor.y())));
    }
    if (FSession.CurrentFile())
        Repaint();
    else if (hadPicture)
        ShowNone();
}

void TPageShow::ShowNone() {
    SyncVisibleArea();
    FillCanvas(FImage->Canvas(), clBlack);
    FImage->update();
    Shown();
}

// The image takes the view's size, or the page's where the page needs more.
// Scroll bars come and go with the image's size, so the height is chosen for
// the final width and for the bars that the final size brings: whatever size
// the image had before, it never leaves a strip of the view uncovered. Sizes
// are taken in view pixels, so that a zoomed page that fits the view gets no
// scroll bar from rounding.
void TPageShow::Fit(bool keepDrawing) {
    const TPageSize extent = FSession.PageExtent();
    const int width = std::max(ViewWidth(), FImage->ToView(std::max(extent.Width, 0)));
    const int pageHeight = FImage->ToView(std::max(extent.Height, 0));
    const int height = std::max(pageHeight, FBox->ViewHeightFor(QSize(width, pageHeight)));
    FImage->SetViewSize(width, std::max(height, 0), keepDrawing);
}

void TPageShow::Repaint() {
    TBitmapCanvas& canvas = FImage->Canvas();
    // The whole page is drawn anew here, so this is the moment to follow a
    // change of the screen's pixel density.
    FImage->MatchDevicePixelRatio();
    SyncVisibleArea();
    ++FRepaintCount;
    FImage->update();
    if (!FSession.CurrentFile()) {
        canvas.Brush.Style = TBrushStyle::bsClear;
        FillCanvas(canvas, clBlack);
        Shown();
        return;
    }
    FPictures.NewDrawing();
    // Whoever follows the page learns of a drawing that failed halfway too.
    const auto shown = qScopeGuard([this] {
        FPictures.Drawn();
        Shown();
    });
    ++FDrawCount;
    FSession.DrawPage();
}

bool TPageShow::SyncVisibleArea() {
    return FImage->SetVisibleArea(FBox->ContentsInView());
}

// The page shown already reported its errors when it was drawn in full; a
// part of it drawn again for scrolling gets as far as that drawing did and
// stays silent, or every scroll would repeat the message.
void TPageShow::DrawVisiblePart() {
    if (FHold > 0 || !SyncVisibleArea())
        return;
    if (FSession.CurrentFile())
        ++FDrawCount;
    FSession.DrawAgain();
}

void TPageShow::Shown() noexcept {
    try {
        FAccess->PageShown();
    } catch (...) {
    }
}
