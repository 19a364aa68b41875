/*
 * Runs the viewer with --render on stories, some written for the test and some shipped as
 * examples, and judges each run by its exit code, its standard error and the picture it leaves.
 * Each test keeps its stories and pictures in a temporary folder of its own, so no test sees
 * another's output. Successful runs are loaded back as images and checked for size or for drawn
 * pixels, not compared with a stored picture. Failing runs must give the expected reason, and the
 * error table also checks that no picture appears.
 */
#include "RunViewer.h"
#include "StoryText.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::string Examples = QKN_EXAMPLES_DIR;

// Counts pixels that are not black: something was drawn.
int InkPixels(const QImage& image) {
    // The mask drops the alpha byte, so opaque black, 0xFF000000, counts as no ink. An image that
    // failed to load has width and height 0 and gives 0, so the callers' minimum counts fail on it
    // too.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}

} // namespace

TEST(Render, DrawsTheFirstPageOfTheExample) {
    TTempDir dir;
    const std::string out = dir.Path() + "/page.png";
    const TRunResult r = RunViewer({"--render", "-o", out, Examples + "/forest.qkn"});
    // Asserted rather than expected, here and for the null check below: without a loaded image the
    // size and pixel checks would mean nothing.
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 684); // the view's size: the page fits
    EXPECT_EQ(image.height(), 422);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u); // black page
    EXPECT_GT(InkPixels(image), 500);
}

TEST(Render, EveryVersionClassRendersAndPagesCanBeChosen) {
    TTempDir dir;
    // One story serves all the runs below. Its header says V1,0, while --format-version names the
    // version for each run. The line on page A mixes plain text, quoted speech and a parenthesis.
    const std::string story = dir.Write(
        "s.qkn",
        Crlf({"QKN V1,0", "<FONT>", "Arial/12//FFFFFF", "Arial/18/B/00FFFF", "Arial/12/I/FFFF00",
              "Arial/12//00FF00", "Arial/12/B/FF00FF", "Arial/10/I/C0C0C0", "<BODY>", "$$A",
              "Narration \"speech\" (comment).", "$$B", "\xA7TITLE Second page"}));
    // Each version writes a file of its own, so a picture left by an earlier run cannot pass for
    // that of a later one.
    for (const char* v : {"1", "2", "3", "4"}) {
        const std::string out = dir.Path() + "/v" + v + ".png";
        const TRunResult r = RunViewer({"--render", "--format-version", v, "-o", out, story});
        ASSERT_EQ(r.ExitCode, 0) << v << r.Err;
        EXPECT_GT(InkPixels(QImage(QString::fromStdString(out))), 100) << v;
    }
    const std::string b = dir.Path() + "/b.png";
    // Only the exit code is checked here: page B must be found and drawn, whatever it looks like.
    ASSERT_EQ(RunViewer({"--render", "--page", "B", "-o", b, story}).ExitCode, 0);
    const std::string bySize = dir.Path() + "/size.png";
    ASSERT_EQ(RunViewer({"--render", "--size", "300x200", "-o", bySize, story}).ExitCode, 0);
    EXPECT_EQ(QImage(QString::fromStdString(bySize)).size(), QSize(300, 200));
}

TEST(Render, GrowsTheBitmapToATallPage) {
    TTempDir dir;
    std::string body = Crlf({"QKN", "<BODY>", "$$A"});
    // 200 lines pass the 844 pixels asked for below as soon as a line takes more than about 4.2
    // pixels, so the test does not hang on exact font metrics.
    for (int i = 0; i < 200; ++i)
        body += "line " + std::to_string(i) + "\r\n";
    const std::string story = dir.Write("tall.qkn", body);
    const std::string out = dir.Path() + "/tall.png";
    ASSERT_EQ(RunViewer({"--render", "-o", out, story}).ExitCode, 0);
    const QImage image(QString::fromStdString(out));
    EXPECT_EQ(image.width(), 684);
    EXPECT_GT(image.height(), 422 * 2);
}

TEST(Render, ErrorsLeaveNoOutputFile) {
    TTempDir dir;
    // All cases share this path, so a file left by one case would fail the later ones as well.
    const std::string out = dir.Path() + "/none.png";
    const std::string badImage =
        dir.Write("img.qkn", Story({"$$A", "\xA7IMAGE <missing.bmp> [1/2]", "<END>"}));
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"--render", "-o", out, badImage},
         1,
         "img.qkn: QKN-Image Import: Cannot find Image (missing.bmp)!"},
        {{"--render", "-o", out, dir.Write("nomarker.qkn", Story({"text"}))}, 1, "nomarker.qkn: "},
        {{"--render", "--page", "Nowhere", "-o", out, Examples + "/forest.qkn"}, 1, "Nowhere"},
        {{"--render", Examples + "/forest.qkn"}, 2, "-o"},
        {{"--render", "--size", "0x5", "-o", out, Examples + "/forest.qkn"}, 2, "--size"},
    };
    // Exit code 1 stands for a story or page that cannot be drawn, 2 for a command line that is
    // wrong in itself: no -o, or a width of 0. The err text may stand anywhere in standard error.
    for (const auto& c : cases) {
        const TRunResult r = RunViewer(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err;
        EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// The keys draw every page on the way, as the window does: a page entered in
// the state the last drawing left fails as it fails in the window.
TEST(Render, KeysDrawEveryPageOnTheWay) {
    TTempDir dir;
    // The number in the speech is above 2147483647, the largest 32-bit signed integer, and must be
    // refused only when the page is entered after another drawing. Page Start holds three quote
    // marks and page A holds one, so in both cases an odd number has been drawn before the speech
    // comes up through the key.
    const std::string ufont = Crlf({"QKN V4,0", "<UFONT>", "Courier New/12//000080", "<BODY>"});
    const std::string speech = "\"\xA7$99999999999\" she shouts.";
    const struct {
        const char* Name;
        std::string Body;
        const char* Key;
    } cases[] = {
        {"same",
         Crlf({"$$Start", speech, "An odd quote \" here.", "\xA7SELECT Where?",
               "\xA7POS Stay ?= Start #s", "\xA7&", "<END>"}),
         "s"},
        {"reverse",
         Crlf({"$$A", "An odd quote \" here.", "\xA7SELECT Where?", "\xA7POS On ?= B #g", "\xA7&",
               "$$B", speech, "<END>"}),
         "g"},
    };
    for (const auto& c : cases) {
        const std::string story = dir.Write(std::string(c.Name) + ".qkn", ufont + c.Body);
        const std::string out = dir.Path() + "/" + c.Name + ".png";
        // The first page alone must succeed. This shows that the failure below comes from the page
        // the key leads to, not from the story as such.
        EXPECT_EQ(RunViewer({"--render", "-o", out, story}).ExitCode, 0) << c.Name;
        // The same story with one key: s enters Start again, g goes from A to B. The output gets
        // its own name, such as same.png2, apart from the picture drawn above.
        const TRunResult r = RunViewer({"--render", "--keys", c.Key, "-o", out + "2", story});
        EXPECT_EQ(r.ExitCode, 1) << c.Name;
        EXPECT_EQ(r.Err, "qkn-viewer: " + story + ": '99999999999' is not a valid integer value\n")
            << c.Name;
    }
}
