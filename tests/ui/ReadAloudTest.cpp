// Reading aloud: what is said of a page (its words as drawn, then each choice
// with its key), that a new page stops the old one and is read in turn, and
// that without a usable engine the item says why instead of doing anything.
#include "ui/ReadAloud.h"
#include "EnvVar.h"
#include "SettingsTestSupport.h"
#include "ui/Announcer.h"

#include <QMenu>

namespace {

// Says nothing; remembers what it was asked.
class TRecordingSpeaker : public TSpeaker {
public:
    struct TLog {
        std::vector<QString> Said;
        int Stops = 0;
        double Rate = 0;
        QString Voice;
        int Starts = 0;
    };
    // Not started, it is unavailable until started and then Become(true).
    explicit TRecordingSpeaker(TLog& log, bool available = true, bool started = true)
        : FLog(log), FOn(available && started), FStarted(started) {}

    void Start() override {
        ++FLog.Starts;
        FStarted = true;
    }
    bool Started() const override { return FStarted; }
    bool Available() const override { return FOn; }
    QString UnavailableReason() const override {
        if (FOn)
            return {};
        return FStarted ? QStringLiteral("No speech engine: install speech-dispatcher")
                        : QStringLiteral("Not started");
    }
    void Say(const QString& text) override { FLog.Said.push_back(text); }
    void Stop() override { ++FLog.Stops; }
    bool Speaking() const override { return false; }
    QStringList Voices() const override { return {"alto", "bass"}; }
    void SetVoice(const QString& name) override { FLog.Voice = name; }
    QString Voice() const override { return FLog.Voice; }
    void SetRate(double rate) override { FLog.Rate = rate; }
    double Rate() const override { return FLog.Rate; }
    // The engine coming up, or failing, later.
    void Become(bool available) {
        FOn = available;
        if (OnAvailabilityChanged)
            OnAvailabilityChanged();
    }

private:
    TLog& FLog;
    bool FOn;
    bool FStarted;
};

std::string GateStory() {
    return Crlf(
        {"QKN V4,0", "<BODY>", "$$Start", "\xA7TITLE The Gate", "A gate stands in the hedge.",
         "", // drawn as an empty line and a blank one, read as neither
         "\xA7SELECT What now?", "\xA7POS Open the gate ?= Garden #o", "\xA7POS Wait ?= Start #w",
         "\xA7POS Just think ?= . #t", "\xA7&", "$$Garden", "Roses grow here.", "<END>"});
}

const QString GateSpoken = "The Gate\nA gate stands in the hedge.\nWhat now?\n"
                           "Open the gate, key O.\nWait, key W.\nJust think, no key.";

class ReadAloudTest : public UiTest {
protected:
    TRecordingSpeaker::TLog Log;
    TRecordingSpeaker* Speaker = nullptr;

    void Open(bool available = true, bool started = true) {
        Start({Write("gate.qkn", GateStory())});
        auto speaker = std::make_unique<TRecordingSpeaker>(Log, available, started);
        Speaker = speaker.get();
        View().Aids().UseSpeaker(std::move(speaker));
        Log = {};
    }
};

} // namespace

TEST_F(ReadAloudTest, ReadsTheWordsThenEachChoiceWithItsKeyAndEachNewPageInTurn) {
    Open();
    ASSERT_TRUE(Menus().ReadAloud1->isEnabled());
    Menus().ReadAloud1->trigger();
    EXPECT_TRUE(Menus().ReadAloud1->isChecked());
    ASSERT_EQ(Log.Said, std::vector<QString>{GateSpoken});

    // A redrawing of the same page says nothing again.
    Menus().ZoomIn1->trigger();
    Menus().ActualSize1->trigger();
    QTest::keyClick(Form->Image1, Qt::Key_W);
    EXPECT_EQ(Log.Said.size(), 1u);

    // A new page stops the old one and is read from its start.
    const int stops = Log.Stops;
    QTest::keyClick(Form->Image1, Qt::Key_O);
    EXPECT_EQ(Log.Stops, stops + 1);
    ASSERT_EQ(Log.Said.size(), 2u);
    EXPECT_EQ(Log.Said.back(), "Roses grow here.");
    Menus().Back1->trigger();
    EXPECT_EQ(Log.Said.back(), GateSpoken);

    // Switched off, it falls silent and stays so.
    Menus().ReadAloud1->trigger();
    EXPECT_FALSE(Menus().ReadAloud1->isChecked());
    EXPECT_EQ(Log.Stops, stops + 3);
    QTest::keyClick(Form->Image1, Qt::Key_O);
    EXPECT_EQ(Log.Said.size(), 3u);
}

TEST_F(ReadAloudTest, ClosingTheStoryStopsTheReading) {
    Open();
    Menus().ReadAloud1->trigger();
    const int stops = Log.Stops;
    Form->Close1->trigger();
    EXPECT_GT(Log.Stops, stops);
    EXPECT_TRUE(Log.Said.back().isEmpty());
}

TEST_F(ReadAloudTest, WithoutAnEngineTheItemsAreDisabledAndSayWhy) {
    Open(false);
    for (QAction* item : {Menus().ReadAloud1, Menus().ReadingVoice1->menuAction(),
                          Menus().ReadingSpeed1->menuAction()}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->toolTip(), "No speech engine: install speech-dispatcher");
    }
    QTest::keyClick(Form.get(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Log.Said.empty());
    // The engine comes up late: the items follow; it goes away: reading stops.
    Speaker->Become(true);
    EXPECT_TRUE(Menus().ReadAloud1->isEnabled());
    EXPECT_EQ(Menus().ReadAloud1->toolTip(),
              "Reads the page's words, then its choices with their keys");
    EXPECT_EQ(Menus().ReadingVoice1->actions().size(), 2);
    QTest::keyClick(Form.get(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Log.Said, std::vector<QString>{GateSpoken});
    Speaker->Become(false);
    EXPECT_FALSE(Menus().ReadAloud1->isChecked());
    EXPECT_FALSE(Menus().ReadAloud1->isEnabled());
}

const QString ReadAloudTip = "Reads the page's words, then its choices with their keys";

// Pages come and go without the engine; Read Aloud, by its key, starts it
// and reads the page once the engine is ready.
TEST_F(ReadAloudTest, TheEngineStartsWhenReadAloudIsFirstAskedFor) {
    Open(true, false);
    QTest::keyClick(Form->Image1, Qt::Key_O);
    Menus().Back1->trigger();
    EXPECT_EQ(Log.Starts, 0);
    EXPECT_TRUE(Menus().ReadAloud1->isEnabled());
    EXPECT_EQ(Menus().ReadAloud1->toolTip(), ReadAloudTip);

    QTest::keyClick(Form.get(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Log.Starts, 1);
    EXPECT_TRUE(Log.Said.empty());
    EXPECT_FALSE(Menus().ReadAloud1->isEnabled());
    EXPECT_EQ(Menus().ReadAloud1->toolTip(), "No speech engine: install speech-dispatcher");
    Speaker->Become(true);
    EXPECT_EQ(Log.Said, std::vector<QString>{GateSpoken});
    EXPECT_TRUE(Menus().ReadAloud1->isChecked());
    EXPECT_EQ(Menus().ReadingVoice1->actions().size(), 2);
    EXPECT_EQ(Log.Starts, 1);
}

// Asked for by its key alone, Read Aloud that cannot start says why aloud.
TEST_F(ReadAloudTest, AnEngineThatFailsAfterReadAloudWasAskedForSaysWhy) {
    Open(true, false);
    QTest::keyClick(Form.get(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    Speaker->Become(false);
    EXPECT_EQ(View().Aids().Announcer().accessibleName(), "Read Aloud is unavailable");
    EXPECT_EQ(View().Aids().Announcer().accessibleDescription(),
              "No speech engine: install speech-dispatcher");
    EXPECT_FALSE(View().Aids().ReadAloudOn());
    EXPECT_TRUE(Log.Said.empty());
}

// The window's own speaker, with speech allowed: a window that shows pages
// and closes never started the engine, so its end waits for no thread.
TEST_F(UiTest, TheWindowStartsNoSpeechEngineOfItsOwn) {
    const TEnvVar speech("QKN_VIEWER_NO_SPEECH", nullptr);
    Start({Write("gate.qkn", GateStory())});
    QTest::keyClick(Form->Image1, Qt::Key_O);
    EXPECT_FALSE(View().Aids().Speaker().Started());
    EXPECT_TRUE(Menus().ReadAloud1->isEnabled());
    Form.reset();
}

// Opening the View menu, to zoom say, starts no engine: Read Aloud and the
// voices stay there to start it. The voices' menu starts it, once; until the
// engine is ready the items say why they cannot be used.
TEST_F(ReadAloudTest, TheVoicesMenuStartsTheEngineAndTheItemsSayWhy) {
    Open(true, false);
    emit Menus().View1->aboutToShow();
    EXPECT_EQ(Log.Starts, 0);
    EXPECT_TRUE(Menus().ReadAloud1->isEnabled());
    EXPECT_EQ(Menus().ReadAloud1->toolTip(), ReadAloudTip);
    EXPECT_TRUE(Menus().ReadingVoice1->menuAction()->isEnabled());

    emit Menus().ReadingVoice1->aboutToShow();
    EXPECT_EQ(Log.Starts, 1);
    for (QAction* item : {Menus().ReadAloud1, Menus().ReadingVoice1->menuAction(),
                          Menus().ReadingSpeed1->menuAction()}) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->toolTip(), "No speech engine: install speech-dispatcher");
    }
    ASSERT_EQ(Menus().ReadingVoice1->actions().size(), 1);
    EXPECT_EQ(Menus().ReadingVoice1->actions().front()->text(),
              "No speech engine: install speech-dispatcher");
    EXPECT_FALSE(Menus().ReadingVoice1->actions().front()->isEnabled());
    emit Menus().ReadingVoice1->aboutToShow();
    EXPECT_EQ(Log.Starts, 1);
    EXPECT_TRUE(Log.Said.empty());

    // Ready, the menu lists the voices in place of why there are none.
    Speaker->Become(true);
    EXPECT_EQ(Menus().ReadingVoice1->actions().size(), 2);
    EXPECT_TRUE(Menus().ReadingVoice1->menuAction()->isEnabled());
}

// The system's speaker, switched off for the tests, is one without an engine.
TEST_F(UiTest, TheSystemSpeakerSwitchedOffDisablesReadingAloudWithItsReason) {
    Start();
    EXPECT_FALSE(Menus().ReadAloud1->isEnabled());
    EXPECT_TRUE(Menus().ReadAloud1->toolTip().contains("QKN_VIEWER_NO_SPEECH"));
}

TEST_F(SettingsTest, TheReadingSpeedAndVoiceAreRemembered) {
    const std::string story = Write("gate.qkn", GateStory());
    TRecordingSpeaker::TLog log;
    Start({story});
    View().Aids().UseSpeaker(std::make_unique<TRecordingSpeaker>(log));
    Menus().ReadingSpeed1->actions().back()->trigger(); // the fastest
    Menus().ReadingVoice1->actions().back()->trigger();
    EXPECT_EQ(log.Voice, "bass");
    const double fastest = log.Rate;
    EXPECT_GT(fastest, 0.5);
    Form->close();
    Form.reset();

    TRecordingSpeaker::TLog again;
    Start({story});
    View().Aids().UseSpeaker(std::make_unique<TRecordingSpeaker>(again));
    EXPECT_EQ(again.Rate, fastest);
    EXPECT_EQ(again.Voice, "bass");
    EXPECT_TRUE(Menus().ReadingSpeed1->actions().back()->isChecked());
}
