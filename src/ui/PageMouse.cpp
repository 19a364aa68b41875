/*
 * Sorts the mouse events of the page and its viewport, seen through one event filter, into calls
 * of the callbacks that are set. A choice takes two events: the press keeps a copy of the label
 * under it in FPressed, and the release calls OnChoose only when it finds the same label again.
 * Returning true from the filter consumes an event; false lets the widget handle it as usual.
 */
#include "ui/PageMouse.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <utility>

// Right and bottom edges are exclusive: a label from 10 to 20 takes x from 10 to 19, so labels
// that touch never both match. Where labels overlap, the first one wins. The pointer leads into
// the layout's own list and is good only while that list stands.
const TChoiceLabel* ChoiceLabelAt(const TPageLayout& layout, int x, int y) {
    for (const TChoiceLabel& label : layout.Labels) {
        const TRect& r = label.Rect;
        if (label.Key != 0 && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return &label;
    }
    return nullptr;
}

namespace {
bool SameLabel(const TChoiceLabel& a, const TChoiceLabel& b) {
    return a.Key == b.Key && a.Rect.Left == b.Rect.Left && a.Rect.Top == b.Rect.Top &&
           a.Rect.Right == b.Rect.Right && a.Rect.Bottom == b.Rect.Bottom;
}
} // namespace

TPageMouse::TPageMouse(QWidget* page, QWidget* viewport)
    : QObject(page), FPage(page), FViewport(viewport) {
    page->setMouseTracking(true);
    page->installEventFilter(this);
    viewport->installEventFilter(this);
}

bool TPageMouse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double-click, so without this case that click
    // would choose nothing.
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
        // Three turns of 50 add up to 150, giving one step and leaving 30 for later. Division
        // truncates toward zero, so -150 gives -1 and leaves -30.
        const int steps = FWheelAngle / 120;
        FWheelAngle -= steps * 120;
        if (steps != 0 && OnZoom)
            OnZoom(steps, wheel->position().toPoint());
        // Consumed even when no full step came out, or the small turns would scroll the page.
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
        if (press) {
            const auto& action = button == Qt::BackButton ? OnBack : OnForward;
            if (action)
                action();
        }
        return true;
    }
    if (button != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier)
        return false;
    // Positions of events on the viewport are not page positions.
    const QPoint pos = FPage->mapFromGlobal(mouse->globalPosition().toPoint());
    const TChoiceLabel* label = LabelAt ? LabelAt(pos) : nullptr;
    if (press) {
        FPressed.reset();
        if (label)
            FPressed = *label;
        return label != nullptr;
    }
    // Cleared whatever the release leads to, so one press can choose at most once.
    const std::optional<TChoiceLabel> pressed = std::exchange(FPressed, std::nullopt);
    if (!label || !pressed || !SameLabel(*label, *pressed))
        return false;
    // Copied: choosing redraws the page, which replaces the labels.
    const TChoiceLabel chosen = *label;
    if (OnChoose)
        OnChoose(chosen);
    UpdateCursor(pos);
    return true;
}

void TPageMouse::UpdateCursor(QPoint pos) {
    const bool overLabel = LabelAt && LabelAt(pos);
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
