#include "lsp/EditorText.h"

#include "StoryFixture.h"
#include "document/Lines.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorText, KeepsOneBytePerCharacterAndRemembersWhatTheCodePageLacks) {
    // "é" and "€" are in Windows-1252; "→" (U+2192) and "😀" (U+1F600) are not.
    const TEditorText text("\xC3\xA9\xE2\x82\xAC \xE2\x86\x92 \xF0\x9F\x98\x80");
    EXPECT_EQ(text.Bytes(), "\xE9\x80 ? ?");
    ASSERT_EQ(text.Unmappable().size(), 2u);
    EXPECT_EQ(text.Unmappable()[0].Offset, 3u);
    EXPECT_EQ(text.Unmappable()[0].Code, U'\u2192');
    EXPECT_EQ(text.Unmappable()[1].Offset, 5u);
    EXPECT_EQ(text.Unmappable()[1].Code, U'\U0001F600');
}

TEST(EditorText, ReadsLongAsciiRunsAndWhatStandsBetweenThem) {
    // Runs longer and shorter than a machine word, with a character of the
    // code page and one it lacks on either side of a word's edge.
    const std::string ascii(13, 'a');
    const TEditorText text(ascii + "\xC3\xA9" + ascii + "bcd\xE2\x86\x92" + "xyz");
    EXPECT_EQ(text.Bytes(), ascii + "\xE9" + ascii + "bcd?xyz");
    ASSERT_EQ(text.Unmappable().size(), 1u);
    EXPECT_EQ(text.Unmappable()[0].Offset, 30u);
    EXPECT_EQ(text.Unmappable()[0].Code, U'\u2192');
}

TEST(EditorText, AnEditMovesTheRememberedPlacesAfterIt) {
    TEditorText text("a\xE2\x86\x92 b \xE2\x86\x92");
    text.Replace({0, 1}, "xyz");          // one byte becomes three
    text.Replace({5, 6}, "\xE2\x86\x90"); // b becomes another arrow
    EXPECT_EQ(text.Bytes(), "xyz? ? ?");
    ASSERT_EQ(text.Unmappable().size(), 3u);
    EXPECT_EQ(text.Unmappable()[0].Offset, 3u);
    EXPECT_EQ(text.Unmappable()[1].Offset, 5u);
    EXPECT_EQ(text.Unmappable()[1].Code, U'\u2190');
    EXPECT_EQ(text.Unmappable()[2].Offset, 7u);
    text.Replace({2, 6}, ""); // removes two of them
    EXPECT_EQ(text.Bytes(), "xy ?");
    ASSERT_EQ(text.Unmappable().size(), 1u);
    EXPECT_EQ(text.Unmappable()[0].Offset, 3u);
}

struct TPlaceCase {
    const char* Name;
    TPositionEncoding Encoding;
    TEditorPosition Position;
    std::size_t Offset;
};

class Places : public testing::TestWithParam<TPlaceCase> {};

// Line 2 (0-based 1) is "é😀x": é takes one UTF-16 unit and two UTF-8
// bytes, the emoji two units and four bytes.
TEST_P(Places, CountUnitsAsTheEditorAsks) {
    const TEditorText text("ab\r\n\xC3\xA9\xF0\x9F\x98\x80x\rlast\nz");
    const TEditorLines lines(text.Bytes());
    const TPlaces places(text.Bytes(), lines, text.Unmappable(), GetParam().Encoding);
    EXPECT_EQ(places.OffsetOf(GetParam().Position), GetParam().Offset);
    const TEditorPosition back = places.PositionOf(GetParam().Offset);
    const TEditorPosition p = GetParam().Position;
    // A place past the line's end comes back as the end.
    EXPECT_EQ(back.Line, std::min(p.Line, lines.Count() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    EditorText, Places,
    testing::Values(TPlaceCase{"Utf16LineStart", TPositionEncoding::Utf16, {1, 0}, 4},
                    TPlaceCase{"Utf16AfterEmoji", TPositionEncoding::Utf16, {1, 3}, 6},
                    TPlaceCase{"Utf8AfterAcute", TPositionEncoding::Utf8, {1, 2}, 5},
                    TPlaceCase{"Utf8AfterEmoji", TPositionEncoding::Utf8, {1, 6}, 6},
                    TPlaceCase{"PastLineEnd", TPositionEncoding::Utf16, {0, 40}, 2},
                    TPlaceCase{"AfterLoneCarriageReturn", TPositionEncoding::Utf16, {2, 1}, 9},
                    TPlaceCase{"LastLine", TPositionEncoding::Utf8, {3, 1}, 14}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EditorText, PositionsComeBackAsTheyWent) {
    const TEditorText text("ab\r\n\xC3\xA9\xF0\x9F\x98\x80x\rlast\nz");
    const TEditorLines lines(text.Bytes());
    for (const TPositionEncoding e : {TPositionEncoding::Utf16, TPositionEncoding::Utf8}) {
        const TPlaces places(text.Bytes(), lines, text.Unmappable(), e);
        for (std::size_t offset : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 13u, 14u}) {
            const TEditorPosition p = places.PositionOf(offset);
            EXPECT_EQ(places.OffsetOf(p), offset) << offset;
        }
    }
}

} // namespace

namespace {

TEST(EditorText, AStoryBeingCheckedKeepsItsVersionWhileTheEditorChangesIt) {
    TEditorText text("QKN V4,0\r\n$$A\r\n");
    const std::shared_ptr<const std::string> checked = text.Shared();
    // Shared as it is, without a copy, and with the blank the loader wants.
    EXPECT_EQ(text.Shared().get(), checked.get());
    EXPECT_EQ(*checked, "QKN V4,0\r\n$$A\r\n ");
    const TLines lines = TLines::FromSharedBytes(checked);
    text.Replace({12, 13}, "B");
    EXPECT_EQ(text.Bytes(), "QKN V4,0\r\n$$B\r\n");
    EXPECT_EQ(lines[1], "$$A");
    EXPECT_EQ(lines.Bytes(), "QKN V4,0\r\n$$A\r\n");
}

TEST(EditorText, SharedLinesNeedTheBlankAfterTheText) {
    EXPECT_THROW(TLines::FromSharedBytes(std::make_shared<const std::string>("QKN\r\n")),
                 EInOutError);
    const TLines empty =
        TLines::FromSharedBytes(std::make_shared<const std::string>("QKN\r\n\r\nx "));
    ASSERT_EQ(empty.Count(), 4);
    EXPECT_EQ(empty[2], " "); // the empty line's second entry reads the shared blank
}

} // namespace
