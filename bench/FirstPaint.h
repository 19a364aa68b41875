#pragma once
// Reports the first paint of a program's page widget on standard output
// ("first-paint NANOSECONDS", see StartTiming.h) and ends the program.

#include <QObject>
#include <functional>

class TFirstPaintWatch : public QObject {
public:
    // isPage: whether a paint event for this object is the page's, drawn.
    explicit TFirstPaintWatch(std::function<bool(QObject*)> isPage);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QObject*)> FIsPage;
    bool FDone = false;
};
