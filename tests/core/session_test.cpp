// The session's drawing-state rules, without any window: which state each
// drawing of a page starts from, and what only shows the same drawing again.
#include "RecordingCanvas.h"
#include "StoryText.h"
#include "session/StorySession.h"

#include <gtest/gtest.h>

namespace {

const char* const BadCode = "'99999999999' is not a valid integer value";

// A 4.0 story with a user font whose page `Start` draws in narration and
// leaves a quote open; entered in speech, its first line reads the inline
// code in narration, which fails.
std::string QuoteStory() {
    return Crlf({"QKN V4,0", "<UFONT>", "Courier New/12//000080", "<BODY>", "$$Start",
                 "\"\xA7$99999999999\" she shouts.", "An odd quote \" here.", "\xA7SELECT Where?",
                 "\xA7POS Stay ?= Start #s", "\xA7&", "<END>"});
}

// The reverse: page A leaves a quote open, and B's speech fails when B is
// entered in speech.
std::string ReverseStory() {
    return Crlf({"QKN V4,0", "<UFONT>", "Courier New/12//000080", "<BODY>", "$$A",
                 "An odd quote \" here.", "\xA7SELECT Where?", "\xA7POS On ?= B #g", "\xA7&", "$$B",
                 "\"\xA7$99999999999\" she shouts.", "<END>"});
}

std::string DrawError(TStorySession& session) {
    try {
        session.DrawPage();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

class SessionTest : public testing::Test {
protected:
    TRecordingCanvas Canvas;
    TStorySession Session{&Canvas};
    TTempDir Dir;

    void Open(const std::string& story) {
        Session.Open(Dir.Write("story.qkn", story), "story.qkn");
    }
};

} // namespace

TEST_F(SessionTest, AKeyDrawsFromTheStateTheLastDrawingLeft) {
    Open(QuoteStory());
    EXPECT_EQ(DrawError(Session), "");
    ASSERT_TRUE(Session.LastDrawing());
    EXPECT_EQ(Session.LastDrawing()->Start.TextMode, tmNarration);
    EXPECT_EQ(Session.LastDrawing()->End.TextMode, tmSpeech);
    EXPECT_EQ(Session.ReleaseKey('S'), TSessionStep::SamePage);
    EXPECT_EQ(DrawError(Session), BadCode);
    EXPECT_EQ(Session.LastDrawing()->Start.TextMode, tmSpeech);
    EXPECT_TRUE(Session.LastDrawing()->Failed);
}

TEST_F(SessionTest, APageEnteredInSpeechFailsWhereTheLastPageLeftAQuoteOpen) {
    Open(ReverseStory());
    EXPECT_EQ(DrawError(Session), "");
    EXPECT_EQ(Session.ReleaseKey('G'), TSessionStep::NewPage);
    EXPECT_EQ(DrawError(Session), BadCode);
}

// A zoom, reading colours or a part scrolled into view draw the same
// drawing: from its start state, leaving its end state, and silent about
// the error the drawing reported.
TEST_F(SessionTest, DrawingTheSamePageAgainChangesNothing) {
    Open(QuoteStory());
    Session.DrawPage();
    Session.ReleaseKey('S');
    EXPECT_EQ(DrawError(Session), BadCode);
    const TPageDrawing drawn = *Session.LastDrawing();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(DrawError(Session), "");
        Session.DrawAgain();
        EXPECT_EQ(Session.CurrentFile()->TextState(), drawn.End);
        EXPECT_EQ(Session.LastDrawing()->Start, drawn.Start);
    }
}

TEST_F(SessionTest, MeasuringLeavesTheNextDrawingsStart) {
    Open(QuoteStory());
    Session.DrawPage();
    const TTextState left = Session.CurrentFile()->TextState();
    Session.PageExtent();
    EXPECT_EQ(Session.CurrentFile()->TextState(), left);
}

TEST_F(SessionTest, OnlyAGrownViewDrawsAfresh) {
    Open(QuoteStory());
    Session.DrawPage();
    Session.ReleaseKey('S');
    EXPECT_EQ(DrawError(Session), BadCode);
    // Drawn at the failure's state, the page draws fine again.
    EXPECT_EQ(Session.DrawingsDue(), 0);
    Session.ViewGrew();
    EXPECT_EQ(Session.DrawingsDue(), 1);
    EXPECT_EQ(DrawError(Session), "");
    EXPECT_EQ(Session.DrawingsDue(), 0);
}

TEST_F(SessionTest, AReloadOfTheSameTextShowsTheSameDrawing) {
    Open(QuoteStory());
    Session.DrawPage();
    Session.ReleaseKey('S');
    EXPECT_EQ(DrawError(Session), BadCode);
    const TPageDrawing drawn = *Session.LastDrawing();
    EXPECT_EQ(Session.Reload(), TSessionStep::SamePage);
    EXPECT_EQ(DrawError(Session), "");
    EXPECT_EQ(Session.CurrentFile()->TextState(), drawn.End);
}

// Every step that reaches a page owes one new drawing; a linked story two,
// drawn before and after its fit.
TEST_F(SessionTest, StepsOweTheirDrawings) {
    Dir.Write("next.qkn", Story({"$$N"}));
    Session.SetReaderVersion(3);
    Open(Crlf({"QKN V3,0", "<BODY>", "$$A", "\xA7SELECT Where?",
               "\xA7POS Go ?= %%OPEN <next.qkn> . #o", "\xA7POS Stop ?= %%CLOSE . #c", "\xA7&",
               "$$B"}));
    EXPECT_EQ(Session.DrawingsDue(), 1);
    Session.DrawPage();
    EXPECT_EQ(Session.Goto("B"), TSessionStep::NewPage);
    EXPECT_EQ(Session.DrawingsDue(), 1);
    Session.DrawPage();
    EXPECT_EQ(Session.Back(), TSessionStep::NewPage);
    Session.DrawPage();
    EXPECT_EQ(Session.ReleaseKey('O', ssShift), TSessionStep::Nothing);
    EXPECT_EQ(Session.DrawingsDue(), 0);
    EXPECT_EQ(Session.ReleaseKey('O'), TSessionStep::Linked);
    EXPECT_EQ(Session.CurrentFileName(), "next.qkn");
    EXPECT_EQ(Session.DrawingsDue(), 2);
}

TEST_F(SessionTest, TheOpeningPageIsNoReadingPositionYet) {
    Open(ReverseStory());
    Session.DrawPage();
    EXPECT_FALSE(Session.ReadingPosition());
    Session.ReleaseKey('G');
    EXPECT_EQ(DrawError(Session), BadCode);
    EXPECT_EQ(Session.ReadingPosition(), "B");
}
