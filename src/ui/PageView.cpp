#include "ui/PageView.h"
#include "qt/BitmapCanvas.h"

#include "ui/PageAccess.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {
constexpr int BorderWidth = 2;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // The page is where a reader's keys go, and what a screen reader follows.
    setFocusPolicy(Qt::StrongFocus);
}

void TImage::keyPressEvent(QKeyEvent* event) {
    if (Access && Access->CaretKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

TBitmapCanvas& TImage::Canvas() {
    if (!FHasPicture) {
        FHasPicture = true;
        if (Windowed())
            FCanvas.SetWindow(FWindow.x(), FWindow.y(), FWindow.width(), FWindow.height());
        MatchDevicePixelRatio();
        FCanvas.SetSize(ToPage(width()), ToPage(height()));
    }
    return FCanvas;
}

void TImage::SetBitmapSize(int width, int height, bool keepDrawing) {
    Canvas().SetSize(width, height, keepDrawing);
    update();
}

void TImage::SetZoom(double zoom) {
    FZoom = zoom;
    if (!FHasPicture)
        return;
    // The page is drawn again at the new density: scaling the old drawing
    // over would cost more than the drawing, so the bitmap starts empty.
    // Zoomed in, it keeps the store of the part in view for the new drawing.
    FCanvas.SetSize(0, 0);
    if (Windowed())
        FCanvas.SetWindow(FWindow.x(), FWindow.y(), FWindow.width(), FWindow.height());
    else
        FCanvas.ClearWindow();
    MatchDevicePixelRatio();
}

bool TImage::SetVisibleArea(QRect view) {
    if (!Windowed() || !FHasPicture)
        return false;
    // Whole device pixels, so that the part drawn matches the whole page's
    // drawing pixel for pixel.
    const double ratio = devicePixelRatioF();
    const QRect window(static_cast<int>(std::floor(view.x() * ratio)),
                       static_cast<int>(std::floor(view.y() * ratio)),
                       static_cast<int>(std::ceil(view.width() * ratio - 1e-6)),
                       static_cast<int>(std::ceil(view.height() * ratio - 1e-6)));
    if (window == FWindow && FCanvas.Windowed())
        return false;
    FWindow = window;
    FCanvas.SetWindow(window.x(), window.y(), window.width(), window.height());
    update();
    return true;
}

void TImage::SetViewSize(int width, int height, bool keepDrawing) {
    resize(width, height);
    SetBitmapSize(ToPage(width), ToPage(height), keepDrawing);
}

int TImage::ToView(int pagePixels) const {
    return static_cast<int>(std::ceil(pagePixels * FZoom - 1e-6));
}

int TImage::ToPage(int viewPixels) const {
    return static_cast<int>(std::ceil(viewPixels / FZoom - 1e-6));
}

void TImage::MatchDevicePixelRatio() {
    const double ratio = devicePixelRatioF() * FZoom;
    if (ratio == FRatio)
        return;
    FRatio = ratio;
    FCanvas.SetDevicePixelRatio(ratio);
}

void TImage::paintEvent(QPaintEvent*) {
    const std::uint8_t* bits = FCanvas.Bits();
    if (!FHasPicture || !bits || FCanvas.DeviceWidth() <= 0 || FCanvas.DeviceHeight() <= 0)
        return;
    // A view of the canvas's own pixels, no copy.
    QImage page(bits, FCanvas.DeviceWidth(), FCanvas.DeviceHeight(), FCanvas.BytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    const double ratio = FCanvas.DevicePixelRatio() / FZoom;
    page.setDevicePixelRatio(ratio);
    QPainter painter(this);
    if (FCanvas.Windowed())
        painter.drawImage(QPointF(FCanvas.DeviceLeft() / ratio, FCanvas.DeviceTop() / ratio), page);
    else
        painter.drawImage(0, 0, page);
}

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BorderWidth);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    // Before a page is shown the view shows the box's own face.
    viewport()->setBackgroundRole(QPalette::Window);
}

int TScrollBox::ViewWidth() const {
    return width() - 2 * BorderWidth;
}

int TScrollBox::ViewHeight() const {
    return ViewHeightFor(widget() ? widget()->size() : QSize());
}

int TScrollBox::ViewHeightFor(QSize content) const {
    const int inner = height() - 2 * frameWidth();
    return NeedsHorizontalBar(content) ? inner - horizontalScrollBar()->sizeHint().height() : inner;
}

QRect TScrollBox::ContentsInView() const {
    return QRect(horizontalScrollBar()->value(), verticalScrollBar()->value(),
                 std::max(0, width() - 2 * frameWidth()), std::max(0, height() - 2 * frameWidth()));
}

// The rule Qt applies for bars shown as needed, worked out from the sizes alone:
// Qt itself places its bars only later, from the event loop.
bool TScrollBox::NeedsHorizontalBar(QSize content) const {
    const int innerWidth = width() - 2 * frameWidth();
    const int innerHeight = height() - 2 * frameWidth();
    const int hbar = horizontalScrollBar()->sizeHint().height();
    const int vbar = verticalScrollBar()->sizeHint().width();
    bool needH = content.width() > innerWidth;
    const bool needV = content.height() > (needH ? innerHeight - hbar : innerHeight);
    if (needV && !needH)
        needH = content.width() > innerWidth - vbar;
    return needH;
}

bool TScrollBox::event(QEvent* event) {
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::Resize && !FResizePending) {
        FResizePending = true;
        // Queued on this object: dropped if the box goes first.
        QMetaObject::invokeMethod(this, &TScrollBox::ReportResize, Qt::QueuedConnection);
    }
    return handled;
}

void TScrollBox::ReportResize() {
    FResizePending = false;
    if (FReporting) {
        FReportAgain = true;
        return;
    }
    FReporting = true;
    bool again = false;
    do {
        FReportAgain = false;
        if (OnResize)
            OnResize(again);
        again = true;
    } while (FReportAgain);
    FReporting = false;
}

void TScrollBox::ScrollToTopLeft() {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}
