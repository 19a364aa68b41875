// Hostile files opened through the real window: each ends in one error box,
// and the window goes on to open a good story as if nothing had happened.
#include "UiTestSupport.h"
#include "qt/BitmapCanvas.h"

#include <sys/stat.h>

namespace {

std::string GoodStory() {
    return Crlf({"QKN V4,0", "<TITLE>", "Good", "<BODY>", "$$Start", "Hello", "<END>"});
}

class HostileWindowTest : public UiTest {
protected:
    // Opens the file through the menu; returns the texts of the error boxes
    // it raised.
    std::vector<QString> OpenErrors(const std::string& path) {
        const std::size_t before = Recorder.Errors().size();
        OpenThroughMenu(path);
        std::vector<QString> errors = Recorder.Errors();
        errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(before));
        return errors;
    }
    void ExpectGoodStoryOpens() {
        Form->V4->trigger();
        EXPECT_TRUE(OpenErrors(Write("good.qkn", GoodStory())).empty());
        ASSERT_TRUE(Form->CurrentFile());
        EXPECT_EQ(Marker(), "Start");
        EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Good");
    }
};

TEST_F(HostileWindowTest, BadFilesShowOneErrorAndTheWindowGoesOn) {
    ASSERT_EQ(::mkfifo((Dir.Path() + "/pipe.qkn").c_str(), 0600), 0);
    const std::string picture = Dir.Path() + "/huge.bmp";
    std::filesystem::copy_file(std::string(QKN_FIXTURES_DIR) + "/pictures/huge-header.bmp",
                               picture);
    const struct {
        std::string Path;
        const char* Message;
    } cases[] = {
        {Dir.Path(), "is not a regular file"},
        {Dir.Path() + "/pipe.qkn", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {Write("empty.qkn", ""), "the file is empty or holds only comment lines"},
        {Write("noise.qkn", std::string("\x01\xFF\0\x1A\r\n<<>>", 10)), "Invalid File Type!"},
        {Write("nomarker.qkn", Crlf({"QKN", "<BODY>", "text"})), "List index out of bounds"},
        {Write("picture.qkn",
               Crlf({"QKN V4,0", "<BODY>", "$$A", "\xA7IMAGE <huge.bmp> [0/0]", "<END>"})),
         "is too large (100000 x 100000 pixels"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const std::vector<QString> errors = OpenErrors(c.Path);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.Message))) << errors[0].toStdString();
        ExpectGoodStoryOpens();
    }
}

// A version 3.0 story whose choice opens the story itself: every press opens
// it anew, one level deep, and the window stays usable.
TEST_F(HostileWindowTest, StoryLinkingToItselfReopens) {
    const std::string self =
        Write("self.qkn", Crlf({"QKN V3,0", "<TITLE>", "Self", "<BODY>", "$$Start", "Page one",
                                "\xA7SELECT Again?", "\xA7POS Again ?= %%OPEN <SELF.QKN> . #a",
                                "\xA7POS On ?= Two #o", "\xA7&", "$$Two", "Page two", "<END>"}));
    Start();
    Form->V3->trigger();
    OpenThroughMenu(self);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(Form.get(), Qt::Key_O);
        ASSERT_EQ(Marker(), "Two");
        QTest::keyClick(Form.get(), Qt::Key_A); // nothing to choose on page two
        ASSERT_EQ(Marker(), "Two");
        Form->Begin1->trigger();
        QTest::keyClick(Form.get(), Qt::Key_A);
        ASSERT_TRUE(Form->CurrentFile());
        ASSERT_EQ(Marker(), "Start");
    }
    EXPECT_TRUE(Recorder.Errors().empty());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Self");
    ExpectGoodStoryOpens();
}

// A page far taller and wider than any bitmap may be: the window sizes its
// image to the page, but the bitmap behind it stays within the canvas limits.
TEST_F(HostileWindowTest, HugePageKeepsTheBitmapWithinLimits) {
    std::string story = "QKN\r\n<FONT>\r\n";
    for (int i = 0; i < 6; ++i)
        story += "Arial/-1500//FFFFFF\r\n";
    story += "<BODY>\r\n$$Start\r\n" + std::string(100000, 'W') + "\r\n";
    for (int i = 0; i < 20000; ++i)
        story += "line\r\n";
    Start();
    EXPECT_TRUE(OpenErrors(Write("huge.qkn", story)).empty());
    const TBitmapCanvas& canvas = Form->Image1->Canvas();
    EXPECT_LE(canvas.Width(), TBitmapCanvas::MaxSide);
    EXPECT_LE(canvas.Height(), TBitmapCanvas::MaxSide);
    EXPECT_LE(static_cast<long long>(canvas.DeviceWidth()) * canvas.DeviceHeight(),
              TBitmapCanvas::MaxPixels);
    ExpectGoodStoryOpens();
}

} // namespace
