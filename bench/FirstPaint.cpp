/*
 * Filters the application's events until the page's first paint, delivers that paint itself,
 * prints the time and lets the event loop quit.
 */
#include "FirstPaint.h"

#include "StartTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

TFirstPaintWatch::TFirstPaintWatch(std::function<bool(QObject*)> isPage)
    : FIsPage(std::move(isPage)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool TFirstPaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (!FDone && event->type() == QEvent::Paint && FIsPage(watched)) {
        FDone = true;
        // The moment the page is on the widget, not the moment before.
        watched->event(event);
        std::printf("first-paint %lld\n", MonotonicNanoseconds());
        std::fflush(stdout);
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        // The widget has handled this event already; passing it on would paint twice.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
