// Key releases: the mapping onto Windows key codes and the general path that
// selects a choice and redraws the page.
#include "UiTestSupport.h"
#include "ui/Announcer.h"
#include "ui/KeyMap.h"
#include "ui/ReadingAids.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

// Choices bound to a letter, a digit and the space bar; a second block on the
// same page; a block of another page.
std::string KeyStory() {
    // The byte A7 is written as a hex escape, which swallows every hex digit after it; a keyword
    // beginning with A to F would need a split literal. Two choices of the first block share #m,
    // and the first of them names a page that does not exist, so M shows whether the search goes
    // on inside the block or leaves it.
    return Crlf({
        "QKN V4,0",
        "<BODY>",
        "$$Start",
        "\xA7SELECT Choose",
        "\xA7POS Forest ?= Forest #f",
        "\xA7POS Lower case ?= Hall #y",
        "\xA7POS Digit ?= Hall #1",
        "\xA7POS Space ?= Cellar # ",
        "\xA7POS Missing ?= Nowhere #m",
        "\xA7POS Never tried ?= Hall #m",
        "\xA7&",
        "\xA7SELECT More",
        "\xA7POS Second block ?= Cellar #m",
        "\xA7&",
        "$$Forest",
        "\xA7SELECT Back",
        "\xA7POS Back ?= Start #b",
        "\xA7&",
        "$$Hall",
        "$$Cellar",
        "<END>",
    });
}

} // namespace

TEST(KeyMapTest, QtKeysBecomeWindowsVirtualKeys) {
    struct Row {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        std::uint16_t Code;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The keypad flag decides between two codes for one Qt key: 7 on the keypad is 0x60 + 7 =
    // 0x67, while a main digit keeps its character code, as 9 gives 0x39. Comma and Minus differ
    // in the same way, but Left gives 0x25 with or without the flag.
    const Row rows[] = {
        {Qt::Key_A, none, 0x41},
        {Qt::Key_Z, none, 0x5A},
        {Qt::Key_0, none, 0x30},
        {Qt::Key_9, none, 0x39},
        {Qt::Key_0, pad, 0x60},
        {Qt::Key_7, pad, 0x67},
        {Qt::Key_9, pad, 0x69},
        {Qt::Key_Asterisk, pad, 0x6A},
        {Qt::Key_Plus, pad, 0x6B},
        {Qt::Key_Minus, pad, 0x6D},
        {Qt::Key_Comma, pad, 0x6E},
        {Qt::Key_Slash, pad, 0x6F},
        {Qt::Key_Enter, pad, 0x0D},
        {Qt::Key_Left, pad, 0x25},
        {Qt::Key_Space, none, 0x20},
        {Qt::Key_Return, none, 0x0D},
        {Qt::Key_Escape, none, 0x1B},
        {Qt::Key_Tab, none, 0x09},
        {Qt::Key_Backspace, none, 0x08},
        {Qt::Key_Left, none, 0x25},
        {Qt::Key_Up, none, 0x26},
        {Qt::Key_Right, none, 0x27},
        {Qt::Key_Down, none, 0x28},
        {Qt::Key_F1, none, 0x70},
        {Qt::Key_F12, none, 0x7B},
        {Qt::Key_Delete, none, 0x2E},
        {Qt::Key_Home, none, 0x24},
        {Qt::Key_Shift, Qt::ShiftModifier, 0x10},
        {Qt::Key_Comma, none, 0xBC},
        {Qt::Key_Minus, none, 0xBD},
        // Keys that Windows has no code for are not passed on.
        {Qt::Key_Adiaeresis, none, 0},
        {Qt::Key_unknown, none, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VirtualKeyOf(row.Key, row.Modifiers), row.Code)
            << std::hex << row.Key << " " << row.Modifiers.toInt();
}

TEST(KeyMapTest, OnlyShiftCtrlAndAltCountAsHeld) {
    // The result is a set of bits, so Ctrl with Alt is compared with both flags joined, and 0
    // means that nothing counts as held.
    EXPECT_EQ(ShiftStateOf(Qt::Key_A, Qt::NoModifier), 0u);
    EXPECT_EQ(ShiftStateOf(Qt::Key_1, Qt::KeypadModifier), 0u);
    EXPECT_EQ(ShiftStateOf(Qt::Key_A, Qt::MetaModifier), 0u);
    EXPECT_EQ(ShiftStateOf(Qt::Key_A, Qt::ShiftModifier), ssShift);
    EXPECT_EQ(ShiftStateOf(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier), ssCtrl | ssAlt);
    // A modifier key's own release does not count it as held.
    EXPECT_EQ(ShiftStateOf(Qt::Key_Shift, Qt::ShiftModifier), 0u);
    // Only the released key's own flag is dropped: letting go of Ctrl while Shift is down still
    // leaves ssShift.
    EXPECT_EQ(ShiftStateOf(Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier), ssShift);
}

TEST_F(UiTest, ReleasedKeysSelectChoicesOfTheCurrentPage) {
    const std::string path = Write("keys.qkn", KeyStory());
    struct Row {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Page;
        // Tells a key that was handled without finding a choice, which still redraws the page
        // once, from a key that was not handled at all.
        bool Repaints;
    };
    // Keypad 1 has another code than the main 1, so it misses the choice bound to #1 and stays on
    // Start, yet redraws. M meets the missing page Nowhere, skips the other #m of that block,
    // which would lead to Hall, and takes the second block's choice to Cellar.
    const Row rows[] = {
        {"letter", Qt::Key_F, Qt::NoModifier, "Forest", true},
        {"lower-case key character", Qt::Key_Y, Qt::NoModifier, "Hall", true},
        {"main digit", Qt::Key_1, Qt::NoModifier, "Hall", true},
        {"keypad digit", Qt::Key_1, Qt::KeypadModifier, "Start", true},
        {"space bar", Qt::Key_Space, Qt::NoModifier, "Cellar", true},
        {"missing target leaves the block", Qt::Key_M, Qt::NoModifier, "Cellar", true},
        {"no choice", Qt::Key_Q, Qt::NoModifier, "Start", true},
        {"shift held", Qt::Key_F, Qt::ShiftModifier, "Start", false},
        {"ctrl held", Qt::Key_F, Qt::ControlModifier, "Start", false},
        {"alt held", Qt::Key_F, Qt::AltModifier, "Start", false},
        {"unmapped key", Qt::Key_Adiaeresis, Qt::NoModifier, "Start", false},
    };
    Start({path});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Going back to Start first makes the rows independent, and doing it before the count is
        // read keeps any redraw of its own out of the difference.
        Form->Begin1->trigger();
        const int before = View().Show().RepaintCount();
        // Sent as single events: QTest would also press and release the
        // modifier keys themselves.
        QKeyEvent press(QEvent::KeyPress, row.Key, row.Modifiers);
        QKeyEvent release(QEvent::KeyRelease, row.Key, row.Modifiers);
        // The press has to come first, since a release without one is ignored. sendEvent delivers
        // before it returns and does not take ownership, so the events can live on the stack and
        // the page is checked at once.
        QApplication::sendEvent(Form.get(), &press);
        QApplication::sendEvent(Form.get(), &release);
        EXPECT_EQ(Marker(), row.Page);
        EXPECT_EQ(View().Show().RepaintCount() - before, row.Repaints ? 1 : 0);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, KeysReachTheWindowWhicheverChildHasTheFocus) {
    Start({Write("keys.qkn", KeyStory())});
    Form->ScrollBox1->setFocus();
    QTest::keyClick(Form->ScrollBox1, Qt::Key_F);
    EXPECT_EQ(Marker(), "Forest");
    QTest::keyClick(Form->ScrollBox1->viewport(), Qt::Key_B);
    EXPECT_EQ(Marker(), "Start");
    // One release is one key, however many widgets it passes on its way up.
    const int before = View().Show().RepaintCount();
    // Q is bound to nothing, so the page stays and only the redraw count can show whether the
    // release was handled more than once.
    QTest::keyClick(Form->Image1, Qt::Key_Q);
    EXPECT_EQ(View().Show().RepaintCount(), before + 1);
}

TEST_F(UiTest, AutoRepeatReleasesAreIgnored) {
    Start({Write("keys.qkn", KeyStory())});
    const int before = View().Show().RepaintCount();
    QTest::keyPress(Form->ScrollBox1, Qt::Key_F);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the release as an auto-repeat.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Form->ScrollBox1, &repeat);
    }
    EXPECT_EQ(Marker(), "Start");
    EXPECT_EQ(View().Show().RepaintCount(), before);
    // The press sent before the loop must still count here; if a repeat had used it up, this
    // release would be ignored and the page would stay Start.
    QTest::keyRelease(Form->ScrollBox1, Qt::Key_F);
    EXPECT_EQ(Marker(), "Forest");
}

TEST_F(UiTest, AReleaseWhosePressWentElsewhereIsIgnored) {
    // Enter closes a message box as it goes down; it comes up in the window.
    Start({Write("keys.qkn", KeyStory())});
    const int before = View().Show().RepaintCount();
    QTest::keyRelease(Form.get(), Qt::Key_Return);
    // F would lead to Forest if it counted. Return has no choice on this page, so it could only be
    // noticed through the redraw count.
    QTest::keyRelease(Form.get(), Qt::Key_F);
    EXPECT_EQ(Marker(), "Start");
    EXPECT_EQ(View().Show().RepaintCount(), before);
}

TEST_F(UiTest, KeysWithoutAStoryDoNothing) {
    Start();
    QTest::keyClick(Form.get(), Qt::Key_F);
    EXPECT_EQ(View().Show().RepaintCount(), 0);
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The tools name keys without Qt; the names are Qt's own wherever Qt has one.
TEST(KeyNames, AgreeWithQtsNamesOfTheWindowsKeys) {
    for (int code = 0; code < 256; ++code) {
        // An empty name has no character that fails the test below, so for a code without a Qt key
        // KeysReporting must give an empty text too. Names with characters outside ASCII are not
        // compared.
        const QString qt = QtKeysReporting(static_cast<std::uint16_t>(code));
        const bool printable =
            std::all_of(qt.begin(), qt.end(), [](QChar c) { return c.unicode() < 128; });
        if (printable) {
            EXPECT_EQ(KeysReporting(static_cast<std::uint16_t>(code)), qt.toStdString()) << code;
        }
    }
}

namespace {

// A page far taller than the view, with a second choice.
std::string TallStory(std::string_view binding = "\xA7POS Also short ?= Short #a") {
    // The binding takes the place of the second choice, which lets a test bind a key of its own on
    // the same tall page.
    std::string story = Crlf({"QKN V4,0", "<BODY>", "$$Tall", "\xA7SELECT Go",
                              "\xA7POS Short ?= Short #s", binding, "\xA7&"});
    for (int i = 0; i < 120; ++i)
        story += "Line " + std::to_string(i) + "\r\n";
    return story + Crlf({"$$Short", "<END>"});
}

} // namespace

TEST_F(UiTest, HomeAndEndScrollToTheTopAndTheBottomOfThePage) {
    Start({Write("tall.qkn", TallStory())});
    // Lets pending layout work run, so that the scroll bar has its range before it is read.
    QCoreApplication::processEvents();
    QScrollBar* bar = Form->ScrollBox1->verticalScrollBar();
    // With a maximum of 0 the top and the bottom would be the same value, and each row below would
    // pass without any scrolling.
    ASSERT_GT(bar->maximum(), 0);
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Bottom;
    } rows[] = {
        {Qt::Key_End, Qt::NoModifier, true},      {Qt::Key_Home, Qt::NoModifier, false},
        {Qt::Key_End, Qt::ControlModifier, true}, {Qt::Key_Home, Qt::ControlModifier, false},
        {Qt::Key_End, Qt::KeypadModifier, true},
    };
    // The order of the rows matters: End and Home alternate, so each key starts from the opposite
    // end and has to move the bar.
    for (const auto& row : rows) {
        QTest::keyClick(Form->Image1, Qt::Key(row.Key), row.Modifiers);
        EXPECT_EQ(bar->value(), row.Bottom ? bar->maximum() : 0)
            << row.Key << " " << row.Modifiers.toInt();
    }
    EXPECT_EQ(Marker(), "Tall");
    EXPECT_TRUE(Recorder.Messages.empty());
}

// "$" is the code of Home: a page that binds it keeps the plain key for its
// choice, and Ctrl+Home still scrolls.
TEST_F(UiTest, APageThatBindsHomeKeepsItForItsChoice) {
    // The target page does not exist, so the choice leaves the reader on Tall, where the scroll
    // position can still be compared.
    Start({Write("tall.qkn", TallStory("\xA7POS Nowhere ?= Missing #$"))});
    QCoreApplication::processEvents();
    QScrollBar* bar = Form->ScrollBox1->verticalScrollBar();
    QTest::keyClick(Form->Image1, Qt::Key_End);
    ASSERT_GT(bar->value(), 0);
    QTest::keyClick(Form->Image1, Qt::Key_Home);
    // Still at the bottom, so plain Home did not scroll; the announcement checked next shows that
    // the key went to the choice instead.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(View().Aids().Announcer().accessibleName(), "Still on this page");
    // A key with Ctrl held selects no choice, which leaves this combination free for scrolling
    // even on a page that binds Home.
    QTest::keyClick(Form->Image1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
}
