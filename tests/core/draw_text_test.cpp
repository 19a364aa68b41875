// Text lines: narration, speech in quotes and comments in parentheses, each in
// its own font, with the running mode carried from line to line.

#include "draw_story.h"

using namespace drawtest;

namespace {

struct TTextCase {
    const char* Name;
    std::vector<std::string> Body; // "@" stands for §
    std::vector<TPiece> Expected;
    std::uint8_t ModeAfter = tmNarration;
    std::string SpeechControl = {};
    std::string CommentControl = {};
};

// Test names and failure messages show the case by its name.
void PrintTo(const TTextCase& c, std::ostream* os) {
    *os << c.Name;
}

std::vector<std::string> Sections(const std::vector<std::string>& body) {
    std::vector<std::string> out;
    for (const std::string& line : body)
        out.push_back(S(line));
    return out;
}

const int hT = H(kText), hS = H(kSpeech), hC = H(kComment);

const TTextCase kTextCases[] = {
    {"QuotedWordInNarration",
     {"He said \"hi\" and left"},
     {{"He said ", "Text", 10, 10}, {"\"hi\"", "Speech", 90, 10}, {" and left", "Text", 134, 10}}},
    {"LineOfOneQuotedWord", {"\"hi\""}, {{"\"hi\"", "Speech", 10, 10}}},
    {"SpeechOverTwoLines",
     {"She said \"Come", "with me\" now"},
     {{"She said ", "Text", 10, 10},
      {"\"Come", "Speech", 100, 10},
      {"with me\"", "Speech", 10, 10 + hS},
      {" now", "Text", 98, 10 + hS}}},
    {"LineInsideSpeechKeepsCodesAndHasNoQuotesAdded",
     {"\"Open", "more @$1 text", "end\" x"},
     {{"\"Open", "Speech", 10, 10},
      {S("more @$1 text"), "Speech", 10, 10 + hS},
      {"end\"", "Speech", 10, 10 + 2 * hS},
      {" x", "Text", 54, 10 + 2 * hS}}},
    {"SpeechStillOpenAtPageEnd",
     {"a \"b"},
     {{"a ", "Text", 10, 10}, {"\"b", "Speech", 30, 10}},
     tmSpeech},
    {"Aside",
     {"a (b) c"},
     {{"a ", "Text", 10, 10}, {"(b)", "Comment", 30, 10}, {" c", "Text", 57, 10}}},
    {"TwoAsidesDrawEachParenthesisOnce",
     {"a (b) c (d) e"},
     {{"a ", "Text", 10, 10},
      {"(b)", "Comment", 30, 10},
      {" c ", "Text", 57, 10},
      {"(d)", "Comment", 87, 10},
      {" e", "Text", 114, 10}}},
    {"AsideOverTwoLines",
     {"a (b", "c) d"},
     {{"a ", "Text", 10, 10},
      {"(b", "Comment", 30, 10},
      {"c)", "Comment", 10, 10 + hC},
      {" d", "Text", 28, 10 + hC}}},
    {"AsideStillOpenAtPageEnd",
     {"a (b"},
     {{"a ", "Text", 10, 10}, {"(b", "Comment", 30, 10}},
     tmComment},
    {"ParenthesesInsideSplitSpeechArePlain",
     {"\"A (b) c\" d"},
     {{"\"A (b) c\"", "Speech", 10, 10}, {" d", "Text", 109, 10}}},
    {"ParenthesisOpenedInsideCommentIsPlain",
     {"(a (b) c"},
     {{"(a (b)", "Comment", 10, 10}, {" c", "Text", 64, 10}}},
    {"ClosingParenthesisOutsideCommentIsPlain", {"a) b"}, {{"a) b", "Text", 10, 10}}},
    // The single save slot: the aside's save replaces the narration font that
    // the speech saved, so narration after the speech goes on in the speech
    // font.
    {"AsideInsideRunningSpeechOverwritesTheSavedFont",
     {"\"Say", "more (aside) words", "end\" x"},
     {{"\"Say", "Speech", 10, 10},
      {"more ", "Speech", 10, 10 + hS},
      {"(aside)", "Comment", 65, 10 + hS},
      {" words", "Speech", 128, 10 + hS},
      {"end\"", "Speech", 10, 10 + 2 * hS},
      {" x", "Speech", 54, 10 + 2 * hS}}},
    {"SpeechFormattingOff",
     {"a \"b\" c", "a \"b\" (c)"},
     {{"a \"b\" c", "Text", 10, 10},
      {"a \"b\" ", "Text", 10, 10 + hT},
      {"(c)", "Comment", 70, 10 + hT}},
     tmNarration,
     "useformatspeech=0",
     "useformatcomment=1"},
    {"CommentFormattingOff",
     {"a (b) c"},
     {{"a (b) c", "Text", 10, 10}},
     tmNarration,
     "useformatspeech=1",
     "useformatcomment=0"},
    {"InlineCodesInNarrationPieces",
     {"a @$1b@% c", "x @$2\"y\" z"},
     {{"a ", "Text", 10, 10},
      {"b", "User1", 30, 10},
      {" c", "Text", 45, 10},
      // The user font survives the speech: it is saved and handed back.
      {"x ", "Text", 10, 10 + hT},
      {"\"y\"", "Speech", 30, 10 + hT},
      {" z", "User2", 63, 10 + hT}}},
};

class TextLineTest : public testing::TestWithParam<TTextCase> {};

TEST_P(TextLineTest, DrawsPiecesInTheirFonts) {
    const TTextCase& c = GetParam();
    TRecordingCanvas canvas;
    TStoryOptions o;
    o.SpeechControl = c.SpeechControl;
    o.CommentControl = c.CommentControl;
    auto body = Sections(c.Body);
    body.push_back("$$End");
    auto doc = MakeDoc(canvas, body, o);
    EXPECT_EQ(DrawnPage(*doc, canvas), c.Expected);
    EXPECT_EQ(doc->TextMode(), c.ModeAfter);
}

INSTANTIATE_TEST_SUITE_P(Lines, TextLineTest, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextLine, NextLineStartsBelowTheLineInTheFontItEndsIn) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"a \"b", "c\" d", "(e", "f)", "$$End"});
    const int first = doc->Markers()[0].Line + 1;
    int line = first;
    canvas.Font = doc->TextFont();
    TPoint p{10, 100};
    p.y = doc->DrawLine(line, p); // ends in speech
    EXPECT_EQ(p.y, 100 + hS);
    p.y = doc->DrawLine(line, p); // ends in narration
    EXPECT_EQ(p.y, 100 + hS + hT);
    p.y = doc->DrawLine(line, p); // ends in a comment
    EXPECT_EQ(p.y, 100 + hS + hT + hC);
    EXPECT_EQ(line, first + 3);
}

TEST(TextLine, EmptyLineAdvancesByTheCanvasHeightOfEmptyText) {
    TRecordingCanvas canvas;
    // An empty line of the file is stored as "" and " ".
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(StoryBytes({"a", "", "b", "$$End"})));
    EXPECT_EQ(DrawnPage(*doc, canvas), (std::vector<TPiece>{{"a", "Text", 10, 10},
                                                            {" ", "Text", 10, 10 + 2 * hT},
                                                            {"b", "Text", 10, 10 + 3 * hT}}));
}

// The mode lives in the document: drawing the same page again after it ended
// inside a speech starts in speech mode with the narration font reset, so the
// quotes pair the other way round.
TEST(TextLine, ModeCarriesOverWhenThePageIsDrawnAgain) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"x \"open", "$$End"});
    DrawnPage(*doc, canvas);
    ASSERT_EQ(doc->TextMode(), tmSpeech);
    EXPECT_EQ(DrawnPage(*doc, canvas),
              (std::vector<TPiece>{{"x \"", "Text", 10, 10}, {"open", "Text", 40, 10}}));
    EXPECT_EQ(doc->TextMode(), tmNarration);
}

TEST(TextLine, ThreeHundredQuotesKeepEveryPiece) {
    TRecordingCanvas canvas;
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += "w\"";
    auto doc = MakeDoc(canvas, {line, "$$End"});
    const auto pieces = DrawnPage(*doc, canvas);
    ASSERT_EQ(pieces.size(), 300u);
    EXPECT_EQ(pieces[0], (TPiece{"w", "Text", 10, 10}));
    EXPECT_EQ(pieces[1], (TPiece{"\"w\"", "Speech", 20, 10}));
    EXPECT_EQ(pieces[299].Font, "Speech");
    EXPECT_EQ(doc->TextMode(), tmNarration); // an even number of quotes
}

} // namespace
