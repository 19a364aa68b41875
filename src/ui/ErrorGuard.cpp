#include "ui/ErrorGuard.h"

#include "platform/ErrorText.h"
#include "ui/Dialogs.h"

#include <QByteArray>
#include <QMainWindow>
#include <cstdio>
#include <new>
#include <string>

namespace {

// The window an error concerns: the active one, else the main window, which
// at start-up has not been activated yet.
QWidget* BoxOwner() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    return nullptr;
}

} // namespace

QString ExceptionText(std::exception_ptr error) {
    return QString::fromStdString(ExceptionMessage(error));
}

void ReportCurrentException() noexcept {
    ReportException(std::current_exception(), nullptr);
}

void ReportException(std::exception_ptr error, QWidget* parent) noexcept {
    try {
        const QString text = ExceptionText(error);
        Dialogs().ShowMessage(parent ? parent : BoxOwner(), TMessageKind::Error,
                              QString::fromLatin1(AppTitle), text);
    } catch (...) {
        // Not even the box could be shown (memory is gone): say so where we can.
        std::fputs("qkn-viewer: an error occurred and could not be shown\n", stderr);
    }
}

bool TViewerApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
