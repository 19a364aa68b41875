/*
 * Feeds byte strings and files to TLines and checks how they are cut into lines. FromBytes takes
 * text from memory and LoadFromFile takes a path; All turns either result into a plain vector for
 * comparison. The kind of break is settled per text: a single carriage return is enough to keep
 * line feeds as text, and without one the line feeds end the lines. LineFeedOnly tells which way
 * was taken.
 */
#include "StoryText.h"
#include "document/Lines.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {
// The strings are copies, so the result stays valid after a temporary TLines is gone.
std::vector<std::string> All(const TLines& lines) {
    std::vector<std::string> r;
    for (int i = 0; i < lines.Count(); ++i)
        r.emplace_back(lines[i]);
    return r;
}
using V = std::vector<std::string>;
} // namespace

// An empty line yields two entries, "" and " ", so "a\n\n\n" gives five in all. A comment is
// dropped only when its slashes start the line. A carriage return behind 0x1A does not count when
// the kind of break is settled.
TEST(Lines, ByteRules) {
    const struct {
        const char* name;
        // In the literal ending in 0x1A, the "b" stands apart because the hex escape would
        // otherwise take it as a further digit.
        std::string bytes;
        V lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"cr alone", "a\rb\r", {"a", "b"}},
        {"lf stays in the text", "a\nb\r\nc", {"a\nb", "c"}},
        {"last line without break", "a\r\nb", {"a", "b"}},
        {"empty line gives two entries", "a\r\n\r\nb\r\n", {"a", "", " ", "b"}},
        {"comment lines dropped", "//x\r\na\r\n// y\r\nb//c\r\n  //d\r\n", {"a", "b//c", "  //d"}},
        {"0x1A ends the text", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}},
        {"0x1A right after a break",
         "a\r\n\x1A"
         "b",
         {"a"}},
        {"bytes kept as read",
         std::string("\xA7SELECT \x00x \t\r\n", 14),
         {std::string("\xA7SELECT \x00x \t", 12)}},
        {"nothing", "", {}},
        {"only comments", "//a\r\n//b", {}},
        {"cr lf cr", "a\r\n\r", {"a", "", " "}},
        // A file without any carriage return ends its lines at line feeds.
        {"lf only", "a\nb\n", {"a", "b"}},
        {"lf only, empty line and comment", "a\n\n//c\nb", {"a", "", " ", "b"}},
        {"lf only, two breaks in a row", "a\n\n\n", {"a", "", " ", "", " "}},
        {"one cr keeps lf as text", "a\nb\nc\r", {"a\nb\nc"}},
        {"lf only, 0x1A ends the text", "a\nb\x1A\r\nc\n", {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(All(TLines::FromBytes(c.bytes)), c.lines) << c.name;
}

// An LF-only story reads as its CR LF twin, line for line.
TEST(Lines, LineFeedOnlyStoryMatchesItsCrLfTwin) {
    const std::string crlf =
        Story({"$$Start", "", "//c", "\xA7SELECT ?", "\xA7POS a ?= B #a", "\xA7&", "$$B"});
    std::string lf;
    for (char c : crlf)
        if (c != '\r')
            lf += c;
    const TLines a = TLines::FromBytes(crlf);
    const TLines b = TLines::FromBytes(lf);
    EXPECT_EQ(All(a), All(b));
    EXPECT_FALSE(a.LineFeedOnly());
    EXPECT_TRUE(b.LineFeedOnly());
}

TEST(Lines, CheckedAccessRaisesTheListError) {
    const TLines lines = TLines::FromBytes("a\r\n");
    EXPECT_EQ(lines.Get(0), "a");
    // The closing break starts no second line, so index 1 is already past the end.
    EXPECT_THROW(lines.Get(1), EListError);
    EXPECT_THROW(lines.Get(-1), EListError);
}

TEST(Lines, NoLineLengthLimit) {
    const std::string longLine(3'000'000, 'x');
    const TLines lines = TLines::FromBytes(longLine + "\r\nend");
    ASSERT_EQ(lines.Count(), 2);
    // Comparing sizes keeps a failure message from printing three million characters.
    EXPECT_EQ(lines[0].size(), longLine.size());
}

TEST(Lines, LoadsFromFileAndRefusesWhatIsNoRegularFile) {
    TTempDir dir;
    const std::string path = dir.Write("s.qkn", "QKN\r\nx");
    EXPECT_EQ(TLines::LoadFromFile(path).Count(), 2);
    EXPECT_THROW(TLines::LoadFromFile(dir.Path()), EFOpenError);
    EXPECT_THROW(TLines::LoadFromFile(dir.Path() + "/missing.qkn"), EFOpenError);
    EXPECT_THROW(TLines::LoadFromFile("/dev/zero"), EFOpenError);
    const std::string fifo = dir.Path() + "/fifo";
    // Without the pipe, the load below would throw for a missing file and prove nothing about
    // pipes. A plain blocking open would wait here for a writer that never comes.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(TLines::LoadFromFile(fifo), EFOpenError); // and does not hang
}

// The example stories saved by a Linux editor (line feeds only) read as the
// originals, line for line, in every example.
TEST(Lines, LineFeedOnlyExamplesMatchTheOriginals) {
    for (const char* name : {"forest.qkn", "cellar.qkn"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(QKN_EXAMPLES_DIR) + "/" + name;
        TTempDir dir;
        const TLines original = TLines::LoadFromFile(path);
        // A copy of its own, so erasing the carriage returns leaves the original intact for the
        // comparison.
        std::string lf(original.Text());
        std::erase(lf, '\r');
        const TLines copy = TLines::LoadFromFile(dir.Write(name, lf));
        // Makes sure the copy really took the line feed path before the lines are compared.
        ASSERT_TRUE(copy.LineFeedOnly());
        EXPECT_EQ(All(copy), All(original));
    }
}
