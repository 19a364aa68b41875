#pragma once
// Tells a screen reader something without moving the focus: a new page, a
// story that no longer loads, a copy made. The page's own events (its name,
// text and focus) are sent too, but a screen reader ignores them while the
// focus stays where it was, and Qt 6.4's bridge sends a changed name in a
// form Orca cannot read; a notification that shows is what it speaks.

#include <QString>
#include <QWidget>

class TAnnouncer : public QWidget {
public:
    // A child of the window too small to see, that draws nothing and takes
    // neither the focus nor the mouse.
    explicit TAnnouncer(QWidget* window);

    // Shows a notification named headline, the detail as its description.
    void Announce(const QString& headline, const QString& detail = QString());

    int Count() const { return FCount; }

private:
    int FCount = 0;
};
