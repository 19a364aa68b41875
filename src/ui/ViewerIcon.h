#pragma once
// The program's icon, as the desktop file names it, in the sizes it ships.

#include <QIcon>

class QWidget;

// One icon for the application and all its windows: each of its files is
// decoded the first time a size near its own is asked for, and only then.
const QIcon& ViewerIcon();

// X11 is given every size of a window's icon at once, each decoded then:
// the application takes its icon once the window's first frame is on the
// screen, not before it. For a window being shown (its showEvent).
void UseViewerIconOnceDrawn(QWidget& window);
