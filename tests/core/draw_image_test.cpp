// Image lines of version 4: "§IMAGE <file> [x/y] $BBGGRR" places a bitmap at
// page coordinates. Checks run in a fixed order, so the first fault is the one
// reported.

#include "StoryText.h"
#include "draw_story.h"

#include <filesystem>

using namespace drawtest;

namespace {

// A 24-bit uncompressed BMP of the given size, every pixel green.
std::string Bmp(int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    std::string b(static_cast<std::size_t>(54 + row * height), '\0');
    auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(row * height), 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[static_cast<std::size_t>(54 + y * row + x * 3 + 1)] = '\xFF';
    return b;
}

class ImageLineTest : public testing::Test {
protected:
    ImageLineTest() {
        Dir.Write("dot.bmp", Bmp(3, 2));
        Dir.Write("bad.bmp", "BM this is no bitmap");
    }

    // "{dir}" in the line stands for the picture folder, "@" for §.
    std::string Line(std::string_view text) const {
        std::string s = S(text);
        for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;)
            s.replace(at, 5, Dir.Path());
        return s;
    }

    // Draws the image line as line `at` of a small page.
    void DrawImage(std::string_view text) {
        Doc = MakeDoc(Canvas, {Line(text), "$$End"});
        int line = Doc->Markers()[0].Line + 1;
        Doc->DrawLine(line, {10, 10});
    }

    TTempDir Dir;
    TRecordingCanvas Canvas;
    std::unique_ptr<TQKNFile> Doc;
};

struct TImageError {
    const char* Name;
    const char* Line;
    const char* Message; // "{dir}" stands for the picture folder
};

const char* const kSyntax = "QKN-Image Import: Invalid \xA7IMAGE Syntax!";
const char* const kPosition = "QKN-Image Import: Invalid Position or Numberic Format!";

const TImageError kImageErrors[] = {
    {"NoAngleBrackets", "@IMAGE {dir}/dot.bmp [1/2]", kSyntax},
    {"NoSquareBrackets", "@IMAGE <{dir}/dot.bmp> 1/2", kSyntax},
    {"NoSlashAnywhere", "@IMAGE <dot.bmp> [12]", kSyntax},
    // A missing file is reported before a bad position.
    {"MissingFileBeforeBadPosition", "@IMAGE <{dir}/missing.bmp> [x/y]",
     "QKN-Image Import: Cannot find Image ({dir}/missing.bmp)!"},
    {"CloseBeforeOpenGivesEmptyName", "@IMAGE ><{dir}/dot.bmp [1/2]",
     "QKN-Image Import: Cannot find Image ()!"},
    {"EmptyName", "@IMAGE <> [1/2]", "QKN-Image Import: Cannot find Image ()!"},
    {"FolderIsNoImage", "@IMAGE <{dir}> [1/2]", "QKN-Image Import: Cannot find Image ({dir})!"},
    {"NameShownAsWritten", "@IMAGE <{dir}/caf\xE9.bmp> [1/2]",
     "QKN-Image Import: Cannot find Image ({dir}/caf\xE9.bmp)!"},
    {"LetterInX", "@IMAGE <{dir}/dot.bmp> [a/2]", kPosition},
    {"EmptyY", "@IMAGE <{dir}/dot.bmp> [1/]", kPosition},
    {"SlashOnlyInTheName", "@IMAGE <{dir}/dot.bmp> [12]", kPosition},
    {"SquareBracketsReversed", "@IMAGE <{dir}/dot.bmp> ]1/2[", kPosition},
    // Hexadecimal only after "0x": a "$" makes no coordinate.
    {"DollarHexX", "@IMAGE <{dir}/dot.bmp> [$10/2]", kPosition},
    {"DollarHexY", "@IMAGE <{dir}/dot.bmp> [1/ $2]", kPosition},
    {"SignedDollarHex", "@IMAGE <{dir}/dot.bmp> [-$10/2]", kPosition},
    {"PrefixWithoutDigits", "@IMAGE <{dir}/dot.bmp> [0x/2]", kPosition},
};

class ImageErrorTest : public ImageLineTest, public testing::WithParamInterface<TImageError> {};

TEST_P(ImageErrorTest, RaisesTheFirstFault) {
    try {
        DrawImage(GetParam().Line);
        FAIL() << "no error";
    } catch (const EQKNFileError& e) {
        EXPECT_EQ(e.Message(), Line(GetParam().Message));
    }
    EXPECT_TRUE(Canvas.Draws.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ImageErrorTest, testing::ValuesIn(kImageErrors),
                         [](const auto& info) { return std::string(info.param.Name); });

// Errors of the picture reader and the colour conversion are not ours to
// rename: they pass through as they are.
TEST_F(ImageLineTest, UnreadablePictureRaisesThePictureError) {
    EXPECT_THROW(DrawImage("@IMAGE <{dir}/bad.bmp> [1/2]"), EInvalidGraphic);
    EXPECT_TRUE(Canvas.Draws.empty());
}

TEST_F(ImageLineTest, BadColourRaisesTheConversionError) {
    EXPECT_THROW(DrawImage("@IMAGE <{dir}/dot.bmp> [1/2] $GGGGGG"), EConvertError);
    EXPECT_TRUE(Canvas.Draws.empty());
}

// A "$" in the file name starts the colour text too.
TEST_F(ImageLineTest, DollarInTheNameIsReadAsColour) {
    Dir.Write("a$b.bmp", Bmp(1, 1));
    EXPECT_THROW(DrawImage("@IMAGE <{dir}/a$b.bmp> [1/2]"), EConvertError);
}

struct TImagePlacement {
    const char* Name;
    const char* Where; // what follows the file name
    TRecordingCanvas::TDrawCall Expected;
};

const TImagePlacement kPlacements[] = {
    {"Opaque", " [100/50]", {100, 50, 3, 2, false, clBlack}},
    {"TransparentColour", " [100/50] $00FF00", {100, 50, 3, 2, true, 0x00FF00}},
    {"ColourCutToSixDigits", " [100/50] $00FF00AB", {100, 50, 3, 2, true, 0x00FF00}},
    {"YReadFromTenCharacters", " [5/0000000007xyz]", {5, 7, 3, 2, false, clBlack}},
    {"NegativePosition", " [-5/-7]", {-5, -7, 3, 2, false, clBlack}},
    {"BlanksAndHex", " [ 0x10/ 2]", {16, 2, 3, 2, false, clBlack}},
    {"SignedHexAndCapitalPrefix", " [-0x10/0X2]", {-16, 2, 3, 2, false, clBlack}},
};

class ImagePlacementTest : public ImageLineTest,
                           public testing::WithParamInterface<TImagePlacement> {};

TEST_P(ImagePlacementTest, DrawsThePicture) {
    DrawImage(std::string("@IMAGE <{dir}/dot.bmp>") + GetParam().Where);
    ASSERT_EQ(Canvas.Draws.size(), 1u);
    const auto& d = Canvas.Draws[0];
    const auto& e = GetParam().Expected;
    EXPECT_EQ(std::tie(d.X, d.Y, d.Width, d.Height, d.Transparent),
              std::tie(e.X, e.Y, e.Width, e.Height, e.Transparent));
    if (e.Transparent) {
        EXPECT_EQ(d.TransparentColor, e.TransparentColor);
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, ImagePlacementTest, testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImageLineTest, TakesNoRoomAndIsLoadedAfreshEachTime) {
    Doc = MakeDoc(Canvas, {"above", Line("@IMAGE <{dir}/dot.bmp> [100/50]"), "below", "$$End"});
    EXPECT_EQ(DrawnPage(*Doc, Canvas), (std::vector<TPiece>{{"above", "Text", 10, 10},
                                                            {"below", "Text", 10, 10 + H(kText)}}));
    Dir.Write("dot.bmp", Bmp(5, 4));
    DrawnPage(*Doc, Canvas);
    ASSERT_EQ(Canvas.Draws.size(), 1u);
    EXPECT_EQ(Canvas.Draws[0].Width, 5);
}

TEST_F(ImageLineTest, FaultyImageStopsThePage) {
    Doc = MakeDoc(Canvas, {"above", Line("@IMAGE <{dir}/missing.bmp> [1/2]"), "below", "$$End"});
    Canvas.Clear();
    EXPECT_THROW(Doc->DrawPage(), EQKNFileError);
    EXPECT_EQ(Canvas.VisibleTexts(), (std::vector<std::string>{"above"}));
}

// A story written on Windows names its pictures with backslashes and in any
// case; they are found beside the story file.
TEST_F(ImageLineTest, FindsPicturesBesideTheStory) {
    Dir.Write("Pics/Dot.bmp", Bmp(2, 2));
    const std::string story =
        Dir.Write("tales/tale.qkn", StoryBytes({S("@IMAGE <..\\PICS\\dot.BMP> [1/2]"), "$$End"}));
    Doc = CreateQKNFile(4, &Canvas, story);
    DrawnPage(*Doc, Canvas);
    ASSERT_EQ(Canvas.Draws.size(), 1u);
    EXPECT_EQ(Canvas.Draws[0].Width, 2);
}

} // namespace
