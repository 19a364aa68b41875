/*
 * Turns mouse events on the page and its viewport into calls on the story view. One event filter
 * serves both widgets and sorts events by type and by the widget watched. Choosing takes two
 * events: a press remembers a copy of the label, and a release over an equal label makes the
 * choice. Labels are looked up in the current layout each time, because a redraw replaces them.
 */
#include "ui/PageMouse.h"

#include "ui/ErrorGuard.h"
#include "ui/PageView.h"
#include "ui/StoryView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <utility>

const TChoiceLabel* ChoiceLabelAt(const TPageLayout& layout, int x, int y) {
    for (const TChoiceLabel& label : layout.Labels) {
        // Right and bottom edges are excluded: a label from 10 to 20 covers x 10 to 19, so
        // adjoining labels share no pixel.
        const TRect& r = label.Rect;
        if (label.Key != 0 && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return &label;
    }
    return nullptr;
}

namespace {
// Compared by value, since the layout may have been rebuilt between press and release and an
// address would prove nothing.
bool SameLabel(const TChoiceLabel& a, const TChoiceLabel& b) {
    return a.Key == b.Key && a.Rect.Left == b.Rect.Left && a.Rect.Top == b.Rect.Top &&
           a.Rect.Right == b.Rect.Right && a.Rect.Bottom == b.Rect.Bottom;
}
} // namespace

TPageMouse::TPageMouse(TImage* page, QWidget* viewport, TStoryView& story)
    : QObject(page), FPage(page), FViewport(viewport), FStory(story) {
    page->setMouseTracking(true);
    page->installEventFilter(this);
    viewport->installEventFilter(this);
}

const TChoiceLabel* TPageMouse::LabelAt(QPoint at) const {
    const TQKNFile* doc = FStory.Session().CurrentFile();
    if (!doc)
        return nullptr;
    // Widget pixels become page pixels: 100 at zoom 1.5 gives 66. Floor, unlike a bare cast, keeps
    // points outside the page outside: -1 at zoom 2 gives -1, not 0.
    const double zoom = FPage->Zoom();
    // Labels are laid out whole; the runs' widths are not needed here.
    return ChoiceLabelAt(doc->LaidOut(), static_cast<int>(std::floor(at.x() / zoom)),
                         static_cast<int>(std::floor(at.y() / zoom)));
}

bool TPageMouse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click; without this case its release
    // would find no remembered label.
    case QEvent::MouseButtonDblClick:
        return MouseButton(event, true);
    case QEvent::MouseButtonRelease:
        return MouseButton(event, false);
    case QEvent::MouseMove:
        if (watched == FPage)
            UpdateCursor(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::Leave:
        if (watched == FPage)
            FPage->unsetCursor();
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (watched != FViewport || !(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // High-resolution wheels report small angles: zoom a step per notch.
        FWheelAngle += wheel->angleDelta().y();
        // Division rounds toward zero and the rest is kept: three turns of 50 add up to 150,
        // giving one step and leaving 30.
        const int steps = FWheelAngle / 120;
        FWheelAngle -= steps * 120;
        const QPoint at = wheel->position().toPoint();
        if (steps != 0)
            Guard([&] { FStory.ZoomBy(steps, at); });
        return true;
    }
    default:
        return false;
    }
}

bool TPageMouse::MouseButton(QEvent* event, bool press) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::MouseButton button = mouse->button();
    if (button == Qt::BackButton || button == Qt::ForwardButton) {
        if (press)
            Guard([&] { button == Qt::BackButton ? FStory.Back() : FStory.Forward(); });
        return true;
    }
    if (button != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier)
        return false;
    // Positions of events on the viewport are not page positions.
    const QPoint pos = FPage->mapFromGlobal(mouse->globalPosition().toPoint());
    const TChoiceLabel* label = LabelAt(pos);
    if (press) {
        FPressed.reset();
        if (label)
            FPressed = *label;
        return label != nullptr;
    }
    // The release forgets the press whatever follows, so one press can make at most one choice.
    const std::optional<TChoiceLabel> pressed = std::exchange(FPressed, std::nullopt);
    if (!label || !pressed || !SameLabel(*label, *pressed))
        return false;
    // Copied: choosing redraws the page, which replaces the labels.
    const TChoiceLabel chosen = *label;
    Guard([&] { FStory.Choose(chosen); });
    // The page under a resting pointer may have changed, so the cursor is worked out again from
    // the new labels.
    UpdateCursor(pos);
    return true;
}

void TPageMouse::UpdateCursor(QPoint pos) {
    const bool overLabel = LabelAt(pos) != nullptr;
    if (overLabel)
        FPage->setCursor(Qt::PointingHandCursor);
    else
        FPage->unsetCursor();
}

void TPageMouse::Refresh() {
    const QPoint pos = FPage->mapFromGlobal(QCursor::pos());
    if (FPage->isVisible() && FPage->rect().contains(pos))
        UpdateCursor(pos);
    else
        FPage->unsetCursor();
}
