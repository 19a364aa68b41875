#include "ui/BoundedBox.h"

#include "ui/Dialogs.h"
#include "ui/ScreenFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

QSize BoxRoom(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(640, 480);
    return (available - FrameExtra(parent)).expandedTo({1, 1});
}

// How much of the piece fits the width: broken after a blank where there is
// one, so that words stay whole, else in mid-word.
qsizetype FittingLength(const QFontMetrics& metrics, QStringView piece, int width) {
    qsizetype n = piece.size();
    while (n > 1 && metrics.horizontalAdvance(piece.left(n).toString()) > width)
        --n;
    if (n == piece.size())
        return n;
    const qsizetype blank = piece.left(n).lastIndexOf(QLatin1Char(' '));
    return blank > 0 ? blank + 1 : n;
}

} // namespace

TBoundedBox::TBoundedBox(Icon icon, const QString& caption, QWidget* parent)
    : QMessageBox(icon, caption, QString(), Ok, parent), FRoom(BoxRoom(parent)) {
    setTextFormat(Qt::PlainText);
}

void TBoundedBox::SetBoundedText(const QString& text) {
    const int spacing = fontMetrics().lineSpacing();
    const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    int width = FRoom.width() - icon;
    // The button row and the margins take about four lines.
    int lines = FRoom.height() / spacing - 4;
    // The room the icon, margins and buttons take depends on the style: take
    // what the box needs beyond the room from the text, and try again.
    for (int pass = 0; pass < 3; ++pass) {
        ApplyText(text, width, lines);
        const QSize over = minimumSizeHint() - FRoom;
        if (over.width() <= 0 && over.height() <= 0)
            break;
        width -= std::max(0, over.width());
        lines -= (std::max(0, over.height()) + spacing - 1) / spacing;
    }
}

void TBoundedBox::ApplyText(const QString& text, int width, int lines) {
    const QFontMetrics metrics = fontMetrics();
    const TBoxText shown = BoundedBoxText(
        text, {lines, [&](QStringView piece) { return FittingLength(metrics, piece, width); }});
    setText(shown.Text);
    setDetailedText(shown.Details);
}

bool TBoundedBox::event(QEvent* event) {
    // The box sizes itself when it is shown and on every layout request; it
    // is held to the room after each.
    const bool done = QMessageBox::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        HoldToRoom();
    // Over the window it speaks of, once its size is final.
    if (event->type() == QEvent::Show)
        CentreOnOwner(this, parentWidget());
    return done;
}

void TBoundedBox::HoldToRoom() {
    const QSize bounded = size().boundedTo(FRoom);
    if (bounded != size())
        setFixedSize(bounded);
}
