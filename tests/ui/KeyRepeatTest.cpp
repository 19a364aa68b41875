// A held key chooses once, however its repeats are reported.
#include "UiTestSupport.h"
#include "ui/KeyReleases.h"

#include <QKeyEvent>

namespace {

// A chain of pages: n goes on to the next one.
std::string ChainStory() {
    std::vector<std::string> lines = {"QKN V4,0", "<BODY>"};
    for (int i = 0; i < 30; ++i) {
        lines.push_back("$$P" + std::to_string(i));
        lines.push_back("\xA7SELECT On");
        lines.push_back("\xA7POS Next ?= P" + std::to_string(i + 1) + " #n");
        lines.push_back("\xA7&");
    }
    lines.push_back("<END>");
    std::string s;
    for (const std::string& line : lines)
        s += line + "\r\n";
    return s;
}

// A key event with the time the window system gave it, never flagged as a repeat.
struct TKey {
    QEvent::Type Type;
    unsigned long Time;
};

void Send(QWidget* target, Qt::Key key, const std::vector<TKey>& events) {
    for (const TKey& e : events) {
        QKeyEvent event(e.Type, key, Qt::NoModifier, QString());
        event.setTimestamp(e.Time);
        QApplication::sendEvent(target, &event);
    }
}

constexpr auto Down = QEvent::KeyPress;
constexpr auto Up = QEvent::KeyRelease;

// A key held from `start` for about `length` ms: the X server's repeats are
// release and press pairs with the same time, every 33 ms after a delay.
std::vector<TKey> Held(unsigned long start, unsigned long length, unsigned long pairGap = 0) {
    std::vector<TKey> events = {{Down, start}};
    for (unsigned long t = start + 500; t < start + length; t += 33) {
        events.push_back({Up, t});
        events.push_back({Down, t + pairGap});
    }
    events.push_back({Up, start + length});
    return events;
}

} // namespace

TEST_F(UiTest, AHeldKeyChoosesOnceThoughItsRepeatsAreNotFlagged) {
    struct Row {
        const char* Name;
        std::vector<TKey> Events;
        const char* Page;
    };
    const Row rows[] = {
        {"one stroke", {{Down, 1000}, {Up, 1090}}, "P1"},
        {"held for 1.5 s", Held(1000, 1500), "P1"},
        {"held, pairs 2 ms apart", Held(1000, 1500, 2), "P1"},
        {"two quick strokes", {{Down, 1000}, {Up, 1060}, {Down, 1120}, {Up, 1180}}, "P2"},
        {"held, then struck again",
         [] {
             auto events = Held(1000, 1500);
             events.push_back({Down, 2600});
             events.push_back({Up, 2680});
             return events;
         }(),
         "P2"},
    };
    Start({Write("chain.qkn", ChainStory())});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Form->Begin1->trigger();
        Send(Form->ScrollBox1, Qt::Key_N, row.Events);
        // The last release counts once it has waited for a press of its pair.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Marker() == row.Page; }, 2000));
        QTest::qWait(4 * TKeyReleases::PairWait);
        EXPECT_EQ(Marker(), row.Page);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, ARepeatPairSeenLateStillChoosesOnce) {
    // The program was busy: the pair's release had waited long enough to
    // count before its press came in.
    Start({Write("chain.qkn", ChainStory())});
    Send(Form->ScrollBox1, Qt::Key_N, {{Down, 1000}, {Up, 1500}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Marker() == "P1"; }, 2000));
    Send(Form->ScrollBox1, Qt::Key_N, {{Down, 1500}, {Up, 1533}, {Down, 1533}, {Up, 1600}});
    QTest::qWait(4 * TKeyReleases::PairWait);
    EXPECT_EQ(Marker(), "P1");
    // The next stroke is a new choice.
    Send(Form->ScrollBox1, Qt::Key_N, {{Down, 2000}, {Up, 2080}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marker() == "P2"; }, 2000));
}
