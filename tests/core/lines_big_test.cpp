// Big story files: the loader sizes its buffers from the file, and a text of
// many short or empty lines needs more room than that first guess.
#include "StoryText.h"
#include "document/Lines.h"

#include <gtest/gtest.h>

TEST(LinesBig, ManyShortAndEmptyLinesFromDiskAreAllKept) {
    // 13 bytes give four lines: "ab", the two halves of an empty line, "c";
    // the comment takes no line. Half a million times: 6.5 MB, 2 million lines.
    const std::string pattern = "ab\r\n\r\n//x\r\nc\r";
    constexpr int Repeats = 500'000;
    std::string bytes;
    bytes.reserve(pattern.size() * Repeats + 4);
    for (int i = 0; i < Repeats; ++i)
        bytes += pattern;
    bytes += "end";
    TTempDir dir;
    const TLines lines = TLines::LoadFromFile(dir.Write("big.qkn", bytes));

    ASSERT_EQ(lines.Count(), 4 * Repeats + 1);
    const std::string_view expected[] = {"ab", "", " ", "c"};
    int wrong = 0;
    for (int i = 0; i < 4 * Repeats; ++i)
        wrong += lines[i] != expected[i % 4];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lines[4 * Repeats], "end");
}
