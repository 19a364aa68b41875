// Reading colours: the contrast they reach, the hues they keep, and what the
// page canvas draws with them.
#include "platform/ReadingColours.h"
#include "platform/Graphics.h"
#include "qt/BitmapCanvas.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr TReadingColours Readable[] = {TReadingColours::LightOnBlack,
                                        TReadingColours::DarkOnWhite};

constexpr TColor Rgb(int r, int g, int b) {
    return r | g << 8 | b << 16;
}
int R(TColor c) {
    return c & 0xFF;
}
int G(TColor c) {
    return (c >> 8) & 0xFF;
}
int B(TColor c) {
    return (c >> 16) & 0xFF;
}
int Chroma(TColor c) {
    return std::max({R(c), G(c), B(c)}) - std::min({R(c), G(c), B(c)});
}

// HSV hue in degrees; only asked of colours with some chroma.
double Hue(TColor c) {
    const int r = R(c), g = G(c), b = B(c);
    const int top = std::max({r, g, b});
    const double d = Chroma(c);
    double h = top == r ? std::fmod((g - b) / d, 6) : top == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

double HueDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Every 17th value per channel (which holds the pure colours and their mixes),
// plus every grey.
std::vector<TColor> ColourGrid() {
    std::vector<TColor> grid;
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17)
                grid.push_back(Rgb(r, g, b));
    for (int v = 0; v < 256; ++v)
        grid.push_back(Rgb(v, v, v));
    return grid;
}

std::string Hex(TColor c) {
    std::ostringstream s;
    s << std::hex << c;
    return s.str();
}

// Collects the colours that break a rule, so that a fault shows a few
// examples instead of thousands of lines.
struct Faults {
    std::vector<std::string> Found;
    void Add(TReadingColours scheme, TColor c, const std::string& what) {
        Found.push_back("scheme " + std::to_string(int(scheme)) + " colour " + Hex(c) + ": " +
                        what);
    }
    std::string Some() const {
        std::string s;
        for (std::size_t i = 0; i < std::min<std::size_t>(Found.size(), 8); ++i)
            s += Found[i] + "\n";
        return s;
    }
};

TEST(ReadingColours, ContrastRatioAgreesWithPublishedValues) {
    struct Case {
        TColor a, b;
        double ratio;
    };
    const Case cases[] = {
        {clBlack, clWhite, 21.0},
        {clWhite, clWhite, 1.0},
        {Rgb(0x76, 0x76, 0x76), clWhite, 4.54},
        {Rgb(0x77, 0x77, 0x77), clWhite, 4.48},
        {clRed, clWhite, 4.00},
        {clBlue, clWhite, 8.59},
        {clLime, clWhite, 1.37},
        {clRed, clBlack, 5.25},
        {clYellow, clBlack, 19.56},
        {0x02FFFFFF, clBlack, 21.0}, // high byte ignored
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Hex(k.a) + " against " + Hex(k.b));
        EXPECT_NEAR(ContrastRatio(k.a, k.b), k.ratio, 0.005);
        EXPECT_DOUBLE_EQ(ContrastRatio(k.a, k.b), ContrastRatio(k.b, k.a));
    }
}

TEST(ReadingColours, StorySchemeKeepsEveryColour) {
    for (TColor c : ColourGrid()) {
        ASSERT_EQ(ReadingTextColour(TReadingColours::Story, c), c);
        ASSERT_EQ(ReadingBackground(TReadingColours::Story, c), c);
    }
    EXPECT_EQ(ReadingTextColour(TReadingColours::Story, 0x01000080), 0x01000080);
}

TEST(ReadingColours, BackgroundIsTheSchemesWhateverTheStoryAsks) {
    for (TColor c : {clBlack, clWhite, clBlue, Rgb(0x80, 0x80, 0x80)}) {
        EXPECT_EQ(ReadingBackground(TReadingColours::LightOnBlack, c), clBlack);
        EXPECT_EQ(ReadingBackground(TReadingColours::DarkOnWhite, c), clWhite);
    }
}

// Every colour ends readable; those readable already stay as they are; the
// others are moved no further than needed, so that they stay apart.
TEST(ReadingColours, EveryColourReachesSevenToOneByTheLeastChange) {
    Faults faults;
    for (TReadingColours scheme : Readable) {
        const TColor background = ReadingBackground(scheme, clBlack);
        const std::vector<TColor> grid = ColourGrid();
        std::size_t mapped = 0;
        for (TColor c : grid) {
            const TColor m = ReadingTextColour(scheme, c);
            const double before = ContrastRatio(c, background);
            const double after = ContrastRatio(m, background);
            if (after < 7)
                faults.Add(scheme, c, "reaches only " + std::to_string(after));
            if (before >= 7 && m != c)
                faults.Add(scheme, c, "was readable but became " + Hex(m));
            if (before < 7 && after > 7.25)
                faults.Add(scheme, c, "overshoots to " + std::to_string(after));
            mapped += m != c;
        }
        // The grid holds colours on both sides of the line in both schemes.
        EXPECT_GT(mapped, 0u);
        EXPECT_LT(mapped, grid.size());
    }
    EXPECT_TRUE(faults.Found.empty()) << faults.Found.size() << " faults, e.g.\n" << faults.Some();
}

// Speech, comments and user fonts are told apart by hue: a mapped colour only
// moves toward the scheme's white or black and keeps its hue and some colour.
TEST(ReadingColours, MappedColoursKeepTheirHue) {
    Faults faults;
    for (TReadingColours scheme : Readable) {
        const bool lighten = scheme == TReadingColours::LightOnBlack;
        for (TColor c : ColourGrid()) {
            const TColor m = ReadingTextColour(scheme, c);
            for (int shift : {0, 8, 16}) {
                const int from = (c >> shift) & 0xFF, to = (m >> shift) & 0xFF;
                if (lighten ? to < from : to > from)
                    faults.Add(scheme, c, "a channel moved away from the target: " + Hex(m));
            }
            if (m == c || Chroma(c) < 34)
                continue;
            if (Chroma(m) == 0)
                faults.Add(scheme, c, "turned grey: " + Hex(m));
            else if (HueDistance(Hue(c), Hue(m)) > 4)
                faults.Add(scheme, c, "changed hue: " + Hex(m));
        }
    }
    EXPECT_TRUE(faults.Found.empty()) << faults.Found.size() << " faults, e.g.\n" << faults.Some();
}

TEST(ReadingColours, NamedColoursStayWhatTheyWere) {
    // Dark red on black is a light red: red above green and blue, which are equal.
    const TColor red = ReadingTextColour(TReadingColours::LightOnBlack, Rgb(0x80, 0, 0));
    EXPECT_GT(R(red), G(red) + 40);
    EXPECT_EQ(G(red), B(red));
    // Yellow on white is an olive, not a grey or black.
    const TColor olive = ReadingTextColour(TReadingColours::DarkOnWhite, clYellow);
    EXPECT_EQ(R(olive), G(olive));
    EXPECT_GT(R(olive), B(olive) + 40);
    // Pure blue on black is a light blue.
    const TColor blue = ReadingTextColour(TReadingColours::LightOnBlack, clBlue);
    EXPECT_EQ(B(blue), 255);
    EXPECT_EQ(R(blue), G(blue));
    EXPECT_LT(R(blue), 200);
}

// --- The canvas ---

constexpr TColor DarkRed = Rgb(0x80, 0, 0);
constexpr TColor MidGrey = Rgb(0x80, 0x80, 0x80);
// Against black, against white, against both, against neither.
constexpr TColor Inks[] = {DarkRed, clYellow, clRed, MidGrey, clBlue, clWhite};
constexpr int Slot = 30;

QRgb ToQRgb(TColor c) {
    return qRgb(R(c), G(c), B(c));
}

QImage Pixels(const TBitmapCanvas& c) {
    return QImage(c.Bits(), c.DeviceWidth(), c.DeviceHeight(), c.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

// A page as the window draws one: cleared black, then text in each ink, one
// in a solid box, and a framed rectangle.
void DrawPage(TBitmapCanvas& c) {
    c.Brush.SetColor(clBlack);
    c.Pen.Color = clBlack;
    c.Rectangle(0, 0, c.Width(), c.Height());
    c.Font.Name = "Arial";
    c.Font.Size = -40;
    c.Brush.Style = TBrushStyle::bsClear;
    for (std::size_t i = 0; i < std::size(Inks); ++i) {
        c.Font.Color = Inks[i];
        c.TextOut(static_cast<int>(i) * Slot + 5, 5, "I");
    }
    c.Font.Color = clBlue;
    c.Brush.SetColor(clYellow);
    c.TextOut(5, 60, "box");
    c.Brush.Color = clRed;
    c.Pen.Color = clLime;
    c.Rectangle(100, 60, 150, 90);
}

// The page drawn with the scheme; the canvas's own buffers, reused, must not
// carry anything of the scheme before.
QImage Page(TReadingColours scheme, TReadingColours before) {
    TBitmapCanvas c(Slot * static_cast<int>(std::size(Inks)), 100);
    c.SetReadingColours(before);
    DrawPage(c);
    c.SetReadingColours(scheme);
    DrawPage(c);
    return Pixels(c);
}

// The colour at the middle of the glyph drawn in the slot, found as the
// bounding box of what is not background there.
QRgb GlyphMiddle(const QImage& img, int slot, QRgb background) {
    QRect box;
    for (int y = 0; y < 55; ++y)
        for (int x = slot * Slot; x < (slot + 1) * Slot; ++x)
            if (img.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? background : img.pixel(box.center());
}

TEST(ReadingColoursCanvas, StorySchemeDrawsTheSameBytesAsACanvasWithoutOne) {
    TBitmapCanvas plain(Slot * static_cast<int>(std::size(Inks)), 100);
    EXPECT_EQ(plain.ReadingColours(), TReadingColours::Story);
    DrawPage(plain);
    const QImage expected = Pixels(plain);
    // Both drawn in the story's own inks, not merely drawn alike.
    for (std::size_t i = 0; i < std::size(Inks); ++i)
        ASSERT_EQ(GlyphMiddle(expected, static_cast<int>(i), 0xFF000000), ToQRgb(Inks[i]));
    for (TReadingColours before :
         {TReadingColours::Story, TReadingColours::LightOnBlack, TReadingColours::DarkOnWhite}) {
        SCOPED_TRACE(int(before));
        const QImage story = Page(TReadingColours::Story, before);
        ASSERT_EQ(story.size(), expected.size());
        for (int y = 0; y < story.height(); ++y)
            ASSERT_EQ(std::memcmp(story.constScanLine(y), expected.constScanLine(y),
                                  static_cast<std::size_t>(story.bytesPerLine())),
                      0)
                << "row " << y;
    }
}

TEST(ReadingColoursCanvas, OtherSchemesClearToTheirBackgroundAndDrawTheMappedInk) {
    for (TReadingColours scheme : Readable) {
        SCOPED_TRACE(int(scheme));
        const QImage img = Page(scheme, TReadingColours::Story);
        const QRgb background = ToQRgb(ReadingBackground(scheme, clBlack));
        EXPECT_EQ(img.pixel(0, 0), background);
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1), background);
        for (std::size_t i = 0; i < std::size(Inks); ++i) {
            SCOPED_TRACE(Hex(Inks[i]));
            EXPECT_EQ(GlyphMiddle(img, static_cast<int>(i), background),
                      ToQRgb(ReadingTextColour(scheme, Inks[i])));
        }
        // The box behind a text and a rectangle's inside and frame are background.
        EXPECT_EQ(img.pixel(6, 61), background);
        EXPECT_EQ(img.pixel(100, 60), background);
        EXPECT_EQ(img.pixel(125, 75), background);
    }
}

TEST(ReadingColoursCanvas, PicturesKeepTheirOwnColours) {
    TBitmap picture;
    picture.Width = 2;
    picture.Height = 2;
    picture.Pixels.assign(4, 0xFF102030);
    for (TReadingColours scheme : Readable) {
        TBitmapCanvas c(10, 10);
        c.SetReadingColours(scheme);
        c.Draw(3, 3, picture);
        EXPECT_EQ(Pixels(c).pixel(4, 4), 0xFF102030u);
    }
}

// The document reads these back between runs of text; a scheme must not
// leak into them.
TEST(ReadingColoursCanvas, FontBrushAndPenKeepTheStorysColours) {
    for (TReadingColours scheme : Readable) {
        TBitmapCanvas c(120, 60);
        c.SetReadingColours(scheme);
        c.Font.Name = "Arial";
        c.Font.Size = -20;
        c.Font.Color = DarkRed;
        c.Brush.Color = clYellow;
        c.Pen.Color = clLime;
        const TFont font = c.Font;
        c.TextOut(2, 2, "said");
        c.Rectangle(0, 30, 50, 50);
        EXPECT_EQ(c.Font, font);
        EXPECT_EQ(c.Brush.Color, clYellow);
        EXPECT_EQ(c.Brush.Style, TBrushStyle::bsSolid);
        EXPECT_EQ(c.Pen.Color, clLime);
        EXPECT_EQ(c.Pen.Style, TPenStyle::psSolid);
        EXPECT_EQ(c.ReadingColours(), scheme);
    }
}

} // namespace
