#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Nothing here may need a display, not even test discovery.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
