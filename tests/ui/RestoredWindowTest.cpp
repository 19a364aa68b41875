// A window remembered far larger than the screen comes back on the screen in
// each of its states, and so does its normal size for when it leaves
// maximized or full screen.
#include "SettingsTestSupport.h"

#include <QScreen>

namespace {

// What QWidget::saveGeometry gives for a window of 40000 x 40000 pixels.
QByteArray HugeGeometry(Qt::WindowStates states) {
    QWidget window;
    window.setGeometry(100, 100, 40000, 40000);
    window.setWindowState(states);
    return window.saveGeometry();
}

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

} // namespace

TEST_F(SettingsTest, AHugeRememberedWindowComesBackOnTheScreen) {
    const struct {
        const char* Name;
        Qt::WindowState State;
    } rows[] = {{"normal", Qt::WindowNoState},
                {"maximized", Qt::WindowMaximized},
                {"full screen", Qt::WindowFullScreen}};
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Remember("Window/Geometry", HugeGeometry(row.State));
        Start();
        const QRect screen = Form->screen()->availableGeometry();
        EXPECT_EQ(Form->windowState() & large, Qt::WindowStates(row.State));
        EXPECT_TRUE(screen.contains(Form->frameGeometry())) << Text(Form->frameGeometry());
        EXPECT_TRUE(screen.contains(Form->geometry())) << Text(Form->geometry());
        // Checked before the window takes that size, and a backing store
        // of gigabytes with it.
        ASSERT_TRUE(screen.contains(Form->normalGeometry())) << Text(Form->normalGeometry());
        Form->setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(Form->frameGeometry())) << Text(Form->frameGeometry());
        Quit();
    }
}
