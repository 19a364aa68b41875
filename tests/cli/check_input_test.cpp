// Where the check takes a story from and what it finds around it: a buffer
// piped in by an editor, an empty file, and pictures the current folder hides.
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string Tiny = std::string(QKN_FIXTURES_DIR) + "/pictures/tiny.bmp";

// A story with fonts to see, and these body lines.
std::string Visible(std::initializer_list<std::string_view> body) {
    std::string story = Crlf({"QKN V4,0", "<FONT>", "A/12//FFFFFF", "A/12//FFFFFF", "A/12//FFFFFF",
                              "A/12//FFFFFF", "A/12//FFFFFF", "A/12//FFFFFF", "<BODY>"});
    for (const std::string_view line : body)
        story += std::string(line) + "\r\n";
    return story + "<END>\r\n";
}

// One picture and one linked story, at lines 11 and 13.
std::string PictureStory() {
    return Visible({"$$Start", "\xA7IMAGE <tiny.bmp> [0/0]", "\xA7SELECT Go",
                    "\xA7POS On ?= %%OPEN <next.qkn> . #o", "\xA7&"});
}

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(entry.path().string());
    return names;
}

TRunResult CheckStdin(const std::vector<std::string>& args, const std::string& input) {
    TRunSetup setup;
    setup.StdinPath = input;
    std::vector<std::string> all{"--check"};
    all.insert(all.end(), args.begin(), args.end());
    return RunViewer(all, setup);
}

} // namespace

TEST(CheckInput, ReadsStandardInputUnderTheNameGiven) {
    TTempDir dir;
    const std::string piped = dir.Write(
        "piped", Visible({"$$Start", "\xA7SELECT ?", "\xA7POS Go ?= Nowhere #g", "\xA7&"}));
    const struct {
        std::vector<std::string> args;
        std::string name;
    } cases[] = {
        {{"-"}, "-"},
        {{"--stdin-name", "chapter 1.qkn", "-"}, "chapter 1.qkn"},
        {{"-", "--stdin-name", "dir/ch.qkn"}, "dir/ch.qkn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunResult r = CheckStdin(c.args, piped);
        EXPECT_EQ(r.ExitCode, 1) << r.Err;
        EXPECT_EQ(r.Out, c.name + ":12: error: choice target \"Nowhere\" names no marker\n"
                                  "1 error(s), 0 warning(s) in 1 file(s)\n");
    }
}

// Standard input among files: each is reported in its place, and an empty
// input is an empty story.
TEST(CheckInput, StandardInputTakesItsPlaceAmongFiles) {
    TTempDir dir;
    const std::string good = dir.Write("good.qkn", Visible({"$$Start", "Text."}));
    const std::string empty = dir.Write("empty", "");
    const TRunResult r = CheckStdin({good, "-", good}, empty);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "-:1: error: the file is empty or holds only comment lines; a story begins "
                     "with a line such as QKN V4,0\n"
                     "1 error(s), 0 warning(s) in 3 file(s)\n");
}

// Pictures and linked stories of a piped story are found in the current
// folder, and beside the name it is given; nothing is written anywhere.
TEST(CheckInput, PipedStoryFindsItsFilesBesideItsName) {
    TTempDir dir;
    const std::string piped = dir.Write("piped", PictureStory());
    fs::create_directories(dir.Path() + "/story");
    fs::create_directories(dir.Path() + "/elsewhere");
    fs::copy_file(Tiny, dir.Path() + "/story/tiny.bmp");
    dir.Write("story/next.qkn", Visible({"$$Next"}));
    const TWorkingDir cwd(dir.Path() + "/elsewhere");
    const std::set<std::string> before = FilesIn(dir.Path());

    const TRunResult named = CheckStdin({"--stdin-name", "../story/s.qkn", "-"}, piped);
    EXPECT_EQ(named.ExitCode, 0) << named.Out;
    EXPECT_EQ(named.Out.find("tiny.bmp"), std::string::npos) << named.Out;
    EXPECT_EQ(named.Out.find("next.qkn"), std::string::npos) << named.Out;

    const TRunResult unnamed = CheckStdin({"-"}, piped);
    EXPECT_EQ(unnamed.ExitCode, 1);
    EXPECT_NE(unnamed.Out.find("-:11: error: QKN-Image Import: Cannot find Image (tiny.bmp)!"),
              std::string::npos)
        << unnamed.Out;
    EXPECT_NE(
        unnamed.Out.find("-:13: warning: QKN-Skript: Linked File (next.qkn) cannot be found!"),
        std::string::npos)
        << unnamed.Out;

    fs::copy_file(Tiny, dir.Path() + "/elsewhere/tiny.bmp");
    const TRunResult here = CheckStdin({"-"}, piped);
    EXPECT_EQ(here.ExitCode, 0) << here.Out;
    fs::remove(dir.Path() + "/elsewhere/tiny.bmp");
    EXPECT_EQ(FilesIn(dir.Path()), before);
}

// Every mode says what the check says of an empty file, or of one that
// holds nothing but comments.
TEST(CheckInput, AnEmptyFileIsNamedAsSuch) {
    TTempDir dir;
    const std::string message = "the file is empty or holds only comment lines; a story begins "
                                "with a line such as QKN V4,0";
    for (const std::string& bytes : {std::string(), Crlf({"// nothing yet"})}) {
        const std::string file = dir.Write("empty.qkn", bytes);
        for (const char* mode : {"--dump", "--graph"}) {
            SCOPED_TRACE(mode);
            const TRunResult r = RunViewer({mode, file});
            EXPECT_EQ(r.ExitCode, 1);
            EXPECT_EQ(r.Err, "qkn-viewer: " + file + ": " + message + "\n");
        }
        const TRunResult check = RunViewer({"--check", file});
        EXPECT_EQ(check.Out,
                  file + ":1: error: " + message + "\n1 error(s), 0 warning(s) in 1 file(s)\n");
    }
}

// The current folder is looked in first; a picture there hides the story's
// own of that name, which the check says.
TEST(CheckInput, WarnsOfAPictureTheCurrentFolderHides) {
    TTempDir dir;
    fs::create_directories(dir.Path() + "/story");
    const std::string story = dir.Write("story/s.qkn", PictureStory());
    dir.Write("story/next.qkn", Story({"$$Next"}));
    fs::copy_file(Tiny, dir.Path() + "/story/TINY.BMP");
    const TWorkingDir cwd(dir.Path());

    const std::string warning = "s.qkn:11: warning: picture \"tiny.bmp\" is taken from the current "
                                "folder, which hides \"story/TINY.BMP\" beside the story";
    const struct {
        const char* name;
        std::string file; // in the current folder, or none
        bool warns;
    } cases[] = {
        {"only beside the story", "", false},
        {"in the current folder too", "tiny.bmp", true},
        {"a link to the story's own", "link", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.Path() + "/tiny.bmp");
        if (c.file == "tiny.bmp")
            fs::copy_file(Tiny, dir.Path() + "/tiny.bmp");
        else if (c.file == "link")
            fs::create_symlink(dir.Path() + "/story/TINY.BMP", dir.Path() + "/tiny.bmp");
        const TRunResult r = RunViewer({"--check", "story/s.qkn"});
        EXPECT_EQ(r.ExitCode, 0) << r.Out;
        EXPECT_EQ(r.Out.find(warning) != std::string::npos, c.warns) << r.Out;
        EXPECT_EQ(r.Out.find("note: the viewer looks in the current folder first") !=
                      std::string::npos,
                  c.warns)
            << r.Out;
    }
    // Run from the story's own folder, the two are one.
    const TWorkingDir inStory(dir.Path() + "/story");
    EXPECT_EQ(RunViewer({"--check", "s.qkn"}).Out.find("hides"), std::string::npos);
}
