#pragma once
// The page view: the page bitmap shown by an image widget inside a scroll box.

#include "qt/BitmapCanvas.h"

#include <QScrollArea>
#include <QWidget>
#include <functional>

class TPageAccess;

// Shows the page bitmap as it was last drawn. Painting never draws the page;
// only the window's repaint does.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);

    // The page bitmap's canvas. The first request gives the image its bitmap,
    // of the image's current size; until then the image shows nothing.
    TBitmapCanvas& Canvas();
    bool HasPicture() const { return FHasPicture; }
    // Resizing keeps what was drawn where it still fits; without
    // `keepDrawing` the caller draws the page anew right after.
    void SetBitmapSize(int width, int height, bool keepDrawing = true);
    int BitmapWidth() const { return FCanvas.Width(); }
    int BitmapHeight() const { return FCanvas.Height(); }
    // The page's colours from the next drawing on, whether or not the image
    // has its bitmap yet.
    void SetReadingColours(TReadingColours scheme) { FCanvas.SetReadingColours(scheme); }
    TReadingColours ReadingColours() const { return FCanvas.ReadingColours(); }
    // Draws at the screen's pixel density, times the zoom, from now on.
    void MatchDevicePixelRatio();
    // The view shows each page pixel this many times larger; the bitmap keeps
    // page pixels and is drawn again at the zoomed density, never stretched.
    // The bitmap is left empty: the caller sizes it and draws anew.
    void SetZoom(double zoom);
    double Zoom() const { return FZoom; }
    // Zoomed in, the bitmap holds only the part of the page in view: a whole
    // page at four times the size takes tens of megabytes, and allocating
    // them costs more than a frame. The view is the image's visible area, in
    // the image's own coordinates. True when the bitmap now holds another part
    // of the page, which the caller then draws anew.
    bool SetVisibleArea(QRect view);
    bool Windowed() const { return FZoom > 1; }
    // Gives the image a size in view pixels and the bitmap the page pixels
    // that cover it.
    void SetViewSize(int width, int height, bool keepDrawing = true);
    // Page pixels to view pixels and back, rounded so the page covers the view.
    int ToView(int pagePixels) const;
    int ToPage(int viewPixels) const;

    // What assistive technology reads of the page; owned by the image.
    TPageAccess* Access = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    // With assistive technology on, the caret keys move the reading caret;
    // otherwise they scroll the view, as they always did.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TBitmapCanvas FCanvas;
    bool FHasPicture = false;
    // The ratio last asked for; the canvas may settle for less on huge pages.
    double FRatio = 0;
    double FZoom = 1;
    // The part of the page the bitmap holds when zoomed in, in device pixels.
    QRect FWindow;
};

// The scroll box around the page. It reports the changes of its own size
// once the resize event has returned, a burst of them as one, and knows the
// visible area before Qt has placed its scroll bars.
class TScrollBox : public QScrollArea {
public:
    explicit TScrollBox(QWidget* parent = nullptr);

    // Called from the event loop after one or more size changes of the box,
    // the window's resizes. The work it does may fail and show a modal box,
    // which must never run inside the resize event itself: a nested event
    // loop there tears the layout pass down. `again` is true for sizes that
    // came while the report before was still running (its error box open):
    // they belong to the same resize, which has shown its box already.
    std::function<void(bool again)> OnResize;
    // True while a size change waits to be reported.
    bool ResizePending() const { return FResizePending; }
    // Shows the top left of the contents.
    void ScrollToTopLeft();

    // The outer width less the two-pixel border on each side.
    int ViewWidth() const;
    // The client height: the inner height less a horizontal scroll bar, when
    // the content needs one.
    int ViewHeight() const;
    // The client height the box would have with content of that size.
    int ViewHeightFor(QSize content) const;
    // The part of the contents the box can show, in the contents' coordinates:
    // from the scroll position, as large as the box without its scroll bars,
    // so that a bar coming or going never uncovers an undrawn strip.
    QRect ContentsInView() const;

protected:
    // The box's own resizes. The viewport's, which the scroll bars bring as
    // they come and go, are not the window's: the fit that brought them
    // already covered the view with the page.
    bool event(QEvent* event) override;

private:
    bool NeedsHorizontalBar(QSize content) const;
    void ReportResize();

    bool FResizePending = false;
    // A report runs while its error box is open; a resize meanwhile is
    // reported after it, not inside it.
    bool FReporting = false;
    bool FReportAgain = false;
};
