#include "ui/Announcer.h"

TAnnouncer::TAnnouncer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

// Hidden and shown again, so that each announcement is a notification that
// appears, even one that repeats the last.
void TAnnouncer::Announce(const QString& headline, const QString& detail) {
    ++FCount;
    hide();
    setAccessibleName(headline);
    setAccessibleDescription(detail);
    show();
}
