// What a drawing of the page leaves behind: the words it handed the canvas,
// where the choice labels stand and with which key, and how far it reached.

#include "document/PageText.h"
#include "draw_story.h"

using namespace drawtest;

namespace {

const int hT = H(kText), hPos = H(kPos);

TPageLayout LayoutOf(const std::vector<std::string>& body, const TStoryOptions& o = {}) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, body, o);
    doc->DrawPage();
    return doc->Layout();
}

struct TTextCase {
    const char* Name;
    std::vector<std::string> Body; // "@" stands for §
    TStoryOptions Options;
    std::string Expected;
};

const TTextCase kTextCases[] = {
    // Codes of user fonts are consumed in narration; "§§" stays as the
    // narration draws it.
    {"NarrationCodes", {S("A @$1big@% word, 5 @@ more."), "$$End"}, {}, S("A big word, 5 @ more.")},
    // Speech and comments draw their codes as they stand.
    {"SpeechKeepsCodes",
     {S("He said \"@$1loud@%\" twice."), "$$End"},
     {},
     S("He said \"@$1loud@%\" twice.")},
    {"CommentKeepsCodes", {S("Look (@$2aside) there."), "$$End"}, {}, S("Look (@$2aside) there.")},
    // Without user fonts there are no codes: the line is drawn as it stands.
    {"NoUserFontsNoCodes",
     {S("A @$1b@% c"), "$$End"},
     {.SpeechControl = {}, .CommentControl = {}, .UserFonts = false},
     S("A @$1b@% c")},
    {"SpeechRunsOverTheLineEnd",
     {"\"Wait,", "she said,\" and left.", "$$End"},
     {},
     "\"Wait,\nshe said,\" and left."},
    {"TitleThenText", {S("@TITLE Gate"), "Body", "$$End"}, {}, "Gate\nBody"},
    // An empty line of the file is read as an empty line and a blank one;
    // both are drawn, so paragraphs stay apart. A broken picture ends the
    // drawing, and the words drawn so far are the page's words.
    {"BlankLinesAndABrokenPicture",
     {"One", "", "Two", S("@IMAGE <missing> x"), "Three", "$$End"},
     {},
     "One\n\n \nTwo"},
    {"ChoicesWithTheirKeys",
     {S("@SELECT Where?"), S("@POS In ?= B #i"), S("@POS Stay ?= . #s"), S("@&"), "After", "$$B"},
     {},
     "Where?\nIn  [I]\nStay \nAfter"},
    // Version 1 knows neither codes nor pictures: both are text.
    {"VersionOneDrawsEverythingAsText",
     {S("A @$1b"), S("@IMAGE <x.bmp> [1/2]"), "$$End"},
     {.Version = 1, .SpeechControl = {}, .CommentControl = {}, .UserFonts = true},
     S("A @$1b\n@IMAGE <x.bmp> [1/2]")},
};

class PageTextTest : public testing::TestWithParam<TTextCase> {};

TEST_P(PageTextTest, IsWhatTheCanvasWasGiven) {
    const TTextCase& c = GetParam();
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, c.Body, c.Options);
    try {
        doc->DrawPage();
    } catch (const EQKNFileError&) {
        // a broken image line ends the drawing; the words so far stay
    }
    EXPECT_EQ(PageText(*doc), c.Expected);
    // The words are the drawn pieces, joined: one source for both.
    std::string drawn;
    for (const std::string& piece : canvas.VisibleTexts())
        drawn += piece;
    std::string joined = PageText(*doc);
    std::erase(joined, '\n');
    EXPECT_EQ(joined, drawn);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTextTest, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageText, EmptyUntilDrawnAndForgottenOnTheNextDrawing) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(
        canvas, {"First", S("@SELECT P"), S("@POS Go ?= B #g"), S("@&"), "$$B", "Second", "<END>"});
    EXPECT_EQ(PageText(*doc), "");
    doc->DrawPage();
    EXPECT_EQ(PageText(*doc), "First\nP\nGo  [G]");
    ASSERT_TRUE(doc->SelectByKey('G'));
    doc->DrawPage();
    EXPECT_EQ(PageText(*doc), "Second");
    EXPECT_TRUE(doc->Layout().Labels.empty());
}

TEST(PageText, NoPagesNoText) {
    TRecordingCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes("QKN\r\n<BODY>\r\njust text\r\n"));
    EXPECT_THROW(doc->DrawPage(), EListError);
    EXPECT_EQ(PageText(*doc), "");
}

TEST(PageLayout, LabelsStandWhereTheyAreDrawnWithTheirKeys) {
    const TPageLayout layout =
        LayoutOf({"Intro", S("@SELECT Choose"), S("@POS Go ?= Forest #g"), S("@POS Wait ?= . #w"),
                  S("@POS Run ?= Hall #r"), S("@&"), "$$Forest"});
    // The labels stand below the prompt by the height of the choices' font.
    const int top = 10 + hT + hPos;
    auto rect = [&](int i, std::string_view label) {
        return TRect{10, top + i * hPos, 10 + static_cast<int>(label.size()) * kPos,
                     top + (i + 1) * hPos};
    };
    ASSERT_EQ(layout.Labels.size(), 3u);
    const struct {
        std::string_view Label;
        char Key;
    } expected[] = {{"Go  [G]", 'G'}, {"Wait ", 0}, {"Run  [R]", 'R'}};
    for (int i = 0; i < 3; ++i) {
        const TChoiceLabel& got = layout.Labels[static_cast<std::size_t>(i)];
        const TRect want = rect(i, expected[i].Label);
        EXPECT_EQ(got.Key, expected[i].Key) << i;
        EXPECT_EQ(got.Rect.Left, want.Left) << i;
        EXPECT_EQ(got.Rect.Top, want.Top) << i;
        EXPECT_EQ(got.Rect.Right, want.Right) << i;
        EXPECT_EQ(got.Rect.Bottom, want.Bottom) << i;
    }
}

TEST(PageLayout, LabelsOfEveryBlockInDrawingOrder) {
    const TPageLayout layout = LayoutOf({S("@SELECT A"), S("@POS x ?= B #x"), S("@&"),
                                         S("@SELECT C"), S("@POS y ?= B #y"), S("@&"), "$$B"});
    ASSERT_EQ(layout.Labels.size(), 2u);
    EXPECT_EQ(layout.Labels[0].Key, 'X');
    EXPECT_EQ(layout.Labels[1].Key, 'Y');
    EXPECT_LT(layout.Labels[0].Rect.Bottom, layout.Labels[1].Rect.Top + 1);
}

struct TExtentCase {
    const char* Name;
    std::vector<std::string> Body;
    int Right;
    int Bottom;
};

const TExtentCase kExtentCases[] = {
    {"OneLine", {"abc", "$$End"}, 10 + 3 * kText, 10 + hT},
    {"WidestLineWins", {"ab", "abcdef", "a", "$$End"}, 10 + 6 * kText, 10 + 3 * hT},
    {"TitleInItsFont", {S("@TITLE Hi"), "$$End"}, 10 + 2 * kTitle, 10 + H(kTitle)},
    {"SpeechInItsFont", {"a\"bc\"", "$$End"}, 10 + kText + 4 * kSpeech, 10 + H(kSpeech)},
    {"EmptyLineIsDrawnAsABlank", {"ab", "", "$$End"}, 10 + 2 * kText, 10 + 3 * hT},
    {"NothingDrawn", {"$$End"}, 0, 0},
};

class PageExtentOfDrawing : public testing::TestWithParam<TExtentCase> {};

TEST_P(PageExtentOfDrawing, CoversEveryPiece) {
    const TPageLayout layout = LayoutOf(GetParam().Body);
    EXPECT_EQ(layout.Right, GetParam().Right);
    EXPECT_EQ(layout.Bottom, GetParam().Bottom);
}

// The right edge of texts drawn without their width is measured when the
// layout is asked for, in the fonts they were drawn in, and the canvas keeps
// whatever font it has by then.
TEST(PageLayout, RightEdgeMeasuredLaterInTheFontsDrawn) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"ab", "x\"speech", "$$End"});
    doc->DrawPage();
    canvas.Font = doc->TitleFont();
    EXPECT_EQ(doc->Layout().Right, 10 + kText + 7 * kSpeech);
    EXPECT_EQ(canvas.Font, doc->TitleFont());
    EXPECT_EQ(doc->Layout().Right, 10 + kText + 7 * kSpeech); // asked again
}

INSTANTIATE_TEST_SUITE_P(Pages, PageExtentOfDrawing, testing::ValuesIn(kExtentCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every character of the page's words has the box the canvas drew it in:
// the recording canvas's own calls are the independent record here, and a
// point inside each box leads back to the character.
TEST(PageTextGeometry, EveryCharacterStandsWhereTheCanvasDrewIt) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("@TITLE Gate"), S("A @$1big@% \"word\" (aside)."),
                                S("@SELECT Where?"), S("@POS In ?= B #i"), S("@&"), "$$B"});
    doc->DrawPage();
    const std::string text = PageText(*doc);
    TPageTextGeometry geometry(*doc);
    std::size_t offset = 0;
    for (const TRecordingCanvas::TTextCall& call : canvas.Texts) {
        while (offset < text.size() && text[offset] == '\n')
            ++offset;
        const int w = TRecordingCanvas::CharWidth(call.Font);
        for (std::size_t i = 0; i < call.Text.size(); ++i, ++offset) {
            ASSERT_EQ(text[offset], call.Text[i]) << offset;
            const TRect r = geometry.CharacterRect(offset);
            const int left = call.X + static_cast<int>(i) * w;
            EXPECT_EQ(r.Left, left) << offset;
            EXPECT_EQ(r.Right, left + w) << offset;
            EXPECT_EQ(r.Top, call.Y) << offset;
            EXPECT_EQ(r.Bottom, call.Y + TRecordingCanvas::LineHeight(call.Font)) << offset;
            EXPECT_EQ(geometry.OffsetAt(left + w / 2, call.Y + 1), static_cast<long long>(offset));
            EXPECT_EQ(doc->Layout().Fonts[static_cast<std::size_t>(geometry.RunAt(offset)->Font)],
                      call.Font);
        }
    }
    EXPECT_EQ(offset, text.size());
}

TEST(PageTextGeometry, LineBreaksEndTheirLineAndNothingLiesOutside) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"ab", "", "cd", "$$End"});
    doc->DrawPage();
    ASSERT_EQ(PageText(*doc), "ab\n\n \ncd");
    TPageTextGeometry geometry(*doc);
    const TRect lineEnd = geometry.CharacterRect(2);
    EXPECT_EQ(lineEnd.Left, 10 + 2 * kText);
    EXPECT_EQ(lineEnd.Right, lineEnd.Left);
    EXPECT_EQ(lineEnd.Top, 10);
    const TRect blankLine = geometry.CharacterRect(3); // a line with no words
    EXPECT_EQ(blankLine.Right - blankLine.Left, 0);
    const TRect past = geometry.CharacterRect(100);
    EXPECT_EQ(past.Right, 0);
    EXPECT_EQ(geometry.OffsetAt(5, 5), -1);
    EXPECT_EQ(geometry.OffsetAt(10 + 2 * kText + 1, 11), -1);
    EXPECT_EQ(geometry.RunAt(2), nullptr);
}

struct TReadingCase {
    const char* Name;
    std::vector<std::string> Body;
    std::string Words;
    std::vector<std::pair<std::string, char>> Choices;
};

const TReadingCase kReadingCases[] = {
    {"NoChoices", {S("@TITLE Gate"), "Body", "$$End"}, "Gate\nBody", {}},
    {"ChoicesApartFromTheWords",
     {"Intro", S("@SELECT Choose"), S("@POS Go ?= Forest #g"), S("@POS Wait ?= . #w"),
      S("@POS Run far ?= Hall #r"), S("@&"), "After", "$$Forest"},
     "Intro\nChoose\nAfter",
     {{"Go", 'G'}, {"Wait", 0}, {"Run far", 'R'}}},
    {"TwoBlocks",
     {S("@SELECT A"), S("@POS x ?= B #x"), S("@&"), S("@SELECT C"), S("@POS y ?= B #y"), S("@&"),
      "$$B"},
     "A\nC",
     {{"x", 'X'}, {"y", 'Y'}}},
};

class PageReadingTest : public testing::TestWithParam<TReadingCase> {};

TEST_P(PageReadingTest, WordsFirstThenEachChoiceWithItsKey) {
    const TReadingCase& c = GetParam();
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, c.Body);
    doc->DrawPage();
    const TPageReading reading = PageReading(*doc);
    EXPECT_EQ(reading.Words, c.Words);
    ASSERT_EQ(reading.Choices.size(), c.Choices.size());
    for (std::size_t i = 0; i < c.Choices.size(); ++i) {
        EXPECT_EQ(reading.Choices[i].Text, c.Choices[i].first) << i;
        EXPECT_EQ(reading.Choices[i].Key, c.Choices[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReadingTest, testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageLayout, TitleIsTheFirstTitleDrawn) {
    EXPECT_EQ(LayoutOf({"x", S("@TITLE One"), S("@TITLE Two"), "$$End"}).Title, "One");
    EXPECT_EQ(LayoutOf({"no title", "$$End"}).Title, "");
}

} // namespace
