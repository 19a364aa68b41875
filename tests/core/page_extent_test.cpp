// The size the page bitmap needs: the page measure, widened to everything a
// drawing of the page reaches, so that no drawn pixel is out of reach.

#include "BmpFile.h"
#include "StoryText.h"
#include "draw_story.h"

#include <optional>

using namespace drawtest;

namespace {

const int hT = H(kText), hTitle = H(kTitle);

std::vector<std::string> Titles(int count) {
    std::vector<std::string> body(static_cast<std::size_t>(count), S("@TITLE T"));
    body.push_back("$$End");
    return body;
}

struct TExtentCase {
    const char* Name;
    std::vector<std::string> Body; // "{dir}" stands for the picture folder
    int Width;                     // 0: the measure, PageWidth
    int Height;                    // 0: the measure, PageHeight
};

const TExtentCase kCases[] = {
    // Each title adds 4 pixels below it that the measure does not know.
    {"ThirtyTitles", Titles(30), 0, 10 + 29 * (hTitle + 4) + hTitle},
    // The widest line is drawn 10 pixels in from the left.
    {"LeftMarginOfTheWidestLine", {"abcdefghijklmnopqrstuvwxyz", "$$End"}, 10 + 26 * kText, 0},
    // Speech is drawn in its own, larger font.
    {"SpeechFont", {"\"abcdefghijklmnopqrstuvwxyz\"", "$$End"}, 10 + 28 * kSpeech, 0},
    {"PictureBeyondTheText", {S("@IMAGE <{dir}/p.bmp> [670/400]"), "$$End"}, 670 + 40, 400 + 20},
    {"PictureAboveAndLeftAddsNothing", {S("@IMAGE <{dir}/p.bmp> [-30/-10]"), "x", "$$End"}, 0, 0},
    // A picture that cannot be drawn ends the drawing; what came before counts.
    {"BrokenPictureEndsTheDrawing",
     {"a", S("@IMAGE <{dir}/p.bmp> [900/900]"), S("@IMAGE <{dir}/none.bmp> [1/1]"),
      S("@IMAGE <{dir}/p.bmp> [2000/2000]"), "$$End"},
     900 + 40,
     900 + 20},
    // Where the drawing stays inside the measure, the measure is the size.
    {"MeasureWhereItIsLarger", {"ab", "$$A much longer marker line"}, 0, 0},
};

class PageExtentTest : public testing::TestWithParam<TExtentCase> {
protected:
    PageExtentTest() { Dir.Write("p.bmp", Bmp(40, 20)); }

    std::unique_ptr<TQKNFile> Doc(TRecordingCanvas& canvas) const {
        std::vector<std::string> body;
        for (std::string line : GetParam().Body) {
            if (const std::size_t at = line.find("{dir}"); at != std::string::npos)
                line.replace(at, 5, Dir.Path());
            body.push_back(line);
        }
        return MakeDoc(canvas, body);
    }

    TTempDir Dir;
};

TEST_P(PageExtentTest, CoversWhatTheDrawingReaches) {
    TRecordingCanvas canvas;
    auto doc = Doc(canvas);
    const TPageSize size = doc->PageExtent();
    EXPECT_EQ(size.Width, GetParam().Width ? GetParam().Width : doc->PageWidth());
    EXPECT_EQ(size.Height, GetParam().Height ? GetParam().Height : doc->PageHeight());
    EXPECT_GE(size.Width, doc->PageWidth());
    EXPECT_GE(size.Height, doc->PageHeight());
    // Measuring draws nothing on the page.
    EXPECT_TRUE(canvas.Texts.empty());
    EXPECT_TRUE(canvas.Draws.empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, PageExtentTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageExtent, LargeSpeechFontIsCoveredInBothDirections) {
    TRecordingCanvas canvas;
    // The speech runs over the line's end, so the second line is drawn
    // below the first by the speech font's height.
    std::string story = StoryBytes({"Say \"hello", "there\"", "$$End"});
    story.replace(story.find("Speech/11/I/"), 12, "Speech/30/I/");
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(story));
    const TPageSize size = doc->PageExtent();
    EXPECT_EQ(size.Width, 10 + 4 * kText + 6 * 30);
    EXPECT_EQ(size.Height, 10 + H(30) + H(30));
    EXPECT_GT(size.Height, doc->PageHeight());
}

// Measuring leaves the document as the last drawing left it: the running
// speech, the saved font, the canvas font and the layout of that drawing.
TEST(PageExtent, LeavesTheDrawingStateAsItWas) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("@SELECT P"), S("@POS Go ?= B #g"), S("@&"), "\"open", "$$B",
                                S("\"x@$1y\" (z"), "$$End"});
    doc->DrawPage();
    const TPageLayout layout = doc->Layout();
    const std::uint8_t mode = doc->TextMode();
    const TFont saved = doc->SavedFont();
    ASSERT_EQ(mode, tmSpeech);
    canvas.Font = doc->CommentFont();
    canvas.Clear();

    doc->PageExtent();
    EXPECT_EQ(doc->TextMode(), mode);
    EXPECT_EQ(doc->SavedFont(), saved);
    EXPECT_EQ(canvas.Font, doc->CommentFont());
    EXPECT_EQ(doc->Layout().Text, layout.Text);
    EXPECT_EQ(doc->Layout().Labels.size(), layout.Labels.size());
    EXPECT_EQ(doc->Canvas(), &canvas);
    EXPECT_TRUE(canvas.Texts.empty());
}

// A canvas whose text can be made wider, as another face would make it.
class TScalingCanvas final : public TRecordingCanvas {
public:
    explicit TScalingCanvas(int scale = 1) : FScale(scale) {}
    int TextWidth(std::string_view text) override {
        return TRecordingCanvas::TextWidth(text) * FScale;
    }
    void SetScale(int scale) {
        FScale = scale;
        MeasuresChanged();
    }

private:
    int FScale;
};

const std::vector<std::string> kOneLine = {"abcdefghij", "$$End"};
const int kOneLineWidth = 10 + 10 * kText;

TEST(PageExtent, PageMeasuredAgainOnceTheCanvasMeasuresOtherwise) {
    TScalingCanvas canvas;
    auto doc = MakeDoc(canvas, kOneLine);
    ASSERT_EQ(doc->PageExtent().Width, kOneLineWidth);
    canvas.SetScale(3);
    EXPECT_EQ(doc->PageExtent().Width, 3 * kOneLineWidth - 2 * 10);
}

TEST(PageExtent, NewCanvasAtAnOldOnesAddressIsMeasuredAnew) {
    std::optional<TScalingCanvas> canvas(std::in_place, 1);
    TCanvas* const address = &*canvas;
    auto doc = MakeDoc(*canvas, kOneLine);
    ASSERT_EQ(doc->PageExtent().Width, kOneLineWidth);
    canvas.reset();
    canvas.emplace(2);
    ASSERT_EQ(static_cast<TCanvas*>(&*canvas), address);
    doc->SetCanvas(&*canvas);
    EXPECT_EQ(doc->PageExtent().Width, 2 * kOneLineWidth - 10);
}

TEST(PageExtent, StoryWithoutPagesRaisesTheListError) {
    TRecordingCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes("QKN\r\n<BODY>\r\ntext\r\n"));
    EXPECT_THROW(doc->PageExtent(), EListError);
}

} // namespace
