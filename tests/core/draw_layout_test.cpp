// Page layout: the page loop, titles, choice blocks and the lines that draw
// nothing.

#include "draw_story.h"

using namespace drawtest;

namespace {

std::vector<std::string> Sections(std::initializer_list<const char*> body) {
    std::vector<std::string> out;
    for (const char* line : body)
        out.push_back(S(line));
    return out;
}

const int hT = H(kText), hS = H(kSpeech), hTitle = H(kTitle), hPos = H(kPos), hSelect = H(kSelect);

struct TLayoutCase {
    const char* Name;
    std::vector<std::string> Body; // "@" stands for §
    std::vector<TPiece> Expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TLayoutCase& c, std::ostream* os) {
    *os << c.Name;
}

const TLayoutCase kLayoutCases[] = {
    {"PageStopsBeforeNextMarker",
     Sections({"one", "two", "$$Next", "three"}),
     {{"one", "Text", 10, 10}, {"two", "Text", 10, 10 + hT}}},
    // The last page ends before the file's last line, normally "<END>".
    {"LastPageStopsBeforeTheFilesLastLine", Sections({"one", "<END>"}), {{"one", "Text", 10, 10}}},
    {"TitleAddsFourPixelsAndEndsInTextFont",
     Sections({"@TITLE Hello", "next", "$$End"}),
     {{"Hello", "Title", 10, 10}, {"next", "Text", 10, 10 + hTitle + 4}}},
    // Inside a running speech the title still ends in the narration font; the
    // mode stays speech, so the next line is drawn plainly in that font.
    {"TitleInsideSpeech",
     Sections({"\"open", "@TITLE Hi", "more", "$$End"}),
     {{"\"open", "Speech", 10, 10},
      {"Hi", "Title", 10, 10 + hS},
      {"more", "Text", 10, 10 + hS + hTitle + 4}}},
    {"TitlePrefixNeedsBlankAndFirstPosition",
     Sections({"@TITLE", " @TITLE x", "$$End"}),
     {{S("@TITLE"), "Text", 10, 10}, {S(" @TITLE x"), "Text", 10, 10 + hT}}},
    {"ChoiceBlockLayout",
     Sections({"Intro", "@SELECT Choose", "@POS Go ?= Forest #g", "@POS Wait ?= . #w",
               "@POS Run ?= Hall #r", "@&", "After", "$$Forest", "Trees"}),
     {{"Intro", "Text", 10, 10},
      {"Choose", "Select", 10, 10 + hT},
      {"Go  [G]", "Pos", 10, 10 + hT + hPos},
      {"Wait ", "Pos", 10, 10 + hT + 2 * hPos}, // target "." shows no key
      {"Run  [R]", "Pos", 10, 10 + hT + 3 * hPos},
      {"After", "Text", 10, 10 + hT + hSelect + 3 * hPos}}},
    {"ChoiceBlockHandsBackTheFontItFound",
     Sections({"@$2x", "@SELECT P", "@POS A ?= B #a", "@&", "after", "$$End"}),
     {{"x", "User2", 10, 10},
      {"P", "Select", 10, 10 + H(kUser2)},
      {"A  [A]", "Pos", 10, 10 + H(kUser2) + hPos},
      {"after", "User2", 10, 10 + H(kUser2) + hSelect + hPos}}},
    {"ChoiceBlockWithoutChoices",
     Sections({"@SELECT Nothing", "@&", "After", "$$End"}),
     {{"Nothing", "Select", 10, 10}, {"After", "Text", 10, 10 + hSelect}}},
    // The loader takes "§POS " anywhere in a choice line; the page loop meets
    // the block's last choice line again and draws it as text when its
    // prefix is not at the start.
    {"LastChoiceLineWithoutLeadingPrefixIsDrawnAgainAsText",
     Sections({"@SELECT P", "@POS A ?= B #a", "  @POS G ?= H #g", "@&", "after", "$$End"}),
     {{"P", "Select", 10, 10},
      {"A  [A]", "Pos", 10, 10 + hPos},
      {"S G  [G]", "Pos", 10, 10 + 2 * hPos},
      {S("  @POS G ?= H #g"), "Text", 10, 10 + hSelect + 2 * hPos},
      {"after", "Text", 10, 10 + hSelect + 2 * hPos + hT}}},
    // Lines after "<END>" are not parsed but belong to the last page: a prompt
    // there has no block, and it, choice lines and end lines draw nothing.
    {"DirectivesWithoutBlockDrawNothing",
     Sections({"a", "<END>", "@SELECT X", "@POS b ?= c #d", "@&", "z", "last"}),
     {{"a", "Text", 10, 10}, {"<END>", "Text", 10, 10 + hT}, {"z", "Text", 10, 10 + 2 * hT}}},
};

class LayoutTest : public testing::TestWithParam<TLayoutCase> {};

TEST_P(LayoutTest, DrawsThePage) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, GetParam().Body);
    EXPECT_EQ(DrawnPage(*doc, canvas), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, LayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Layout, ChoiceBlockMovesTheLineIndexToItsLastChoice) {
    TRecordingCanvas canvas;
    auto doc =
        MakeDoc(canvas, Sections({"@SELECT P", "@POS A ?= B #a", "@POS C ?= D #c", "@&", "$$End"}));
    const int prompt = doc->Markers()[0].Line + 1;
    int line = prompt;
    EXPECT_EQ(doc->DrawLine(line, {10, 50}), 50 + hSelect + 2 * hPos);
    EXPECT_EQ(line, prompt + 2);
}

// A prompt without choices must still move the page on, also as the very
// last line of the file where no end line follows.
TEST(Layout, PromptWithoutChoicesAlwaysMovesOn) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, Sections({"@SELECT Last"}));
    const int prompt = doc->Lines().Count() - 1;
    ASSERT_NE(doc->SwitchAtLine(prompt), nullptr);
    int line = prompt;
    EXPECT_EQ(doc->DrawLine(line, {10, 50}), 50 + hSelect);
    EXPECT_EQ(line, prompt + 1);
}

TEST(Layout, PageStartsInTextFontWhateverTheCanvasHad) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"x", "$$End"});
    canvas.Font = doc->TitleFont();
    EXPECT_EQ(DrawnPage(*doc, canvas), (std::vector<TPiece>{{"x", "Text", 10, 10}}));
}

TEST(Layout, DrawLineOutsideTheLinesRaisesTheListError) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"x"});
    int line = doc->Lines().Count();
    EXPECT_THROW(doc->DrawLine(line, {10, 10}), EListError);
    line = -1;
    EXPECT_THROW(doc->DrawLine(line, {10, 10}), EListError);
}

TEST(Layout, DocumentWithoutMarkersCannotDrawItsPage) {
    TRecordingCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes("QKN\r\n<BODY>\r\ntext\r\n"));
    canvas.Font = doc->TitleFont();
    EXPECT_THROW(doc->DrawPage(), EListError);
    EXPECT_TRUE(canvas.Texts.empty());
    EXPECT_EQ(canvas.Font, doc->TitleFont());
}

} // namespace
