#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QRect AvailableFor(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// Where a frame of that extra size most likely lies: even borders, and the
// rest a title bar on top.
QMargins FrameAround(QSize extra) {
    const int side = extra.width() / 2;
    return {side, extra.height() - side, extra.width() - side, side};
}

// The window's own rectangle, moved and shrunk so that its frame lies
// within the available area.
QRect InsideOnScreen(const QWidget* window, const QRect& inside) {
    const QMargins frame = FrameAround(FrameExtra(window));
    const QRect fitted = FitInto(inside + frame, AvailableFor(window)) - frame;
    return {fitted.topLeft(), fitted.size().expandedTo({1, 1})};
}

} // namespace

QSize FrameExtra(const QWidget* someWindow) {
    if (someWindow && someWindow->window()->isVisible()) {
        const QWidget* w = someWindow->window();
        const QSize extra = w->frameGeometry().size() - w->size();
        if (extra.width() > 0 || extra.height() > 0)
            return extra;
    }
    return {16, 48};
}

QRect FitInto(QRect frame, QRect available) {
    frame.setSize(frame.size().boundedTo(available.size()));
    const int x = std::clamp(frame.x(), available.left(), available.right() + 1 - frame.width());
    const int y = std::clamp(frame.y(), available.top(), available.bottom() + 1 - frame.height());
    frame.moveTo(x, y);
    return frame;
}

void KeepOnScreen(QWidget* window) {
    const QSize extra = FrameExtra(window);
    const QRect frame(window->pos(), window->size() + extra);
    const QRect fitted = FitInto(frame, AvailableFor(window));
    if (fitted == frame)
        return;
    window->resize((fitted.size() - extra).expandedTo({1, 1}));
    window->move(fitted.topLeft());
}

void RestoreOnScreen(QWidget* window, const QByteArray& geometry) {
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    // A window restored maximized is made at its remembered normal size
    // first, whatever that is, and the system goes back to that size when
    // it leaves the state. So that size is learnt on a stand-in.
    QWidget standIn;
    if (geometry.isEmpty() || !standIn.restoreGeometry(geometry) ||
        !(standIn.windowState() & large)) {
        if (!geometry.isEmpty())
            window->restoreGeometry(geometry);
        KeepOnScreen(window);
        return;
    }
    // Set by its own rectangle, as the state wants: a window placed by its
    // frame may keep the frame's offset in that state.
    window->setGeometry(InsideOnScreen(window, standIn.normalGeometry()));
    window->setWindowState(standIn.windowState() & large);
}

void CentreOnOwner(QWidget* dialog, const QWidget* owner) {
    if (!owner || !owner->window()->isVisible())
        return;
    const QRect around = owner->window()->frameGeometry();
    const QSize frame = dialog->size() + FrameExtra(owner);
    QRect place(QPoint(), frame);
    place.moveCenter(around.center());
    dialog->move(FitInto(place, AvailableFor(owner)).topLeft());
}
