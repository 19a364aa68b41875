#pragma once
// The one way the window shows a page. Every path that reaches a page, or
// changes how the page is seen, ends here: the image is fitted to the page,
// the view placed and the session draws the page once, in that order. Which
// drawing state a drawing starts from is the session's to decide.

#include "platform/Graphics.h"
#include "session/StorySession.h"

#include <QObject>
#include <QPoint>

class QWidget;
class TImage;
class TPageAccess;
class TScrollBox;
class TStoryView;

class TPageShow : public QObject {
public:
    // Makes the scroll box and the page image; the caller places the box.
    // What screen readers learn of the page goes to the story view.
    TPageShow(QWidget* parent, TStorySession& session, TStoryView& story);

    TScrollBox* Box() const { return FBox; }
    TImage* Image() const { return FImage; }
    TPageAccess* Access() const { return FAccess; }

    // Shows what a step of the session left: a new page from its top left,
    // the same page where the view stands, a linked story drawn before and
    // after its fit. Raises what fitting or drawing the page raises.
    void Show(TSessionStep step);
    // The view changed size: fitted, and drawn again only where it grew (or,
    // zoomed in, where the part in view moved).
    void Resized();
    // Shows the page at another zoom, keeping the page point under anchor (a
    // point of the view) where it is.
    void Zoom(int percent, QPoint anchor);
    // No story: the bitmap turns black and keeps its size.
    void ShowNone();

    // Sizes the image and its bitmap to the view, or larger where the page
    // needs it. Without `keepDrawing` the bitmap's pixels are left to the
    // repaint that follows.
    void Fit(bool keepDrawing = true);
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

    TStorySession& FSession;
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
