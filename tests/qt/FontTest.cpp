// Face names, sizes and styles as the canvas turns them into Qt fonts.
#include "platform/Graphics.h"
#include "qt/BitmapCanvas.h"
#include "qt/FontCache_p.h"

#include <QFontInfo>
#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

TFont Font(const char* name, int size, TFontStyles style = 0) {
    TFont f;
    f.Name = name;
    f.Size = size;
    f.Style = style;
    return f;
}

TEST(Fonts, ClassicFaceNamesResolveToLiberationFaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},      {"MS Sans Serif", "Liberation Sans"},
        {"Liberation Sans", "Liberation Sans"},
    };
    for (const auto& [name, family] : cases)
        EXPECT_EQ(QFontInfo(MakeQFont(Font(name, 12))).family().toStdString(), family) << name;
}

TEST(Fonts, PointsBecomePixelsAt96DpiRoundedLikeMulDiv) {
    const std::pair<int, int> cases[] = {
        {12, 16}, {8, 11},  {9, 12},  {10, 13},
        {11, 15}, {1, 1},   {72, 96}, {-20, 27}, // a negative size is a cell height
        {-1, 1},  {-9, 12}, {0, 11},             // no size at all: the default 8 pt
    };
    for (const auto& [points, pixels] : cases)
        EXPECT_EQ(FontPixelSize(points), pixels) << points << " pt";
}

TEST(Fonts, AbsurdSizesAreClampedNotAllocated) {
    for (int size : {100000, -100000, INT_MAX, INT_MIN, INT_MAX / 96 + 1}) {
        const int px = FontPixelSize(size);
        EXPECT_GE(px, 1) << size;
        EXPECT_LE(px, 2000) << size;
    }
}

TEST(Fonts, StylesAndPixelSizeReachTheQtFont) {
    const QFont plain = MakeQFont(Font("Arial", 12));
    EXPECT_EQ(plain.pixelSize(), 16);
    EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline());
    const QFont styled = MakeQFont(Font("Arial", -30, fsBold | fsItalic | fsUnderline));
    EXPECT_LT(styled.pixelSize(), 40); // 40 px of cell height, leading included
    EXPECT_TRUE(styled.bold());
    EXPECT_TRUE(styled.italic());
    EXPECT_TRUE(styled.underline());
    EXPECT_TRUE(QFontInfo(styled).bold());
    EXPECT_TRUE(QFontInfo(styled).italic());
}

// Height := -MulDiv(Size, 96, 72): a positive size asks for an em height, a
// negative one for a cell height (ascent plus descent), so -12 is smaller
// than 12 and its text height is exactly the converted size.
TEST(Fonts, NegativeSizesGiveTheCellHeightPositiveSizesTheEm) {
    TBitmapCanvas canvas(10, 10);
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "No Such Face"}) {
        for (int size : {8, 12, 20, 48}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
            const int pixels = FontPixelSize(size);
            canvas.Font = Font(name, -size);
            const int cell = canvas.TextHeight("x");
            EXPECT_NEAR(cell, pixels, 1);
            canvas.Font = Font(name, size);
            EXPECT_GT(canvas.TextHeight("x"), cell);
            EXPECT_EQ(MakeQFont(Font(name, size)).pixelSize(), pixels);
        }
    }
}

TEST(Fonts, FacesThatStandForOneFamilyMeasureAlike) {
    // Many names, few families: names resolve once each, and every name of a
    // family must still measure as that family.
    TBitmapCanvas canvas(10, 10);
    canvas.Font = Font("Liberation Sans", 14);
    const int sans = canvas.TextWidth("Hamburgefonstiv");
    canvas.Font = Font("Liberation Mono", 14);
    const int mono = canvas.TextWidth("Hamburgefonstiv");
    ASSERT_NE(sans, mono);
    const std::pair<const char*, int> cases[] = {
        {"Arial", sans},           {"arial", sans},       {"LIBERATION SANS", sans},
        {"MS Sans Serif", sans},   {"Courier New", mono}, {"liberation mono", mono},
        {"Liberation Sans", sans},
    };
    for (const auto& [name, width] : cases) {
        canvas.Font = Font(name, 14);
        EXPECT_EQ(canvas.TextWidth("Hamburgefonstiv"), width) << name;
    }
}

TEST(Fonts, ColoursAreBlueGreenRed) {
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(ToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(ToQColor(static_cast<TColor>(0xFF000080)), QColor(0x80, 0, 0)); // high byte ignored
}

TEST(Fonts, CanvasTextHeightIsTheSameForAnyText) {
    TBitmapCanvas canvas(10, 10);
    for (const TFont& f : {Font("Arial", 12), Font("Times New Roman", 20, fsItalic),
                           Font("Courier New", -9, fsBold)}) {
        canvas.Font = f;
        const int h = canvas.TextHeight("Ag");
        EXPECT_GT(h, FontPixelSize(f.Size) * 9 / 10) << f.Name;
        for (const char* text : {"", "x", "\xC4gyp|", "................"})
            EXPECT_EQ(canvas.TextHeight(text), h) << f.Name << ": " << text;
    }
}

// A page measured while the widths fill up finds the texts of its first
// half again when it is drawn; only widths unused for a whole fill are lost.
TEST(Fonts, WidthsKeptOverOneFillAndWhatIsUsedStays) {
    FontCache cache;
    const FontEntry& e = cache.Get(Font("Arial", 12));
    const auto text = [](std::size_t i) { return "piece " + std::to_string(i); };
    e.KeepWidth("kept in use", 7);
    e.KeepWidth("left unused", 9);
    for (std::size_t i = 0; i < FontEntry::MaxWidths; ++i)
        e.KeepWidth(text(i), 1);
    EXPECT_EQ(e.KnownWidth("kept in use"), 7);
    EXPECT_EQ(e.KnownWidth(text(0)), 1);
    for (std::size_t i = 0; i < FontEntry::MaxWidths; ++i)
        e.KeepWidth(text(FontEntry::MaxWidths + i), 2);
    EXPECT_EQ(e.KnownWidth("kept in use"), 7);
    EXPECT_EQ(e.KnownWidth("left unused"), std::nullopt);
    e.KeepWidth(std::string(FontEntry::MaxWidthText + 1, 'x'), 3);
    EXPECT_EQ(e.KnownWidth(std::string(FontEntry::MaxWidthText + 1, 'x')), std::nullopt);
}

TEST(Fonts, CanvasMeasuresInTheCurrentFontAfterSwitches) {
    // The canvas caches fonts; every switch must still measure the new one.
    TBitmapCanvas canvas(10, 10);
    const TFont small = Font("Arial", 10), big = Font("Arial", 30, fsBold);
    canvas.Font = small;
    const int w10 = canvas.TextWidth("Hello");
    canvas.Font = big;
    const int w30 = canvas.TextWidth("Hello");
    EXPECT_GT(w30, 2 * w10);
    canvas.Font = small;
    EXPECT_EQ(canvas.TextWidth("Hello"), w10);
    // More distinct fonts than the cache holds, then the first one again.
    for (int size = 1; size < 200; ++size) {
        canvas.Font = Font("Arial", size);
        canvas.TextWidth("x");
    }
    canvas.Font = big;
    EXPECT_EQ(canvas.TextWidth("Hello"), w30);
}

TEST(Fonts, AbsurdSizesOnTheCanvasDoNotCrash) {
    TBitmapCanvas canvas(200, 100);
    for (int size : {100000, -100000, INT_MAX, INT_MIN, 0}) {
        canvas.Font = Font("Times New Roman", size);
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.TextOut(0, 0, "Huge text");
        canvas.TextOut(-5000, -5000, "Huge text");
        const int h = canvas.TextHeight("x");
        EXPECT_GT(h, 0) << size;
        EXPECT_LE(h, 3000) << size;
        EXPECT_GE(canvas.TextWidth("x"), 0) << size;
    }
}

TEST(Fonts, VeryLongTextsAreMeasuredWithoutOverflow) {
    // 100000 characters at 2000 px each is far past Qt's fixed-point layout range.
    TBitmapCanvas canvas(100, 100);
    canvas.Font = Font("Courier New", -2000);
    const std::string one = "m";
    const std::string many(100000, 'm');
    const long long expected = static_cast<long long>(canvas.TextWidth(one)) * 100000;
    const int width = canvas.TextWidth(many);
    EXPECT_GT(width, 0);
    EXPECT_NEAR(static_cast<double>(width),
                static_cast<double>(std::min<long long>(expected, INT_MAX)), expected * 0.01);
    canvas.TextOut(-50, 0, many); // drawn piecewise, only what is visible
}

} // namespace
