#pragma once
// Qt aborts the program (exit 134, "Reinstalling the application may fix this
// problem") when no platform plugin starts: a DISPLAY with no server behind it,
// a platform that is not installed. While a TPlatformStartWatch lives (around
// the application object's construction), such a failure is said in one line,
// as for a missing DISPLAY, and the program exits with 2. Qt's other messages
// of that time are held back and passed on once the platform has started.

#include <QtGlobal>

class TPlatformStartWatch {
public:
    TPlatformStartWatch();
    ~TPlatformStartWatch();
    TPlatformStartWatch(const TPlatformStartWatch&) = delete;
    TPlatformStartWatch& operator=(const TPlatformStartWatch&) = delete;

private:
    QtMessageHandler FPrevious;
};

// The line said when the window cannot open; `why` is the reason, e.g.
// "no display (DISPLAY is not set)".
void SayNoWindow(const char* why);
