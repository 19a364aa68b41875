// What the window tells a screen reader when a command or a choice changes
// nothing it would hear: the page that stays, or why the command cannot act.
// Each key goes through the shown window, as the reader presses it.
#include "UiTestSupport.h"
#include "ui/Announcer.h"
#include "ui/Speech.h"

namespace {

// The choice h leads to Hall, w back to Start itself, and m to a page Missing that the story does
// not have, so one choice moves and two leave the reader on Start.
std::string QuietStory() {
    return Crlf({"QKN V4,0", "<BODY>", "$$Start", "\xA7SELECT Where?", "\xA7POS Hall ?= Hall #h",
                 "\xA7POS Wait ?= Start #w", "\xA7POS Nowhere ?= Missing #m", "\xA7&", "$$Hall",
                 "A hall.", "<END>"});
}

// A speaker that can always speak, and says nothing.
class TSilentSpeaker : public TSpeaker {
public:
    // With this true Read Aloud can be switched on; TMuteSpeaker turns around just this and the
    // reason, and inherits the rest.
    bool Available() const override { return true; }
    QString UnavailableReason() const override { return {}; }
    void Say(const QString&) override {}
    void Stop() override {}
    bool Speaking() const override { return false; }
    QStringList Voices() const override { return {}; }
    void SetVoice(const QString&) override {}
    QString Voice() const override { return {}; }
    void SetRate(double) override {}
    double Rate() const override { return 0; }
};

class SaidTest : public UiTest {
protected:
    // Waits until the window is active, so that the keys sent afterwards meet it as they would in
    // use.
    void Show(const std::vector<std::string>& args) {
        Start(args);
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    // What the window announced for the key, or nothing when it said nothing.
    QString SaidFor(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The accessible name keeps the last announcement, so it alone cannot tell a new one from
        // an old one. The count can: after "Still on this page" for m, the key q leaves the count
        // as it was and gives an empty string, while w and m say the same words one after the
        // other and each still counts.
        TAnnouncer& announcer = View().Aids().Announcer();
        const int before = announcer.Count();
        QTest::keyClick(Form->Image1, Qt::Key(key), modifiers);
        return announcer.Count() == before ? QString() : announcer.accessibleName();
    }
};

} // namespace

TEST_F(SaidTest, ACommandOrChoiceThatChangesNothingSaysSo) {
    Show({Write("quiet.qkn", QuietStory())});
    struct Row {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Said;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The rows share one window and run in order. The choice to Hall has to come last: once it has
    // moved, Begin and Back would have somewhere to go and their rows would no longer hold.
    const Row rows[] = {
        {"Begin on the first page", Qt::Key_B, Qt::ControlModifier, "Already on the first page"},
        {"Back with no page before", Qt::Key_Left, Qt::AltModifier, "No earlier page"},
        {"Forward with no page after", Qt::Key_Right, Qt::AltModifier, "No later page"},
        {"Resume with no earlier run", Qt::Key_R, Qt::ControlModifier, "No earlier run to resume"},
        {"Reopen with nothing closed", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier,
         "No closed story to reopen"},
        {"a choice back to its own page", Qt::Key_W, none, "Still on this page"},
        {"a choice whose page is missing", Qt::Key_M, none, "Still on this page"},
        {"a key no choice takes", Qt::Key_Q, none, ""},
        {"a choice to another page, which tells the page", Qt::Key_H, none, "Hall"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(SaidFor(row.Key, row.Modifiers), QString::fromLatin1(row.Said));
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// The keys of an item that can act again do its work, and say nothing else.
TEST_F(SaidTest, AnItemThatCanActAgainDoesItsWork) {
    Show({Write("quiet.qkn", QuietStory())});
    // Puts Hall after Start in the history. Back then gives Start, Forward gives Hall again, and
    // Begin has a page to leave.
    QTest::keyClick(Form->Image1, Qt::Key_H);
    EXPECT_EQ(SaidFor(Qt::Key_Left, Qt::AltModifier), "Start");
    EXPECT_EQ(SaidFor(Qt::Key_Right, Qt::AltModifier), "Hall");
    EXPECT_EQ(SaidFor(Qt::Key_B, Qt::ControlModifier), "Start");
    EXPECT_EQ(Marker(), "Start");
}

TEST_F(SaidTest, WithoutAStoryTheCommandsSaySo) {
    Show({});
    EXPECT_EQ(SaidFor(Qt::Key_B, Qt::ControlModifier), "No story open");
    EXPECT_EQ(SaidFor(Qt::Key_Left, Qt::AltModifier), "No story open");
    EXPECT_EQ(SaidFor(Qt::Key_R, Qt::ControlModifier), "No story open");
}

TEST_F(SaidTest, ReadAloudSaysWhenItIsSwitchedOff) {
    Show({Write("quiet.qkn", QuietStory())});
    View().Aids().UseSpeaker(std::make_unique<TSilentSpeaker>());
    // The same key switches on and then off; switching on adds nothing to the announcer, switching
    // off does.
    EXPECT_EQ(SaidFor(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier), "");
    EXPECT_TRUE(View().Aids().ReadAloudOn());
    EXPECT_EQ(SaidFor(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier), "Read Aloud off");
    EXPECT_FALSE(View().Aids().ReadAloudOn());
}

// A speaker that cannot speak, and says why.
class TMuteSpeaker : public TSilentSpeaker {
public:
    bool Available() const override { return false; }
    QString UnavailableReason() const override { return QStringLiteral("No speech engine here"); }
};

TEST_F(SaidTest, ReadAloudWithoutAnEngineSaysWhy) {
    Show({Write("quiet.qkn", QuietStory())});
    View().Aids().UseSpeaker(std::make_unique<TMuteSpeaker>());
    Menus().UpdateActions();
    // A disabled QAction does not fire on its shortcut, so the announcement below has to come
    // about without the item being triggered.
    ASSERT_FALSE(Menus().ReadAloud1->isEnabled());
    EXPECT_EQ(SaidFor(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier),
              "Read Aloud is unavailable");
    // The short text is the name, and the speaker's own reason goes into the description.
    EXPECT_EQ(View().Aids().Announcer().accessibleDescription(), "No speech engine here");
    EXPECT_FALSE(View().Aids().ReadAloudOn());
}
