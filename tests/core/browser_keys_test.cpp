// The browser's keys and faces as the web reader maps them; the tables are
// plain C++, so they are checked without a browser.
#include "web/BrowserKeys.h"
#include "platform/WebFonts.h"

#include <gtest/gtest.h>

TEST(BrowserKeys, ReportTheCodesTheWindowReports) {
    struct Row {
        const char* Key;
        bool Keypad;
        std::uint16_t Code;
    };
    // Letters give the same code in either case: "a" gives 0x41, the code of capital A. The keypad
    // flag moves 7 from 0x37 to 0x67 but leaves ArrowUp at 0x26. Function keys count up from 0x70,
    // so F24 is 0x70 + 23 = 0x87; F25 lies past the end and gives 0, as do the other keys without
    // a code, while a plain "F" is a letter.
    const Row rows[] = {
        {"a", false, 0x41},
        {"Z", false, 0x5A},
        {"7", false, 0x37},
        {"7", true, 0x67},
        {"ArrowUp", true, 0x26},
        {"+", true, 0x6B},
        {",", true, 0x6E},
        {"PageUp", false, 0x21},
        {"PageDown", false, 0x22},
        {" ", false, 0x20},
        {"Enter", false, 0x0D},
        {"Escape", false, 0x1B},
        {"F1", false, 0x70},
        {"F24", false, 0x87},
        {"F25", false, 0},
        {"F", false, 0x46},
        {";", false, 0xBA},
        {"=", false, 0xBB},
        {"<", false, 0xE2},
        {"'", false, 0xDE},
        {"Shift", false, 0x10},
        {"BrowserBack", false, 0xA6},
        {"\xC3\xA9", false, 0},
        {"!", false, 0},
        {"Dead", false, 0},
        {"Unidentified", false, 0},
        {"", false, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VirtualKeyOfBrowserKey(row.Key, row.Keypad), row.Code)
            << row.Key << (row.Keypad ? " on the keypad" : "");
}

// The flags are Shift, Alt and Control, in that order. A modifier key takes its own flag out of
// the result and leaves the rest: Alt with all three set gives ssShift | ssCtrl.
TEST(BrowserKeys, AModifierReleasedIsNoModifierOfItself) {
    EXPECT_EQ(ShiftStateOfBrowserKey("Shift", true, false, false), 0u);
    EXPECT_EQ(ShiftStateOfBrowserKey("a", true, false, false), ssShift);
    EXPECT_EQ(ShiftStateOfBrowserKey("Alt", true, true, true), ssShift | ssCtrl);
    EXPECT_EQ(ShiftStateOfBrowserKey("Control", false, false, true), 0u);
    EXPECT_EQ(ShiftStateOfBrowserKey("1", false, false, false), 0u);
}

// Case and surrounding spaces do not count. A face nobody knows falls back to Sans, and the word
// Serif inside "MS Sans Serif" does not make it a serif face.
TEST(WebFonts, StoryFacesGetTheLiberationFamilyTheDesktopGives) {
    EXPECT_EQ(WebFamilyOf("Times New Roman"), TWebFamily::Serif);
    EXPECT_EQ(WebFamilyOf(" times new roman "), TWebFamily::Serif);
    EXPECT_EQ(WebFamilyOf("Courier New"), TWebFamily::Mono);
    EXPECT_EQ(WebFamilyOf("Liberation Mono"), TWebFamily::Mono);
    EXPECT_EQ(WebFamilyOf("Arial"), TWebFamily::Sans);
    EXPECT_EQ(WebFamilyOf("MS Sans Serif"), TWebFamily::Sans);
    EXPECT_EQ(WebFamilyOf("No Such Face"), TWebFamily::Sans);
}
