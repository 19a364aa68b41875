#include "ui/ErrorGuard.h"

#include "platform/Codepage.h"
#include "platform/SysUtils.h"
#include "ui/Dialogs.h"

#include <QByteArray>
#include <QMainWindow>
#include <QStringDecoder>
#include <cstdio>
#include <new>
#include <string>

namespace {

// Text that decodes as UTF-8 and uses more than ASCII is taken as UTF-8 (file
// names); anything else is story text in Windows-1252.
QString DecodeMessage(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    bool ascii = true;
    for (unsigned char c : bytes)
        ascii = ascii && c < 0x80;
    if (!ascii && !utf8.hasError())
        return asUtf8;
    return QString::fromStdString(AnsiToUtf8(bytes));
}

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
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return DecodeMessage(e.Message());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return DecodeMessage(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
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
