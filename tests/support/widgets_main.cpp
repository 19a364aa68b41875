#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window tests must neither read nor leave settings of the user's;
    // tests of the settings point them at a folder of their own.
    setenv("QKN_VIEWER_NO_SETTINGS", "1", 0);
    // Nor start the system's speech engine: reading aloud is tested through
    // a speaker that records, and the engine by a test of its own.
    setenv("QKN_VIEWER_NO_SPEECH", "1", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
