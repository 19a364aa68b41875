// What the command line does with the file system: names taken as the bytes
// the system gave, and an output file that never harms the story, never
// blocks, and appears whole or not at all.
#include "EnvVar.h"
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string Forest = std::string(QKN_EXAMPLES_DIR) + "/forest.qkn";

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files larger than `bytes` cannot be written by the children started while
// it lives; the write fails with EFBIG instead of killing the child.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace

// Stories unpacked from old archives carry names in a Windows code page.
TEST(FileNames, BytesThatAreNotUtf8ReachTheFileSystemUnchanged) {
    TTempDir dir;
    const std::string story = dir.Write("st\xf6ry.qkn", ReadFile(Forest));
    dir.Write("lantern.bmp", ReadFile(std::string(QKN_EXAMPLES_DIR) + "/lantern.bmp"));
    const std::string out = dir.Path() + "/o\xff.png";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--dump", story}, "\"current_marker\""},
        {{"--check", story}, "0 error(s), 0 warning(s) in 1 file(s)\n"},
        {{"--graph", story}, "digraph"},
        {{"--render", "-o", out, story}, ""},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunViewer(c.args);
        EXPECT_EQ(r.ExitCode, 0) << c.args[0] << ": " << r.Err;
        EXPECT_NE(r.Out.find(c.out), std::string::npos) << c.args[0] << ": " << r.Out;
    }
    EXPECT_TRUE(fs::is_regular_file(out));
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"lantern.bmp", "o\xff.png", "st\xf6ry.qkn"}));
}

TEST(FileNames, ErrorsShowTheNameAsGiven) {
    TTempDir dir;
    const std::string missing = dir.Path() + "/m\xe4rchen.qkn";
    const TRunResult r = RunViewer({"--dump", missing});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err.rfind("qkn-viewer: " + missing + ": ", 0), 0u) << r.Err;
}

// Every refusal names the output and gives one line of reason; the story and
// any old output stay as they were.
TEST(RenderOutput, RefusesWhatWouldHarmTheStoryOrBlock) {
    TTempDir dir;
    const std::string storyBytes = ReadFile(Forest);
    const std::string story = dir.Write("story.qkn", storyBytes);
    const std::string hardLink = dir.Path() + "/hard.qkn";
    const std::string softLink = dir.Path() + "/soft.qkn";
    const std::string fifo = dir.Path() + "/fifo";
    const std::string folder = dir.Path() + "/folder";
    ASSERT_EQ(link(story.c_str(), hardLink.c_str()), 0);
    ASSERT_EQ(symlink(story.c_str(), softLink.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    const struct {
        std::string output;
        std::string reason;
    } cases[] = {
        {story, "is the story file itself"},
        {hardLink, "is the story file itself"},
        {softLink, "is the story file itself"},
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {folder, "Is a directory"},
        {dir.Path() + "/no/such/folder/out.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunViewer({"--render", "-o", c.output, story});
        EXPECT_EQ(r.ExitCode, 1) << c.output;
        EXPECT_EQ(r.Err, "qkn-viewer: " + c.output + ": " + c.reason + "\n");
        EXPECT_EQ(ReadFile(story), storyBytes) << c.output;
    }
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"fifo", "folder", "hard.qkn", "soft.qkn", "story.qkn"}));
}

// Nor does it replace anything else the run read: a picture of the page, a
// linked story a key opens, under any name.
TEST(RenderOutput, RefusesAnyFileTheRunRead) {
    TTempDir dir;
    for (const char* name : {"forest.qkn", "lantern.bmp", "cellar.qkn", "garden.qkn"})
        dir.Write(name, ReadFile(std::string(QKN_EXAMPLES_DIR) + "/" + name));
    const std::string picture = dir.Path() + "/lantern.bmp";
    const std::string pictureLink = dir.Path() + "/lamp.png";
    ASSERT_EQ(symlink(picture.c_str(), pictureLink.c_str()), 0);
    const std::string why = "is a file this run reads (the story, a picture of the page or a "
                            "linked story); the output must be another file";
    const struct {
        std::vector<std::string> Args;
        std::string Output;
    } cases[] = {
        {{"--page", "Path"}, picture},
        {{"--page", "Path"}, pictureLink},
        {{"--format-version", "3", "--keys", "o"}, dir.Path() + "/garden.qkn"},
    };
    for (const auto& c : cases) {
        const std::string story =
            dir.Path() + (c.Args[0] == "--page" ? "/forest.qkn" : "/cellar.qkn");
        const std::string before = ReadFile(c.Output);
        std::vector<std::string> args{"--render", "-o", c.Output};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.push_back(story);
        const TRunResult r = RunViewer(args);
        EXPECT_EQ(r.ExitCode, 1) << c.Output;
        const std::string said = "qkn-viewer: " + c.Output + ": " + why + "\n";
        EXPECT_TRUE(r.Err.ends_with(said)) << r.Err; // after what --keys says
        EXPECT_EQ(ReadFile(c.Output), before) << c.Output;
    }
    // A picture of another page is not read, and may be written.
    const std::string other = dir.Path() + "/other.png";
    const TRunResult r = RunViewer({"--render", "-o", other, dir.Path() + "/forest.qkn"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(fs::is_symlink(pictureLink));
}

TEST(RenderOutput, ReplacesAnOldFileWholeAndKeepsItsPermissions) {
    TTempDir dir;
    const std::string out = dir.Write("page.png", "old");
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    const TRunResult r = RunViewer({"--render", "-o", out, Forest});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(ReadFile(out).substr(1, 3), "PNG");
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"page.png"});
}

// A disk that fills up midway: the old output survives, no partial file or
// temporary file is left, and the reason is the system's.
TEST(RenderOutput, AFailedWriteLeavesTheOldFile) {
    TTempDir dir;
    const std::string out = dir.Write("page.png", "old");
    TRunResult r;
    {
        const TFileSizeLimit limit(2048);
        r = RunViewer({"--render", "-o", out, Forest});
    }
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "qkn-viewer: " + out + ": File too large\n");
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"page.png"});
}

// Qt would leave $TMPDIR/runtime-<user> behind when XDG_RUNTIME_DIR is unset.
TEST(RenderOutput, CreatesNothingButTheOutput) {
    TTempDir tmp;
    TTempDir dir;
    const TEnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    const TEnvVar tmpdir("TMPDIR", tmp.Path().c_str());
    const std::string out = dir.Path() + "/page.png";
    const TRunResult r = RunViewer({"--render", "-o", out, Forest});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"page.png"});
    EXPECT_EQ(Entries(tmp.Path()), std::vector<std::string>{});
}

TEST(Help, NamesTheProgramInItsUsageLine) {
    const TRunResult r = RunViewer({"--help"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out.rfind("Usage: qkn-viewer [FILE]\n", 0), 0u) << r.Out;
    EXPECT_EQ(r.Out.find("<executable_name>"), std::string::npos) << r.Out;
}

// libpng writes "libpng error: ..." to stderr itself; scripts must see only
// the program's own lines there.
TEST(Stderr, HoldsOnlyTheProgramsOwnLines) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds leave stderr to the libraries, for the sanitizers' reports";
#endif
    TTempDir dir;
    // A PNG whose header chunk fails its checksum.
    dir.Write("bad.png",
              std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0"
                          "garbage",
                          36));
    const std::string story = dir.Write(
        "s.qkn", Crlf({"QKN V4,0", "<BODY>", "$$A", "\xA7IMAGE <bad.png> [1/2]", "<END>"}));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--render", "-o", dir.Path() + "/o.png", story},
         "qkn-viewer: " + story + ": Cannot read picture file "},
        {{"--check", story}, ""},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunViewer(c.args);
        EXPECT_EQ(r.ExitCode, 1) << c.args[0];
        EXPECT_EQ(r.Err.substr(0, c.err.size()), c.err) << c.args[0];
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), c.err.empty() ? 0 : 1) << r.Err;
        EXPECT_EQ(r.Err.find("libpng"), std::string::npos) << r.Err;
    }
}
