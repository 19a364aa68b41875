// Inline font codes in narration: "§$n" picks user font n, "§%" goes back to
// the narration font, and a § before § stands for itself.

#include "draw_story.h"

using namespace drawtest;

namespace {

struct TCodeCase {
    const char* Name;
    const char* Text;          // "@" stands for §
    std::vector<TPiece> Drawn; // every TextOut, empty ones included
    int Width;
    const char* FontAfter;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TCodeCase& c, std::ostream* os) {
    *os << c.Name;
}

const TCodeCase kCodeCases[] = {
    {"SwitchAndBack",
     "@$2word@%more",
     {{"", "Text", 10, 50}, {"word", "User2", 10, 50}, {"more", "Text", 74, 50}},
     4 * kUser2 + 4 * kText,
     "Text"},
    {"NoDigitsMeansFontOne",
     "@$x",
     {{"", "Text", 10, 50}, {"x", "User1", 10, 50}},
     kUser1,
     "User1"},
    {"LeadingZeros", "@$01a", {{"", "Text", 10, 50}, {"a", "User1", 10, 50}}, kUser1, "User1"},
    {"FontZeroKeepsTheFont", "@$0a", {{"", "Text", 10, 50}, {"a", "Text", 10, 50}}, kText, "Text"},
    {"FontBeyondTheListKeepsTheFont",
     "@$3a",
     {{"", "Text", 10, 50}, {"a", "Text", 10, 50}},
     kText,
     "Text"},
    {"DoubleSectionWithoutCodesIsPlain", "a@@b", {{S("a@@b"), "Text", 10, 50}}, 4 * kText, "Text"},
    {"EscapedSectionBeforeCode",
     "@@$2x",
     {{S("@"), "Text", 10, 50}, {"x", "User2", 10 + kText, 50}},
     kText + kUser2,
     "User2"},
    {"ThreeSectionsDrawTwo", "@@@%", {{S("@@"), "Text", 10, 50}}, 2 * kText, "Text"},
    {"LoneSectionIsDropped", "a@b@$2", {{"ab", "Text", 10, 50}}, 2 * kText, "User2"},
    {"TrailingSectionIsDropped",
     "@%ab@",
     {{"", "Text", 10, 50}, {"ab", "Text", 10, 50}},
     2 * kText,
     "Text"},
    {"DollarAndPercentWithoutSectionArePlain",
     "@%a$b%c",
     {{"", "Text", 10, 50}, {"a$b%c", "Text", 10, 50}},
     5 * kText,
     "Text"},
    {"EmptyText", "", {{"", "Text", 10, 50}}, 0, "Text"},
};

class InlineCodeTest : public testing::TestWithParam<TCodeCase> {};

TEST_P(InlineCodeTest, ScansTheText) {
    const TCodeCase& c = GetParam();
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"x"});
    canvas.Font = doc->TextFont();
    EXPECT_EQ(doc->TextOutFormatted(S(c.Text), {10, 50}), c.Width);
    std::vector<TPiece> drawn;
    for (const auto& t : canvas.Texts)
        drawn.push_back({t.Text, t.Font.Name, t.X, t.Y});
    EXPECT_EQ(drawn, c.Drawn);
    EXPECT_EQ(canvas.Font.Name, c.FontAfter);
}

INSTANTIATE_TEST_SUITE_P(Codes, InlineCodeTest, testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(InlineCodes, PlainOutsideNarration) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"\"open", "$$End"});
    DrawnPage(*doc, canvas);
    ASSERT_EQ(doc->TextMode(), tmSpeech);
    canvas.Clear();
    EXPECT_EQ(doc->TextOutFormatted(S("@$2x"), {10, 50}), 4 * kSpeech);
    EXPECT_EQ(Pieces(canvas), (std::vector<TPiece>{{S("@$2x"), "Speech", 10, 50}}));
}

TEST(InlineCodes, PlainWithoutUserFonts) {
    TRecordingCanvas canvas;
    TStoryOptions o;
    o.UserFonts = false;
    auto doc = MakeDoc(canvas, {"x"}, o);
    canvas.Font = doc->TextFont();
    EXPECT_EQ(doc->TextOutFormatted(S("@$1x"), {10, 50}), 4 * kText);
    EXPECT_EQ(Pieces(canvas), (std::vector<TPiece>{{S("@$1x"), "Text", 10, 50}}));
}

// A font number too long for an int stops the drawing with the conversion
// error; what was flushed before stays drawn, the text buffered since not.
TEST(InlineCodes, HugeFontNumberRaisesTheConversionError) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"x"});
    canvas.Font = doc->TextFont();
    EXPECT_THROW(doc->TextOutFormatted(S("ab@$2cd@$99999999999999999999"), {10, 50}),
                 EConvertError);
    EXPECT_EQ(Pieces(canvas), (std::vector<TPiece>{{"ab", "Text", 10, 50}}));
}

TEST(InlineCodes, HugeFontNumberStopsThePage) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("before"), S("x @$99999999999999999999 y"), "after", "$$End"});
    canvas.Clear();
    EXPECT_THROW(doc->DrawPage(), EConvertError);
    EXPECT_EQ(canvas.VisibleTexts(), (std::vector<std::string>{"before"}));
}

// The user font stays on the canvas after the line and carries on until a
// "§%" code or a title line.
TEST(InlineCodes, UserFontCarriesOverToTheNextLines) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("a@$1"), "b", S("@TITLE T"), "c", "$$End"});
    const int h1 = H(kUser1);
    EXPECT_EQ(DrawnPage(*doc, canvas),
              (std::vector<TPiece>{{"a", "Text", 10, 10},
                                   {"b", "User1", 10, 10 + h1},
                                   {"T", "Title", 10, 10 + 2 * h1},
                                   {"c", "Text", 10, 10 + 2 * h1 + H(kTitle) + 4}}));
}

} // namespace
