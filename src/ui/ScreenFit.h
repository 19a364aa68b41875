#pragma once
// Windows the viewer places: always whole on the screen, whatever was
// remembered or however large the screen's scale makes them.

#include <QRect>
#include <QSize>

class QByteArray;
class QWidget;

// What a window frame adds around a window, which has none before it is
// shown: the main window's own frame when it has one, else room for a usual
// title bar and borders.
QSize FrameExtra(const QWidget* someWindow);
// The frame rectangle moved, and shrunk where it must be, to lie within the
// available area.
QRect FitInto(QRect frame, QRect available);
// Keeps a top-level window, frame included, on the available area of its screen.
void KeepOnScreen(QWidget* window);
// Gives a window that is not shown yet the place, size and state of
// QWidget::saveGeometry, kept on the screen. A window that comes back
// maximized or full screen gets a normal size on the screen too, for when
// it leaves that state.
void RestoreOnScreen(QWidget* window, const QByteArray& geometry);
// Places a dialog in the middle of its owner's window, whole on the screen.
void CentreOnOwner(QWidget* dialog, const QWidget* owner);
