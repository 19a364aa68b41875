// Measuring the current page: the raw lines from the marker line to the line
// that ends the page, each in the font its directive suggests.

#include "draw_story.h"

using namespace drawtest;

namespace {

TEST(MeasurePage, HeightAddsEveryLineOfTheRangeInItsFont) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("\xA7TITLE T"), S("\xA7SELECT P"), S("\xA7POS a ?= . #a"),
                                S("\xA7&"), "plain", "$$Next", "other"});
    // "$$Start", title, prompt, choice, (end line skipped), "plain", "$$Next".
    EXPECT_EQ(doc->PageHeight(),
              10 + H(kText) + H(kTitle) + H(kSelect) + H(kPos) + H(kText) + H(kText));
}

struct TWidthCase {
    const char* Name;
    std::vector<std::string> Body;
    int Width;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TWidthCase& c, std::ostream* os) {
    *os << c.Name;
}

const TWidthCase kWidthCases[] = {
    // The title rule wins over the choice rule, wherever the words stand.
    {"TitleBeforePos", {"x\xA7POS y\xA7TITLE"}, 13 * kTitle},
    {"SelectBeforePos", {"\xA7POS \xA7SELECT"}, 12 * kSelect},
    {"PosAnywhere", {"ab \xA7POS"}, 7 * kPos},
    // Speech and comment fonts play no part; codes count as text.
    {"RawTextInTextFont", {"\"(\xA7$1x)\""}, 8 * kText},
    // A line with "§&" adds nothing, however long.
    {"EndLinesSkipped", {"\xA7& a very long line that does not count"}, 7 * kText},
    // The line that ends the page is measured too.
    {"EndingMarkerCounts", {"a", "$$A much longer marker"}, 22 * kText},
};

class PageWidthTest : public testing::TestWithParam<TWidthCase> {};

TEST_P(PageWidthTest, IsTheWidestLine) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, GetParam().Body);
    EXPECT_EQ(doc->PageWidth(), GetParam().Width);
}

INSTANTIATE_TEST_SUITE_P(Lines, PageWidthTest, testing::ValuesIn(kWidthCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A marker on the last line is a page of that one line; the width is never
// below 10.
TEST(MeasurePage, MarkerOnTheLastLineInATinyFont) {
    TRecordingCanvas canvas;
    auto doc =
        CreateQKNFile(4, &canvas,
                      TLines::FromBytes("QKN\r\n<FONT>\r\nT/2//0\r\nT/2//0\r\nT/2//0\r\nT/2//0\r\n"
                                        "T/2//0\r\nT/2//0\r\n<BODY>\r\n$$"));
    EXPECT_EQ(doc->PageHeight(), 10 + H(2));
    EXPECT_EQ(doc->PageWidth(), 10);
}

TEST(MeasurePage, CanvasFontIsHandedBack) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("\xA7TITLE T"), "x"});
    const TFont odd{"Odd", 33, fsBold, clRed};
    canvas.Font = odd;
    doc->PageHeight();
    EXPECT_EQ(canvas.Font, odd);
    doc->PageWidth();
    EXPECT_EQ(canvas.Font, odd);
}

// A canvas whose measuring fails on a line with "boom".
class TFailingCanvas : public TRecordingCanvas {
public:
    int TextWidth(std::string_view text) override {
        if (text.find("boom") != std::string_view::npos)
            throw EInOutError("measuring failed");
        return TRecordingCanvas::TextWidth(text);
    }
    int TextHeight(std::string_view text) override {
        if (text.find("boom") != std::string_view::npos)
            throw EInOutError("measuring failed");
        return TRecordingCanvas::TextHeight(text);
    }
};

TEST(MeasurePage, CanvasFontIsHandedBackWhenMeasuringFails) {
    TFailingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("\xA7TITLE boom")});
    const TFont odd{"Odd", 33, fsBold, clRed};
    canvas.Font = odd;
    EXPECT_THROW(doc->PageHeight(), EInOutError);
    EXPECT_EQ(canvas.Font, odd);
    EXPECT_THROW(doc->PageWidth(), EInOutError);
    EXPECT_EQ(canvas.Font, odd);
}

TEST(MeasurePage, NoMarkersRaisesTheListErrorAndLeavesTheFont) {
    TRecordingCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes("QKN\r\n<BODY>\r\ntext\r\n"));
    const TFont odd{"Odd", 33, fsBold, clRed};
    canvas.Font = odd;
    EXPECT_THROW(doc->PageHeight(), EListError);
    EXPECT_THROW(doc->PageWidth(), EListError);
    EXPECT_EQ(canvas.Font, odd);
}

TEST(MeasurePage, MeasuresTheCurrentPage) {
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {"a", "$$Second", "b", "c", "d"});
    doc->GotoMarker("Second");
    EXPECT_EQ(doc->PageHeight(), 10 + 4 * H(kText));
    EXPECT_EQ(doc->PageWidth(), 8 * kText);
}

} // namespace
