#pragma once
// The one way the window shows a page. Every path that reaches a page, or
// changes how the page is seen, ends in Show(): it fits the image to the page,
// places the view and draws the page once, in that order, and then tells the
// window, which records the visit and updates what depends on the page.

#include "platform/Graphics.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;
class TImage;
class TPageAccess;
class TQKNFile;
class TScrollBox;

enum class TShowKind {
    NewPage,  // another page or another story: shown from its top left
    SamePage, // the page on show, drawn again where the view stands
    Resized,  // the view changed size: drawn again only where it needs it
};

class TPageShow : public QObject {
public:
    // Makes the scroll box and the page image; the caller places the box.
    explicit TPageShow(QWidget* parent);

    TScrollBox* Box() const { return FBox; }
    TImage* Image() const { return FImage; }
    TPageAccess* Access() const { return FAccess; }

    // The story to show, or null when none is open.
    std::function<TQKNFile*()> Document;
    // Just before the story draws its page.
    std::function<void()> OnDrawing;
    // After every drawing of the page, also one that failed; must not throw.
    std::function<void()> OnShown;

    // Raises what fitting or drawing the page raises.
    void Show(TShowKind kind);
    // Shows the page at another zoom, keeping the page point under anchor (a
    // point of the view) where it is.
    void Zoom(int percent, QPoint anchor);
    // No story: the bitmap turns black and keeps its size.
    void ShowNone();

    // Sizes the image and its bitmap to the view, or larger where the page needs it.
    void Fit();
    // Clears the bitmap to black and draws the current page on it.
    void Repaint();

    int ViewWidth() const;
    int ViewHeight() const;
    // The view extents the last resize with a story open left behind.
    int LastViewHeight = 0;
    int LastViewWidth = 0;
    // How often the page was cleared and drawn in full, and how often the
    // story drew at all (parts brought into view by scrolling included).
    int RepaintCount() const { return FRepaintCount; }
    int DrawCount() const { return FDrawCount; }

private:
    bool SyncVisibleArea();
    void DrawVisiblePart();
    void Shown() noexcept;

    TScrollBox* FBox;
    TImage* FImage;
    TPageAccess* FAccess;
    int FRepaintCount = 0;
    int FDrawCount = 0;
    // While above zero, scrolling leaves the drawing to the show in progress.
    int FHold = 0;
    // The pictures of the last full drawing, which scrolling draws again.
    TPicturesOnShow FPictures;
};
