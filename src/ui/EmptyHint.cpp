#include "ui/EmptyHint.h"

#include <QEvent>

TEmptyHint::TEmptyHint(QWidget* viewport) : QLabel(QString::fromLatin1(EmptyHintText), viewport) {
    setObjectName(QStringLiteral("EmptyHint"));
    setAlignment(Qt::AlignCenter);
    // Readable over the box's face and over a page closed to black alike.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setMargin(6);
    // Drops and clicks go to the view beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sized by Centre alone: a widget never sized would be measured each
    // time it is made visible, shown on the screen or not.
    resize(0, 0);
    viewport->installEventFilter(this);
}

// Measured only when on show: a window that starts with a story never
// lays its text out.
void TEmptyHint::showEvent(QShowEvent* event) {
    Centre();
    QLabel::showEvent(event);
}

bool TEmptyHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        Centre();
    return QLabel::eventFilter(watched, event);
}

void TEmptyHint::Centre() {
    adjustSize();
    const QWidget* view = parentWidget();
    move((view->width() - width()) / 2, (view->height() - height()) / 2);
    raise();
}
