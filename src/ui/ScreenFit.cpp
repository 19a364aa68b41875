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

void CentreOnOwner(QWidget* dialog, const QWidget* owner) {
    if (!owner || !owner->window()->isVisible())
        return;
    const QRect around = owner->window()->frameGeometry();
    const QSize frame = dialog->size() + FrameExtra(owner);
    QRect place(QPoint(), frame);
    place.moveCenter(around.center());
    dialog->move(FitInto(place, AvailableFor(owner)).topLeft());
}
