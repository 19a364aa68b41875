/*
 * Checks that PlaceAt finds the right word at an offset of a story's text. The tests load a story
 * into a TStoryFixture, let its At turn a needle into an offset, and compare the kind, word, span
 * and marker of the place found there. One table of places runs over the same story with CR LF and
 * with LF line ends; further tests pin down loaded line numbers, empty lines and what the reader's
 * version changes.
 */
#include "lsp/StoryPlace.h"

#include "StoryFixture.h"
#include "StoryTexts.h"

#include <gtest/gtest.h>

namespace {

struct TPlaceCase {
    const char* Needle;
    // Bytes past the start of the needle: 0 is its first character, the needle's length is the
    // place just after it.
    std::size_t Into;
    TPlaceKind Kind;
    // Both the word reported and the text its span must cover, so a case with "" also demands an
    // empty span.
    const char* Word;
    // Index of a page marker counted from 0, or -1 for none: the page's own for a PageName, the
    // page led to for a Target.
    int Marker;
};

void ExpectPlaces(const TStoryFixture& f, const std::vector<TPlaceCase>& cases) {
    for (const TPlaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.Needle) + " +" + std::to_string(c.Into));
        const TStoryPlace p = PlaceAt(f.View(), f.At(c.Needle, 0, c.Into));
        EXPECT_EQ(p.Kind, c.Kind);
        EXPECT_EQ(p.Word, c.Word);
        EXPECT_EQ(f.Of(p.Span), c.Word);
        EXPECT_EQ(p.Marker, c.Marker);
    }
}

const std::vector<TPlaceCase> kNavPlaces = {
    {"$$Start", 2, TPlaceKind::PageName, "Start", 0},
    {"$$Start", 7, TPlaceKind::PageName, "Start", 0}, // just after the name
    {"$$Start", 1, TPlaceKind::None, "", -1},
    {"Forest #f", 0, TPlaceKind::Target, "Forest", 1},
    {"Forest #f", 6, TPlaceKind::Target, "Forest", 1},
    {"#f", 1, TPlaceKind::Key, "f", -1},
    {"#!", 1, TPlaceKind::Key, "!", -1},
    {"Sky #!", 1, TPlaceKind::Target, "Sky", -1}, // a missing page
    {". #w", 0, TPlaceKind::Target, ".", -1},
    {"Enter", 1, TPlaceKind::None, "", -1},
    {"Forest #a", 2, TPlaceKind::Target, "Forest", 1}, // the first of the name
    {"tree.bmp", 3, TPlaceKind::Picture, "tree.bmp", -1},
    {"$0000FF", 2, TPlaceKind::Colour, "$0000FF", -1},
    {"000080", 1, TPlaceKind::Colour, "000080", -1},
    {"Arial/18", 0, TPlaceKind::None, "", -1},
    {"a note", 0, TPlaceKind::None, "", -1}, // comment lines are no loaded lines
};

TEST(StoryPlace, FindsTheWordsOfACrLfStory) {
    const TStoryFixture f(NavStory());
    ExpectPlaces(f, kNavPlaces);
}

// The needles hold no line ends, so one table fits both stories although the offsets differ.
TEST(StoryPlace, FindsTheSameWordsInALineFeedStory) {
    const TStoryFixture f(NavStory("\n"));
    ExpectPlaces(f, kNavPlaces);
}

TEST(StoryPlace, ADuplicatedMarkerIsItsOwnPageName) {
    const TStoryFixture f(NavStory());
    // The 1 asks for the second "$$Forest". As a page name it answers with marker 2, while a
    // target "Forest" resolves to marker 1.
    const TStoryPlace p = PlaceAt(f.View(), f.At("$$Forest", 1, 3));
    EXPECT_EQ(p.Kind, TPlaceKind::PageName);
    EXPECT_EQ(p.Marker, 2);
}

TEST(StoryPlace, NamesTheChoiceAndItsLoadedLineAfterACommentAndAnEmptyLine) {
    const TStoryFixture f(NavStory());
    const TStoryPlace p = PlaceAt(f.View(), f.At("Forest #f"));
    EXPECT_EQ(p.Block, 0);
    EXPECT_EQ(p.Choice, 0);
    // The comment takes no index, the empty line takes two.
    EXPECT_EQ(f.View().Doc.Lines()[p.Line], "\xA7POS Enter ?= Forest #f");
}

TEST(StoryPlace, AnEmptyLineAndItsBlankHoldNothing) {
    const TStoryFixture f(NavStory());
    // Two bytes in, past the first CR LF, is where the empty line starts.
    const std::size_t empty = f.At("\r\n\r\n", 0, 2);
    const int line = LoadedLineAt(f.View(), empty);
    EXPECT_EQ(f.View().Doc.Lines()[line], "");
    // The empty line is loaded as two lines, line and line + 1; the second has no text of its own
    // and gets an empty span at the same offset.
    EXPECT_EQ(LineSpan(f.View(), line + 1), (TTextSpan{empty, empty}));
    EXPECT_EQ(PlaceAt(f.View(), empty).Kind, TPlaceKind::None);
    // An offset equal to the text's size, one past the last byte, must be accepted too.
    EXPECT_EQ(PlaceAt(f.View(), f.Text().size()).Kind, TPlaceKind::None);
}

TEST(StoryPlace, AVersionThreeTargetLeavesItsDirectiveOut) {
    const TStoryFixture f(ScriptStory(), 3);
    ExpectPlaces(f, {
                        {"Hall #t", 1, TPlaceKind::Target, "Hall", 1},
                        {"other.qkn>", 2, TPlaceKind::LinkedStory, "other.qkn", -1},
                        {"%%OPEN <", 2, TPlaceKind::None, "", -1},
                        // A refused directive names no target; its key still stands.
                        {"Hall #x", 1, TPlaceKind::None, "", -1},
                        {"#x", 1, TPlaceKind::Key, "x", -1},
                    });
}

TEST(StoryPlace, AVersionTwoStoryTakesTheDirectiveAsPartOfTheTarget) {
    const TStoryFixture f(ScriptStory(), 2);
    const TStoryPlace p = PlaceAt(f.View(), f.At("Hall #t"));
    // The directive is not split off, so the whole text is taken for a page name; no page has it
    // and the marker is -1.
    EXPECT_EQ(p.Word, "%%OPEN <other.qkn> Hall");
    EXPECT_EQ(p.Marker, -1);
}

TEST(StoryPlace, AnImageLineIsTextForReadersWithoutPictures) {
    // The same needle is a Picture in kNavPlaces, whose fixtures are made without the 3.
    const TStoryFixture f(NavStory(), 3);
    EXPECT_EQ(PlaceAt(f.View(), f.At("tree.bmp")).Kind, TPlaceKind::None);
}

TEST(StoryPlace, AKeyAfterTheFirstHashOfTheText) {
    const TStoryFixture f("QKN V4,0\r\n<BODY>\r\n$$A\r\n\xA7SELECT ?\r\n"
                          "\xA7POS Door #2 ?= A #h\r\n\xA7&\r\n<END>\r\n");
    const TStoryPlace p = PlaceAt(f.View(), f.At("#2", 0, 1));
    EXPECT_EQ(p.Kind, TPlaceKind::Key);
    EXPECT_EQ(p.Word, "2");
    // The "#h" the author meant names no key: the reader takes the "2".
    EXPECT_EQ(PlaceAt(f.View(), f.At("#h", 0, 1)).Kind, TPlaceKind::None);
}

} // namespace
