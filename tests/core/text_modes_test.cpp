// The split of text lines into narration, speech and comments, which the
// painter draws and the story check follows, and the walk over a page.
#include "StoryText.h"

#include "document/QKNFile.h"
#include "document/TextModes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each piece as mode:text and each switch as a sign.
class TPieceLog final : public TModeSink {
public:
    explicit TPieceLog(const std::uint8_t& mode) : FMode(mode) {}
    int Piece(std::string_view text, bool) override {
        Log += (FMode == tmSpeech    ? "S:"
                : FMode == tmComment ? "C:"
                                     : "N:") +
               std::string(text) + "|";
        return 0;
    }
    void Switch(TModeSwitch change) override {
        static const char* const signs[] = {"<\"", "\">", "<(", ")>"};
        Log += signs[static_cast<int>(change)];
    }
    std::string Log;

private:
    const std::uint8_t& FMode;
};

struct TModeCase {
    const char* name;
    std::uint8_t entry;
    std::string line;
    std::string log;
    std::uint8_t exit;
};

} // namespace

TEST(TextModes, SplitsLinesAsThePainterDrawsThem) {
    const auto doc = CreateQKNFile(4, nullptr, TLines::FromBytes(Story({"$$A"})));
    const TModeCase cases[] = {
        {"narration", tmNarration, "plain", "N:plain|", tmNarration},
        {"a quoted word", tmNarration, "a \"b\" c", "N:a |<\"S:\"b\"|\">N: c|", tmNarration},
        {"a speech left open", tmNarration, "a \"b", "N:a |<\"S:\"b|", tmSpeech},
        {"the same line entered in speech", tmSpeech, "a \"b", "S:a \"|\">N:b|", tmNarration},
        {"an aside", tmNarration, "a (b) c", "N:a |<(C:(b)|)>N: c|", tmNarration},
        {"an aside left open", tmNarration, "a (b", "N:a |<(C:(b|", tmComment},
        {"a comment closing", tmComment, "b) c (d", "C:b)|)>N: c |<(C:(d|", tmComment},
        {"quotes inside a comment are text", tmComment, "\"b\")", "C:\"b\")|)>", tmNarration},
        {"a continued speech without quotes", tmSpeech, "more", "S:more|", tmSpeech},
    };
    for (const TModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t mode = c.entry;
        std::uint8_t saved = tmNarration;
        TPieceLog log(mode);
        TTextModes(*doc, mode, saved).Line(c.line, log);
        EXPECT_EQ(log.Log, c.log);
        EXPECT_EQ(mode, c.exit);
    }
}

// A comment opened inside a speech returns to the speech.
TEST(TextModes, ACommentReturnsToTheModeItOpenedIn) {
    const auto doc = CreateQKNFile(4, nullptr, TLines::FromBytes(Story({"$$A"})));
    std::uint8_t mode = tmSpeech;
    std::uint8_t saved = tmNarration;
    TPieceLog log(mode);
    TTextModes modes(*doc, mode, saved);
    modes.Line("a (b", log);
    EXPECT_EQ(mode, tmComment);
    EXPECT_EQ(saved, tmSpeech);
    modes.Line("c) d", log);
    EXPECT_EQ(mode, tmSpeech);
    EXPECT_EQ(log.Log, "S:a |<(C:(b|C:c)|)>S: d|");
}

// With the controls off, quotes and parentheses are plain text.
TEST(TextModes, ControlsTurnTheSplitOff) {
    const auto doc =
        CreateQKNFile(4, nullptr,
                      TLines::FromBytes(Story({"<CONTROLS>", "useformatspeech=0",
                                               "useformatcomment=0", "<BODY>", "$$A"})));
    std::uint8_t mode = tmNarration;
    std::uint8_t saved = tmNarration;
    TPieceLog log(mode);
    TTextModes(*doc, mode, saved).Line("a \"b\" (c)", log);
    EXPECT_EQ(log.Log, "N:a \"b\" (c)|");
}

// The walk passes over a block's choices but the last, then meets the end
// line, and stops before the next marker.
TEST(TextModes, WalksAPageAsThePainterDoes) {
    const auto doc = CreateQKNFile(
        4, nullptr,
        TLines::FromBytes(Story({"$$A", "text", "\xA7SELECT ?", "\xA7POS a ?= A #a",
                                 "\xA7POS b ?= A #b", "\xA7&", "after", "$$B", "x"})));
    std::vector<int> lines;
    WalkPage(*doc, doc->Markers().front(),
             [&](int line, std::string_view, TLineKind) { lines.push_back(line); });
    const int a = doc->Markers().front().Line;
    EXPECT_EQ(lines, (std::vector<int>{a + 1, a + 2, a + 4, a + 5, a + 6}));
}
