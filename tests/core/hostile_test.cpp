// Files from strangers: whatever is given as a story or named as a picture,
// the viewer ends with a clear message or a working document, never with a
// crash, a hang or an exhausted memory.

#include "RecordingCanvas.h"
#include "StoryText.h"
#include "document/PathResolver.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>
#include <ostream>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

// The message of the exception a load raises, or "" when it loads.
std::string LoadError(int version, const std::string& path) {
    try {
        CreateQKNFile(version, nullptr, path);
        return "";
    } catch (const Exception& e) {
        return e.Message().empty() ? "(empty message)" : e.Message();
    }
}

std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    // Without "QKN" the identification line is refused.
    for (std::size_t p; (p = bytes.find("QKN")) != std::string::npos;)
        bytes[p] = 'q';
    return bytes;
}

struct TBadStory {
    const char* Name;
    // Makes the file (or whatever it is) in the folder and returns its path.
    std::function<std::string(const TTempDir&)> Make;
    const char* Message; // a part of the message every version class gives
};

// Test names and failure messages show the case by its name.
void PrintTo(const TBadStory& c, std::ostream* os) {
    *os << c.Name;
}

const TBadStory kBadStories[] = {
    {"directory", [](const TTempDir& d) { return d.Path(); }, "is not a regular file"},
    {"fifo",
     [](const TTempDir& d) {
         const std::string p = d.Path() + "/pipe.qkn";
         EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
         return p;
     },
     "is not a regular file"},
    {"character device", [](const TTempDir&) { return "/dev/zero"s; }, "is not a regular file"},
    {"link to a device",
     [](const TTempDir& d) {
         const std::string p = d.Path() + "/zero.qkn";
         fs::create_symlink("/dev/zero", p);
         return p;
     },
     "is not a regular file"},
    {"missing file", [](const TTempDir& d) { return d.Path() + "/none.qkn"; },
     "No such file or directory"},
    {"empty file", [](const TTempDir& d) { return d.Write("empty.qkn", ""); },
     "the file is empty or holds only comment lines"},
    {"binary garbage", [](const TTempDir& d) { return d.Write("noise.qkn", Garbage(65536)); },
     "Invalid File Type!"},
    {"nothing but NUL bytes",
     [](const TTempDir& d) { return d.Write("nul.qkn", std::string(4096, '\0')); },
     "Invalid File Type!"},
    {"version beyond single precision",
     [](const TTempDir& d) {
         return d.Write("v.qkn", Crlf({"QKN V1" + std::string(60, '0') + ",0"}));
     },
     "Floating point overflow"},
    {"header cut off inside DATA",
     [](const TTempDir& d) {
         return d.Write("data.qkn", Crlf({"QKN", "<DATA>", "me", "1,0"}));
     },
     "List index out of bounds (4)"},
    {"choice block cut off by a foreign line",
     [](const TTempDir& d) {
         return d.Write("cut.qkn", Story({"$$A", "\xA7SELECT Q", "\xA7POS a ?= A #a", "tail"}));
     },
     "SELECT broken!"},
};

class BadStoryTest : public testing::TestWithParam<TBadStory> {};

TEST_P(BadStoryTest, EveryVersionRefusesWithAMessage) {
    const TTempDir dir;
    const std::string path = GetParam().Make(dir);
    for (int v = 1; v <= 4; ++v)
        EXPECT_NE(LoadError(v, path).find(GetParam().Message), std::string::npos)
            << "version " << v << ": " << LoadError(v, path);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoryTest, testing::ValuesIn(kBadStories), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(HostileStory, UnreadableFileIsRefused) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads the file whatever its permissions";
    const TTempDir dir;
    const std::string path = dir.Write("locked.qkn", Story({"$$A"}));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_NE(LoadError(4, path).find("Permission denied"), std::string::npos);
}

TEST(HostileStory, NulBytesAreTextLikeAnyOther) {
    const std::string a0b("A\0B", 3);
    const std::string story = Story({"$$" + a0b, "te\0xt \"sp\0\" (c\0)"s, "\xA7SELECT Q\0"s,
                                     "\xA7POS go\0 ?= "s + a0b + " #g", "\xA7&", "$$A"});
    TRecordingCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(story));
    ASSERT_EQ(doc->MarkerCount(), 2);
    EXPECT_EQ(doc->MarkerName(0), a0b);
    EXPECT_EQ(doc->FindMarker(a0b), 0);
    EXPECT_EQ(doc->FindMarker("A"), 1);
    doc->DrawPage();
    std::string drawn;
    for (const std::string& t : canvas.VisibleTexts())
        drawn += t;
    EXPECT_NE(drawn.find("sp\0\""s), std::string::npos);
    doc->GotoMarker("A");
    ASSERT_EQ(doc->CurrentMarker(), 1);
    EXPECT_FALSE(doc->SelectByKey('G')); // the block belongs to the first page
    doc->GotoMarker(a0b);
    EXPECT_TRUE(doc->SelectByKey('G'));
    EXPECT_EQ(doc->CurrentMarker(), 0);
}

TEST(HostileStory, FiftyMegabyteLineLoadsFromDiskAndMeasures) {
    const std::size_t big = 50u << 20;
    const TTempDir dir;
    const std::string path = dir.Write("long.qkn", Story({"$$A", std::string(big, 'x'), "<END>"}));
    TRecordingCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, path);
    ASSERT_EQ(doc->Lines().Count(), 5);
    EXPECT_EQ(doc->Lines()[3].size(), big);
    doc->SetPageTextBudget(1LL << 40); // the page's budget is not what this is about
    canvas.Font = doc->TextFont();
    EXPECT_EQ(doc->PageWidth(), canvas.TextWidth(doc->Lines()[3]));
    doc->DrawPage();
    ASSERT_EQ(canvas.Texts.size(), 1u);
    EXPECT_EQ(canvas.Texts[0].Text.size(), big);
}

// A million pages, half of them sharing one name: loading, finding by name
// and choosing by key all work on the last page as on the first.
TEST(HostileStory, AMillionMarkers) {
    constexpr int n = 1000000;
    std::string story = "QKN\r\n<BODY>\r\n";
    story.reserve(static_cast<std::size_t>(n) * 12);
    for (int i = 0; i < n; ++i)
        story += i % 2 && i != n - 1 ? "$$Same\r\n" : "$$M" + std::to_string(i) + "\r\n";
    story += "\xA7SELECT Back?\r\n\xA7POS to the start ?= M0 #b\r\n\xA7&\r\n";
    auto doc = CreateQKNFile(4, nullptr, TLines::FromBytes(std::move(story)));
    ASSERT_EQ(doc->MarkerCount(), n);
    EXPECT_EQ(doc->FindMarker("Same"), 1);
    EXPECT_EQ(doc->FindMarker("M999998"), n - 2);
    EXPECT_EQ(doc->FindMarker("M999997"), -1);
    EXPECT_EQ(doc->Markers().back().PageLineCount, 3);
    EXPECT_FALSE(doc->SelectByKey('B')); // the first page has no choices
    doc->GotoMarker("M999999");
    ASSERT_EQ(doc->CurrentMarker(), n - 1);
    EXPECT_TRUE(doc->SelectByKey('B'));
    EXPECT_EQ(doc->CurrentMarker(), 0);
}

TEST(HostileStory, ThreeHundredQuotesDrawEveryPiece) {
    for (const int quotes : {300, 301}) {
        std::string line;
        // Appended piecewise: "w" + a temporary string warns in GCC 12 at -O3.
        for (int i = 0; i < quotes; ++i) {
            line += 'w';
            line += std::to_string(i);
            line += '"';
        }
        TRecordingCanvas canvas;
        auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(Story({"$$A", line, "after"})));
        doc->DrawPage();
        std::string drawn;
        int pieces = 0;
        for (const auto& t : canvas.Texts) {
            if (t.Text != "after") {
                drawn += t.Text;
                ++pieces;
            }
        }
        EXPECT_EQ(pieces, quotes + 1) << quotes;
        // Speech pieces carry their quotes, so the line comes back whole with
        // each inner quote twice: once closing one piece, once opening the next.
        std::string unquoted, expected;
        for (char c : drawn)
            if (c != '"')
                unquoted += c;
        for (char c : line)
            if (c != '"')
                expected += c;
        EXPECT_EQ(unquoted, expected) << quotes;
        // An odd count leaves the speech running into the next line.
        EXPECT_EQ(doc->TextMode(), quotes % 2 ? tmSpeech : tmNarration) << quotes;
    }
}

TEST(HostileStory, FileEndingInsideAChoiceBlock) {
    struct Case {
        std::string Tail;
        int Choices;
    };
    const Case cases[] = {
        {"\xA7SELECT Where?\r\n\xA7POS back ?= A #b\r\n\xA7POS stay ?= . #s", 2},
        {"\xA7SELECT Where?\r\n\xA7POS back ?= A #b\r\n", 1},
        {"\xA7SELECT Where?", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tail);
        TRecordingCanvas canvas;
        auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(Story({"$$A", "text"}) + c.Tail));
        ASSERT_EQ(doc->Switches().size(), 1u);
        EXPECT_EQ(doc->Switches()[0]->ChoiceCount(), c.Choices);
        doc->DrawPage();
        EXPECT_GT(doc->PageHeight(), 10);
        EXPECT_EQ(doc->SelectByKey('B'), c.Choices > 0);
    }
}

// Pictures named by image lines of a story in a folder of its own.
class HostilePictureTest : public testing::Test {
protected:
    TTempDir Dir;

    std::string Copy(const std::string& fixture, const std::string& as) {
        const std::string to = Dir.Path() + "/" + as;
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(std::string(QKN_FIXTURES_DIR) + "/pictures/" + fixture, to);
        return to;
    }
    // Draws the page of a version 4.0 story at `storyName` whose one image
    // line names `picture`; returns the error message, "" when it drew.
    std::string DrawImage(const std::string& picture, const std::string& storyName = "s.qkn",
                          TRecordingCanvas* out = nullptr) {
        const std::string story =
            "QKN V4,0\r\n<BODY>\r\n$$A\r\n\xA7IMAGE <" + picture + "> [1/2] $FFFFFF\r\n<END>\r\n";
        fs::create_directories(fs::path(Dir.Path() + "/" + storyName).parent_path());
        const std::string path = Dir.Write(storyName, story);
        TRecordingCanvas canvas;
        try {
            auto doc = CreateQKNFile(4, &canvas, path);
            doc->DrawPage();
        } catch (const Exception& e) {
            return e.Message();
        }
        if (out)
            *out = canvas;
        return "";
    }
};

// A run-length BMP of 16384 x 4096 pixels whose data ends at once: 1 KB
// that would decode to a quarter of a gigabyte.
std::string RleBomb() {
    auto le = [](std::uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const std::uint32_t offset = 14 + 40 + 1024;
    std::string bmp = "BM" + le(offset + 2, 4) + le(0, 4) + le(offset, 4);
    bmp += le(40, 4) + le(16384, 4) + le(4096, 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(2, 4) +
           le(2835, 4) + le(2835, 4) + le(256, 4) + le(0, 4);
    bmp += std::string(1024, '\0') + std::string("\0\1", 2); // palette, end of bitmap
    return bmp;
}

TEST_F(HostilePictureTest, BrokenPicturesGiveClearMessages) {
    Dir.Write("bomb.bmp", RleBomb());
    Copy("corrupt.bmp", "corrupt.bmp");
    Copy("truncated.bmp", "truncated.bmp");
    Copy("huge-header.bmp", "huge.bmp");
    Copy("not-a-picture.bmp", "text.bmp");
    ASSERT_EQ(::mkfifo((Dir.Path() + "/pipe.bmp").c_str(), 0600), 0);
    fs::create_directory(Dir.Path() + "/folder.bmp");
    const struct {
        std::string Picture, Message;
    } cases[] = {
        {"corrupt.bmp", "Cannot read picture file"},
        {"truncated.bmp", "is truncated"},
        {"huge.bmp", "is too large (100000 x 100000 pixels"},
        {"text.bmp", "is not a BMP, PNG, JPEG or GIF picture"},
        {"bomb.bmp", "is too large for its size (16384 x 4096 pixels in 1080 bytes)"},
        {"pipe.bmp", "QKN-Image Import: Cannot find Image (pipe.bmp)!"},
        {"folder.bmp", "QKN-Image Import: Cannot find Image (folder.bmp)!"},
        {"/dev/zero", "QKN-Image Import: Cannot find Image (/dev/zero)!"},
        // A regular file whose read never ends (for root): refused, not waited on.
        {"/proc/kmsg", "/proc/kmsg"},
    };
    for (const auto& c : cases) {
        const std::string message = DrawImage(c.Picture);
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.Picture << ": " << message;
    }
}

// Blanks, Windows-1252 letters (UTF-8 on disk) and ".." in the names of the
// story and of its pictures.
TEST_F(HostilePictureTest, AwkwardNamesResolve) {
    const struct {
        std::string Story, Picture, OnDisk;
    } cases[] = {
        {"my stories/a b.qkn", "pic ture.bmp", "my stories/pic ture.bmp"},
        {"caf\xC3\xA9/st\xC3\xB6ry.qkn", "\xC4pfel.bmp", "caf\xC3\xA9/\xC3\x84pfel.bmp"},
        {"one/two/s.qkn", "..\\..\\pics\\Up.BMP", "pics/up.bmp"},
        {"one/../three/s.qkn", "../pics/x y.bmp", "pics/x y.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Story);
        Copy("tiny.bmp", c.OnDisk);
        TRecordingCanvas canvas;
        EXPECT_EQ(DrawImage(c.Picture, c.Story, &canvas), "");
        ASSERT_EQ(canvas.Draws.size(), 1u);
        EXPECT_EQ(canvas.Draws[0].X, 1);
        EXPECT_EQ(canvas.Draws[0].Width, 3);
        fs::remove_all(Dir.Path() + "/pics");
    }
}

} // namespace
