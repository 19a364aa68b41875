// Finding the files a story names: as written first, then beside the story
// with Windows separators and any letter case.

#include "StoryText.h"
#include "document/PathResolver.h"

#include <gtest/gtest.h>
#include <ostream>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PathResolverTest : public testing::Test {
protected:
    PathResolverTest() {
        Dir.Write("story/tale.qkn", "QKN");
        Dir.Write("story/Pics/Cat.BMP", "cat");
        Dir.Write("story/pics2/dog.bmp", "dog");
        Dir.Write("pics/up.bmp", "up");
        Dir.Write("story/caf\xC3\xA9.bmp", "cafe"); // UTF-8 on disk
        fs::create_directories(Dir.Path() + "/story/Folder.bmp");
        StoryDir = Dir.Path() + "/story/";
    }

    std::string Resolve(const std::string& name) const { return ResolveStoryPath(name, StoryDir); }

    TTempDir Dir;
    std::string StoryDir;
};

struct TFound {
    const char* Name;
    const char* Written;  // Windows-1252, as in the story
    const char* Expected; // below the story folder, or "" for not found
};

// Test names and failure messages show the case by its name.
void PrintTo(const TFound& c, std::ostream* os) {
    *os << c.Name;
}

const TFound kCases[] = {
    {"ExactName", "Pics/Cat.BMP", "Pics/Cat.BMP"},
    {"Backslashes", "Pics\\Cat.BMP", "Pics/Cat.BMP"},
    {"AnyCase", "PICS\\cat.bmp", "Pics/Cat.BMP"},
    {"DoubledSeparators", "pics\\\\cat.bmp", "Pics/Cat.BMP"},
    {"ParentFolderAsWritten", "..\\PICS\\UP.BMP", "../pics/up.bmp"},
    {"Windows1252Name", "CAF\xE9.BMP", "caf\xC3\xA9.bmp"},
    // Only ASCII letters fold: "É" is not "é".
    {"AccentedLettersKeepTheirCase", "CAF\xC9.BMP", ""},
    {"FolderIsNoFile", "Folder.bmp", ""},
    {"FolderNamedLikeAFile", "pics", ""},
    {"TrailingSeparator", "Pics\\Cat.BMP\\", ""},
    {"FileIsNoFolder", "Pics\\Cat.BMP\\x", ""},
    {"Missing", "Pics\\Mouse.bmp", ""},
    {"Empty", "", ""},
};

class PathResolverCaseTest : public PathResolverTest, public testing::WithParamInterface<TFound> {};

TEST_P(PathResolverCaseTest, FindsTheFileBesideTheStory) {
    const std::string expected = GetParam().Expected;
    const std::string found = Resolve(GetParam().Written);
    if (expected.empty())
        EXPECT_EQ(found, "");
    else
        EXPECT_TRUE(!found.empty() && fs::equivalent(found, StoryDir + expected)) << found;
}

// A tool's run lists each folder once; it must find exactly what a fresh
// lookup finds, also on the second lookup that the listing answers.
TEST_P(PathResolverCaseTest, FindsTheSameWithFolderListingsKept) {
    const std::string fresh = Resolve(GetParam().Written);
    const TFolderListingCache listings;
    EXPECT_EQ(Resolve(GetParam().Written), fresh);
    EXPECT_EQ(Resolve(GetParam().Written), fresh);
}

INSTANTIATE_TEST_SUITE_P(Names, PathResolverCaseTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PathResolverTest, NameAsWrittenIsTriedFirstInTheWorkingFolder) {
    Dir.Write("work/Pics/Cat.BMP", "other cat");
    TWorkingDir cwd(Dir.Path() + "/work");
    EXPECT_EQ(Resolve("Pics/Cat.BMP"), "Pics/Cat.BMP");
    // Not as written here: the story folder's copy.
    EXPECT_TRUE(fs::equivalent(Resolve("pics\\cat.bmp"), StoryDir + "Pics/Cat.BMP"));
}

// What the working folder's file hides beside the story, which tools warn of.
TEST_F(PathResolverTest, NamesTheStorysFileTheWorkingFolderHides) {
    Dir.Write("work/Pics/Cat.BMP", "other cat");
    fs::create_symlink(StoryDir + "pics2/dog.bmp", Dir.Path() + "/work/dog.bmp");
    TWorkingDir cwd(Dir.Path() + "/work");
    const std::string hidden = ShadowedStoryPath("Pics/Cat.BMP", StoryDir);
    EXPECT_TRUE(!hidden.empty() && fs::equivalent(hidden, StoryDir + "Pics/Cat.BMP")) << hidden;
    // Found in one place only, or both names lead to one file.
    EXPECT_EQ(ShadowedStoryPath("pics\\cat.bmp", StoryDir), "");
    EXPECT_EQ(ShadowedStoryPath("Pics/Cat.BMP", Dir.Path() + "/work/"), "");
    EXPECT_EQ(ShadowedStoryPath("tale.qkn", StoryDir), "");
    EXPECT_EQ(ShadowedStoryPath("dog.bmp", StoryDir + "pics2/"), "");
    EXPECT_EQ(ShadowedStoryPath(Dir.Path() + "/work/Pics/Cat.BMP", StoryDir), "");
}

TEST_F(PathResolverTest, AbsoluteNameAsWritten) {
    EXPECT_EQ(Resolve(Dir.Path() + "/pics/up.bmp"), Dir.Path() + "/pics/up.bmp");
}

TEST_F(PathResolverTest, WithoutStoryFolderTheWorkingFolderIsSearched) {
    TWorkingDir cwd(StoryDir);
    const std::string found = ResolveStoryPath("pics\\CAT.bmp", "");
    EXPECT_TRUE(!found.empty() && fs::equivalent(found, StoryDir + "Pics/Cat.BMP")) << found;
}

// Two entries that differ only in case: the exact spelling wins, otherwise
// the same one is chosen every time.
TEST_F(PathResolverTest, CaseTwinsResolveTheSameWayEveryTime) {
    Dir.Write("story/Twin.bmp", "upper");
    Dir.Write("story/twin.bmp", "lower");
    EXPECT_TRUE(fs::equivalent(Resolve("twin.bmp"), StoryDir + "twin.bmp"));
    EXPECT_TRUE(fs::equivalent(Resolve("Twin.bmp"), StoryDir + "Twin.bmp"));
    EXPECT_TRUE(fs::equivalent(Resolve("TWIN.BMP"), StoryDir + "Twin.bmp"));
}

TEST_F(PathResolverTest, CaseTwinsResolveAlikeWithFolderListingsKept) {
    Dir.Write("story/Twin.bmp", "upper");
    Dir.Write("story/twin.bmp", "lower");
    const TFolderListingCache listings;
    EXPECT_TRUE(fs::equivalent(Resolve("TWIN.BMP"), StoryDir + "Twin.bmp"));
    EXPECT_TRUE(fs::equivalent(Resolve("tWIN.bmp"), StoryDir + "Twin.bmp"));
}

// The listings live only as long as the run that keeps them: afterwards a
// file added beside the story is found at once, as the window needs.
TEST_F(PathResolverTest, FolderListingsEndWithTheirKeeper) {
    {
        const TFolderListingCache listings;
        EXPECT_EQ(Resolve("NEW.BMP"), "");
        Dir.Write("story/new.bmp", "new");
        EXPECT_EQ(Resolve("NEW.BMP"), ""); // the listing of this run
    }
    EXPECT_TRUE(fs::equivalent(Resolve("NEW.BMP"), StoryDir + "new.bmp"));
}

// The system would read a name only up to a NUL byte and find another file.
TEST_F(PathResolverTest, NameWithANulByteNamesNoFile) {
    TWorkingDir cwd(StoryDir);
    for (const std::string& name :
         {std::string("tale.qkn\0zz", 11), std::string("tale.qkn\0", 9),
          std::string("Pics\\Cat.BMP\0", 13), StoryDir + std::string("tale.qkn\0x", 10)})
        EXPECT_EQ(Resolve(name), "") << name.size();
    EXPECT_FALSE(Resolve("tale.qkn").empty()); // the same name without the NUL
}

} // namespace
