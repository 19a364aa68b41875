// Image lines of version 4: "§IMAGE <file> [x/y] $BBGGRR" places a bitmap at
// page coordinates. Checks run in a fixed order, so the first fault is the one
// reported.

#include "BmpFile.h"
#include "StoryText.h"
#include "document/PathResolver.h"
#include "draw_story.h"

#include <filesystem>

using namespace drawtest;

namespace {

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

// Test names and failure messages show the case by its name.
void PrintTo(const TImageError& c, std::ostream* os) {
    *os << c.Name;
}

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

// Test names and failure messages show the case by its name.
void PrintTo(const TImagePlacement& c, std::ostream* os) {
    *os << c.Name;
}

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

// Many pictures must not keep a page busy for long: after the page's budget
// of picture pixels the remaining pictures raise, and the page stays as
// drawn so far. Each picture counts its decoded pixels and those it covers
// on the canvas.
TEST_F(ImageLineTest, PicturesStopAtThePagesPixelBudget) {
    Dir.Write("big.bmp", RleBmp(300, 200));
    const long long decoded = 300 * 200;
    struct {
        const char* Where;
        long long Covered; // of the 640 x 480 canvas
    } placements[] = {{"[0/0]", 300 * 200}, {"[600/400]", 40 * 80}, {"[-1000/0]", 0}};
    for (const auto& at : placements) {
        const long long each = decoded + at.Covered;
        for (const long long budget : {1LL, each, 3 * each, 3 * each + 1}) {
            const long long drawable = (budget + each - 1) / each;
            std::vector<std::string> body{"above"};
            for (long long i = 0; i < drawable + 2; ++i)
                body.push_back(Line(std::string("@IMAGE <{dir}/big.bmp> ") + at.Where));
            body.insert(body.end(), {"below", "$$End"});
            Doc = MakeDoc(Canvas, body);
            Doc->SetPicturePixelBudget(budget);
            for (int round = 0; round < 2; ++round) { // every drawing has the whole budget
                Canvas.Clear();
                try {
                    Doc->DrawPage();
                    ADD_FAILURE() << "no error";
                } catch (const EQKNFileError& e) {
                    EXPECT_EQ(e.Message(), "Too many picture pixels on this page: the pictures "
                                           "from here on are not drawn.");
                }
                EXPECT_EQ(static_cast<long long>(Canvas.Draws.size()), drawable)
                    << at.Where << " " << budget;
                EXPECT_EQ(Canvas.VisibleTexts(), (std::vector<std::string>{"above"}));
            }
        }
    }
}

// A page of many image lines whose names differ from the file only in case,
// in a crowded folder: each drawing reads the folder once, not once per line,
// and the next drawing reads it again (an author may add a picture).
TEST_F(ImageLineTest, ADrawingReadsACrowdedFolderOnce) {
    for (int i = 0; i < 300; ++i)
        Dir.Write("other" + std::to_string(i) + ".txt", "");
    std::vector<std::string> body;
    for (int i = 0; i < 100; ++i)
        body.push_back(
            Line(i % 2 ? "@IMAGE <{dir}/DOT.BMP> [0/0]" : "@IMAGE <{dir}/Dot.bmp> [0/0]"));
    body.push_back("$$End");
    Doc = MakeDoc(Canvas, body);
    for (int drawing = 1; drawing <= 2; ++drawing) {
        const long long before = FolderListingsRead();
        Canvas.Clear();
        Doc->DrawPage();
        EXPECT_EQ(Canvas.Draws.size(), 100u);
        EXPECT_EQ(FolderListingsRead() - before, 1);
    }
    // A tool run keeps one listing for all its drawings.
    const TFolderListingCache run;
    const long long before = FolderListingsRead();
    Doc->DrawPage();
    Doc->DrawPage();
    EXPECT_EQ(FolderListingsRead() - before, 1);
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
