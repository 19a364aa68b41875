// The viewer exactly as it starts from the command line, with one addition:
// the first paint of its page, once drawn, is reported and ends the run.
#include "FirstPaint.h"

#include "MainFormProbe.h"
#include "ui/MainForm.h"
#include "ui/Viewer.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>

namespace {

bool IsDrawnPage(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || object->objectName() != QLatin1String("Image1"))
        return false;
    const auto* form = dynamic_cast<const TMainForm*>(widget->window());
    return form && TMainFormProbe::Story(*form).Show().RepaintCount() > 0;
}

// Runs inside the application object's constructor, before the window exists.
void WatchFirstPaint() {
    new TFirstPaintWatch(IsDrawnPage);
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

} // namespace

int main(int argc, char** argv) {
    // Every start is a first start: nothing remembered, nothing left behind.
    setenv("QKN_VIEWER_NO_SETTINGS", "1", 1);
    const std::vector<std::string> files(argv + 1, argv + argc);
    return RunViewerWindow(argc, argv, files, false, 4);
}
