#pragma once
// The one place where errors end: every handler of the window runs inside the
// guard, which shows the message in an error box and lets the program go on.

#include "session/ReaderInfo.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

// The text shown for an exception. Messages are bytes: story text in them is
// Windows-1252, file names are UTF-8; both come out right.
QString ExceptionText(std::exception_ptr error);
// Shows the exception being handled in the error box. Never throws.
void ReportCurrentException() noexcept;
// Shows an exception caught earlier, over that window (when null, the active
// window or else the main window).
void ReportException(std::exception_ptr error, QWidget* parent) noexcept;

template <class F> void Guard(F&& action) noexcept {
    try {
        std::forward<F>(action)();
    } catch (...) {
        ReportCurrentException();
    }
}

// For work that repeats an action whose box is on the screen or just was:
// its errors are that action's, shown once.
template <class F> void Quietly(F&& action) noexcept {
    try {
        std::forward<F>(action)();
    } catch (...) {
    }
}

// The last line of defence: nothing thrown inside an event handler escapes
// the event loop.
class TViewerApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
