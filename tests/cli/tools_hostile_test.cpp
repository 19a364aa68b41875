// Stories built to make the author tools do a lot of work or print a lot: each
// tool must end normally, and the check must stay a report a person can read.
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <functional>

namespace {

std::string Repeat(const std::string& line, int times) {
    std::string s;
    // The cast comes before the multiplication, so the product is computed in size_t. A negative
    // count would turn into a huge size here.
    s.reserve(line.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

// Calls line with 0 to times - 1, for stories whose lines must differ from one another.
std::string Numbered(const std::function<std::string(int)>& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line(i);
    return s;
}

} // namespace

TEST(ToolsHostile, EveryToolEndsAndTheCheckStaysInProportion) {
    // An empty Story supplies the opening lines, so most cases append only raw body bytes; those
    // that need another header or a font section spell out their own.
    const std::string head = Story({});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"many markers of one name", head + Repeat("$$\r\n", 200000)},
        {"one block of broken choices on one key", head + "$$A\r\n\xA7SELECT ?\r\n" +
                                                       Repeat("\xA7POS x ?= Gone #x\r\n", 50000) +
                                                       "\xA7&\r\n"},
        {"broken blocks one after another",
         head + "$$A\r\n" + Repeat("\xA7SELECT ?\r\nnot a choice\r\n", 50000)},
        {"control bytes, lone CRs and the end mark",
         head + "$$A\r" + std::string("\0\x01\x7F\r\r\n\x1A$$B\r\n", 11)},
        {"lone line feeds in a CR file", head + "$$A\r\n" + Repeat("x\n", 50000) + "\r\n"},
        {"a line of 4 MB with open speech",
         head + "$$A\r\n" + std::string(4'000'000, '"') + "(\r\n"},
        {"long marker names and near misses",
         head + "$$" + std::string(100000, 'a') + "\r\n\xA7SELECT ?\r\n" +
             Numbered(
                 [](int i) {
                     // The thirty targets share a prefix of 100000 characters and differ only in
                     // the digits at the end, so comparing two of them from the front means
                     // reading through the whole prefix.
                     return "\xA7POS x ?= " + std::string(100000, 'b') + std::to_string(i) +
                            " #x\r\n";
                 },
                 30) +
             "\xA7&\r\n"},
        {"missing pictures",
         "QKN V4,0\r\n<BODY>\r\n$$A\r\n" + Repeat("\xA7IMAGE <nowhere.bmp> [1/1]\r\n", 20000)},
        {"missing linked stories", head + "$$A\r\n\xA7SELECT ?\r\n" +
                                       Numbered(
                                           [](int i) {
                                               // The names run from gone0.qkn to gone4999.qkn, so
                                               // the answer for one missing file cannot serve for
                                               // the next.
                                               return "\xA7POS x ?= %%OPEN <gone" +
                                                      std::to_string(i) + ".qkn> . #x\r\n";
                                           },
                                           5000) +
                                       "\xA7&\r\n"},
        {"user fonts that do not parse", "QKN\r\n<UFONT>\r\n" + Repeat("nonsense\r\n", 50000)},
        {"tags everywhere", head + Repeat("<x>\r\n$$<y>\r\n", 50000)},
        {"saved as UTF-8", head + Repeat("$$A\r\n\xC2\xA7SELECT ?\r\n", 20000)},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites h.qkn, and the three modes then read the same bytes.
        const std::string file = dir.Write("h.qkn", c.bytes);
        for (const char* mode : {"--check", "--graph", "--dump"}) {
            SCOPED_TRACE(mode);
            const TRunResult r = RunViewer({mode, file});
            // Code 1 is a normal end too, since these stories may be reported as faulty; a crash
            // or a usage error, code 2, is not accepted.
            EXPECT_TRUE(r.ExitCode == 0 || r.ExitCode == 1) << r.ExitCode << r.Err;
            EXPECT_LE(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err.substr(0, 500);
            if (std::string(mode) == "--check") {
                // Every finding has its line, so the report grows with the
                // story, but never faster than a few lines per story line.
                const auto storyLines = std::count(c.bytes.begin(), c.bytes.end(), '\r') +
                                        std::count(c.bytes.begin(), c.bytes.end(), '\n');
                // CR and LF are counted separately, so a CRLF line counts twice and allows six
                // report lines: 50000 of them give a limit of 300010. The 10 leaves room for fixed
                // lines when the story is very short.
                EXPECT_LT(std::count(r.Out.begin(), r.Out.end(), '\n'), 3 * storyLines + 10)
                    << r.Out.substr(0, 2000);
                // Findings quote story text in excerpts, not whole lines.
                std::istringstream out(r.Out);
                // ASSERT rather than EXPECT: the first overlong line ends the whole test, so a
                // report full of them does not flood the log.
                for (std::string line; std::getline(out, line);)
                    ASSERT_LT(line.size(), 700u) << line.substr(0, 2000);
                EXPECT_NE(r.Out.find(" file(s)\n"), std::string::npos) << r.Out.substr(0, 500);
            }
        }
    }
}
