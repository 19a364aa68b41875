// The drawing state in the window: a key draws from the state the last
// drawing left; only a grown view draws afresh, and whatever only shows the
// same page again shows it as it was.
#include "UiTestSupport.h"

#include <QScrollArea>

namespace {

const QString BadCode = QStringLiteral("'99999999999' is not a valid integer value");
const std::string UFont = Crlf({"QKN V4,0", "<UFONT>", "Courier New/12//000080", "<BODY>"});
const std::string Speech = "\"\xA7$99999999999\" she shouts.";

class DrawingStateTest : public UiTest {
protected:
    void Open(const std::string& body) {
        Start({Write("story.qkn", UFont + body)});
        Settle();
    }
    void Settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Form->ScrollBox1->ResizePending(); }, 2000));
        QApplication::processEvents();
    }
    void Release(char key) {
        Guard([&] { Form->FormKeyUp(static_cast<std::uint16_t>(key), 0); });
    }
};

} // namespace

TEST_F(DrawingStateTest, AKeyOnThePageDrawsItFromTheStateItLeft) {
    Open(Crlf({"$$Start", Speech, "An odd quote \" here.", "\xA7SELECT Where?",
               "\xA7POS Stay ?= Start #s", "\xA7&", "<END>"}));
    EXPECT_TRUE(Recorder.Errors().empty());
    Release('S');
    EXPECT_EQ(Recorder.Errors(), std::vector<QString>{BadCode});
}

TEST_F(DrawingStateTest, APageEnteredInSpeechAfterAnOpenQuoteFails) {
    Open(Crlf({"$$A", "An odd quote \" here.", "\xA7SELECT Where?", "\xA7POS On ?= B #g", "\xA7&",
               "$$B", Speech, "<END>"}));
    EXPECT_TRUE(Recorder.Errors().empty());
    Release('G');
    EXPECT_EQ(Marker(), "B");
    EXPECT_EQ(Recorder.Errors(), std::vector<QString>{BadCode});
}

TEST_F(DrawingStateTest, OnlyAGrowingWindowDrawsAFailingPageAgain) {
    Open(Crlf({"$$A", "\xA7$99999999999 never drawn", "<END>"}));
    ASSERT_EQ(Recorder.Errors().size(), 1u);
    const QSize size = Form->size();
    Form->resize(size - QSize(40, 40));
    Settle();
    EXPECT_EQ(Recorder.Errors().size(), 1u);
    Form->resize(size);
    Settle();
    EXPECT_EQ(Recorder.Errors().size(), 2u);
}

// Zoom, reading colours and a reload that reads the same text show the page
// the reader sees: no new box, and the state stays as the drawing left it.
TEST_F(DrawingStateTest, ShowingTheSamePageAgainChangesNothing) {
    Open(Crlf({"$$Start", Speech, "An odd quote \" here.", "\xA7SELECT Where?",
               "\xA7POS Stay ?= Start #s", "\xA7&", "<END>"}));
    Release('S');
    ASSERT_EQ(Recorder.Errors().size(), 1u);
    const TTextState left = Form->CurrentFile()->TextState();
    const std::vector<std::function<void()>> shows = {
        [this] { View().SetZoom(150); },
        [this] { View().Aids().SetReadingColours(TReadingColours::DarkOnWhite); },
        [this] { View().Reload(); },
        [this] { View().SetZoom(100); },
    };
    for (const auto& show : shows) {
        Guard(show);
        Settle();
        EXPECT_EQ(Recorder.Errors().size(), 1u);
        EXPECT_EQ(Form->CurrentFile()->TextState(), left);
    }
}
