#include "ui/Viewer.h"

#include "platform/SysUtils.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PlatformStart.h"
#include "ui/ViewerStyle.h"

#include <QLocale>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt would abort with a long trace; say plainly what is missing instead. A
// platform named on the command line may need no display at all.
bool DisplayAvailable(bool platformNamed) {
    return platformNamed || EnvSet("QT_QPA_PLATFORM") || EnvSet("DISPLAY") ||
           EnvSet("WAYLAND_DISPLAY");
}

// File Info writes version numbers with the user's decimal separator.
void UseLocaleDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80)
        DecimalSeparator = static_cast<char>(point.at(0).unicode());
}

} // namespace

int RunViewerWindow(int& argc, char** argv, const std::vector<std::string>& args,
                    bool platformNamed, int readerVersion) {
    if (!DisplayAvailable(platformNamed)) {
        SayNoWindow("no display (DISPLAY is not set)");
        return 2;
    }
    std::optional<TViewerApplication> app;
    {
        const TPlatformStartWatch watch;
        app.emplace(argc, argv);
    }
    // Over the style the application picked, -style and QT_STYLE_OVERRIDE
    // included.
    QApplication::setStyle(new TViewerStyle(QStyleFactory::create(QApplication::style()->name())));
    // Window managers and Wayland match the window to qkn-viewer.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("qkn-viewer"));
    UseLocaleDecimalSeparator();
    TMainForm form(args, readerVersion);
    form.show();
    return app->exec();
}
