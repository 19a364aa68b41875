// Big story files: the loader sizes its buffers from the file, and a text of
// many short or empty lines needs more room than that first guess.
#include "StoryText.h"
#include "document/Lines.h"

#include "platform/SysUtils.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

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

TEST(LinesBig, LinesLongerThanALengthEntryKeepTheirLength) {
    // Around the length a line's entry holds itself: the longer ones are kept
    // aside, among short lines whose entries must stay as they were, in runs
    // of lines with none, one or many long ones.
    std::vector<std::size_t> lengths = {254, 3, 255, 0, 256, 1, 200000, 65536};
    for (int i = 0; i < 300; ++i)
        lengths.push_back(i < 100 ? static_cast<std::size_t>(i % 7) : 250 + i % 10);
    std::string bytes;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        starts.push_back(bytes.size());
        bytes += std::string(lengths[i], static_cast<char>('a' + i % 26)) + "\r\n";
    }
    const TLines lines = TLines::FromBytes(bytes);
    int i = 0;
    for (std::size_t k = 0; k < lengths.size(); ++k, ++i) {
        ASSERT_LT(i, lines.Count());
        EXPECT_EQ(lines[i], std::string(lengths[k], static_cast<char>('a' + k % 26))) << k;
        EXPECT_EQ(lines.Offset(i), starts[k]) << k;
        EXPECT_EQ(lines.LineAt(starts[k] + lengths[k]), i) << k;
        i += lengths[k] == 0; // the blank that stands for its second half
    }
    EXPECT_EQ(i, lines.Count());
}

TEST(LinesBig, LimitsFollowTheMachinesMemory) {
    constexpr std::uint64_t GiB = 1ULL << 30;
    // Plenty of memory: the fixed limits, which keep offsets and line
    // numbers in range.
    const TLineLimits big = TLineLimits::ForMemory(64 * GiB);
    EXPECT_EQ(big.FileBytes, TLines::MaxFileSize);
    EXPECT_EQ(big.MaxLinesFor(TLines::MaxFileSize), TLines::MaxLines);
    static_assert(TLines::MaxFileSize >= 2 * GiB && TLines::MaxFileSize < (1ULL << 32));
    static_assert(TLines::MaxLines + 2 < static_cast<std::size_t>(INT_MAX));
    // Little memory: the file and its lines fit what there is.
    const TLineLimits small = TLineLimits::ForMemory(GiB);
    EXPECT_LT(small.FileBytes, GiB);
    EXPECT_EQ(small.MaxLinesFor(small.FileBytes), 0u);
    EXPECT_EQ(small.MaxLinesFor(0), small.MemoryBytes / TLines::BytesPerLine);
    const TLineLimits here = TLineLimits::ForThisMachine();
    EXPECT_GT(here.FileBytes, 0u);
    EXPECT_LE(here.FileBytes, TLines::MaxFileSize);
}

TEST(LinesBig, WhatStaysTooLargeIsRefused) {
    TTempDir dir;
    const std::string path = dir.Write("s.qkn", "QKN\r\n0123456789");
    const std::string emptyLines(400, '\n'); // 800 entries
    const TLineLimits tight{15, 15 + 100 * TLines::BytesPerLine};
    EXPECT_EQ(TLines::LoadFromFile(path, tight).Count(), 2);
    EXPECT_EQ(TLines::FromBytes(std::string(15, 'x'), tight).Count(), 1);
    const struct {
        const char* what;
        std::function<void()> load;
        std::string message;
    } cases[] = {
        {"file",
         [&] {
             TLines::LoadFromFile(path, {14, 1000});
         },
         "Cannot read file \"" + path + "\". The file is too large"},
        {"bytes", [&] { TLines::FromBytes(std::string(16, 'x'), tight); },
         "The story is too large"},
        {"lines",
         [&] {
             TLines::FromBytes(emptyLines, {400, 400 + 100 * TLines::BytesPerLine});
         },
         "The story has too many lines (more than 100)"},
        {"no memory left",
         [&] {
             TLines::FromBytes(emptyLines, {400, 400});
         },
         "The story has too many lines (more than 0)"},
    };
    for (const auto& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << c.what;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
            EXPECT_EQ(e.Kind(), TErrorKind::TooLarge) << c.what;
        }
    }
}

TEST(LinesBig, EmptyLinesAcrossRunsOfLines) {
    // Lines are indexed in runs of 64: the blank that stands for an empty
    // line's second half may open a run, or close one, after short or long
    // lines.
    for (const std::size_t before : {62, 63, 64, 127}) {
        for (const std::size_t width : {1, 70000}) {
            std::string bytes;
            for (std::size_t i = 0; i < before; ++i)
                bytes += std::string(width, 'x') + "\r\n";
            bytes += "\r\nafter\r\n";
            const TLines lines = TLines::FromBytes(bytes);
            const int empty = static_cast<int>(before);
            ASSERT_EQ(lines.Count(), empty + 3) << before << " " << width;
            EXPECT_EQ(lines[empty - 1], std::string(width, 'x'));
            EXPECT_EQ(lines[empty], "");
            EXPECT_EQ(lines[empty + 1], " ");
            EXPECT_EQ(lines[empty + 2], "after");
            EXPECT_EQ(lines.Offset(empty + 2), bytes.size() - 7);
            EXPECT_EQ(lines.StartOf(static_cast<std::size_t>(empty) + 1), lines.Offset(empty));
        }
    }
}
