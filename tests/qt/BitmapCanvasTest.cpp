// The page canvas, checked by its pixels as the window sees them.
#include "qt/BitmapCanvas.h"
#include "platform/Graphics.h"

#include <QImage>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Draws on a TBitmapCanvas through its public calls, then judges the result by reading the backing
// store. Pixels wraps that store as an image, At reads one pixel of it, and Ink reduces everything
// drawn to a bounding box, so placement can be compared as a rectangle. Each test builds its own
// canvases and sets font, pen and brush before drawing, so no state passes between tests. Drawing
// calls take logical coordinates while At and Ink work in device pixels; the two differ as soon as
// a pixel ratio other than 1 is set.
constexpr QRgb Black = 0xFF000000;

// The backing store wrapped the way the window wraps it, without a copy.
QImage Pixels(const TBitmapCanvas& c) {
    // QImage neither copies nor owns this memory, so the image must not outlive the canvas or a
    // resize of its store. The line length is passed on because rows may be longer than their
    // pixels need.
    return QImage(c.Bits(), c.DeviceWidth(), c.DeviceHeight(), c.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied);
}

QRgb At(const TBitmapCanvas& c, int x, int y) {
    return Pixels(c).pixel(x, y);
}

// Bounding box of everything that is not black, in device pixels.
QRect Ink(const TBitmapCanvas& c) {
    const QImage img = Pixels(c);
    // A default QRect is null, and uniting it with a pixel yields just that pixel. The box is
    // therefore empty when nothing was drawn. Its right() and bottom() are inclusive: a single
    // pixel at (3, 4) has right() 3.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != Black)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A negative size asks for a cell height, so -20 points give 20 * 96 / 72, rounded to 27 pixels
// from ascent to descent.
TFont WhiteArial(int size) {
    TFont f;
    f.Name = "Arial";
    f.Size = size;
    f.Color = clWhite;
    return f;
}

TEST(BitmapCanvas, NewCanvasIsBlackAndClipsToItsSize) {
    TBitmapCanvas c(30, 20);
    EXPECT_EQ(c.Width(), 30);
    EXPECT_EQ(c.Height(), 20);
    const TRect r = c.ClipRect();
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, 30);
    EXPECT_EQ(r.Bottom, 20);
    EXPECT_TRUE(Ink(c).isEmpty());
}

TEST(BitmapCanvas, TextOutPutsTheTopLeftCornerAtThePoint) {
    TBitmapCanvas c(200, 100);
    c.Font = WhiteArial(-20);
    // A solid brush would fill the cell behind the letters, and Ink would measure that box instead
    // of the glyphs.
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(30, 40, "Hg");
    const QRect ink = Ink(c);
    ASSERT_FALSE(ink.isEmpty());
    const int w = c.TextWidth("Hg"), h = c.TextHeight("Hg");
    // Drawn at the baseline instead, the capital would rise above y = 40.
    EXPECT_GE(ink.top(), 40);
    // With h at 27 the capital has to start in rows 40 to 48.
    EXPECT_LT(ink.top(), 40 + h / 3);
    EXPECT_LE(ink.bottom(), 40 + h);
    EXPECT_GE(ink.left(), 29);
    EXPECT_LE(ink.right(), 30 + w + 1);
}

TEST(BitmapCanvas, WidthAndHeightAgreeWithTheInk) {
    TBitmapCanvas c(300, 100);
    c.Font = WhiteArial(-30);
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(10, 10, "MMMM");
    const int w = c.TextWidth("MMMM");
    // The text width counts the blank margins beside the letters, which leave no ink, so the two
    // agree only roughly.
    EXPECT_NEAR(Ink(c).width(), w, w * 0.15);
    TBitmapCanvas d(300, 100);
    d.Font = WhiteArial(-30);
    d.Brush.Style = TBrushStyle::bsClear;
    d.TextOut(10, 10, "\xC4gy|"); // a capital with umlaut and descenders
    // Text height depends on the font alone, so an empty string will do. At -30 points it is about
    // 40 pixels, which asks for 28 to 41 rows of ink.
    const int h = d.TextHeight("");
    EXPECT_GE(Ink(d).height(), h * 0.7);
    EXPECT_LE(Ink(d).height(), h + 1);
}

TEST(BitmapCanvas, TextTakesTheFontColourInBlueGreenRedOrder) {
    TBitmapCanvas c(100, 60);
    c.Font = WhiteArial(-40);
    c.Font.Color = clRed; // 0x0000FF
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(5, 5, "I");
    const QRect ink = Ink(c);
    ASSERT_FALSE(ink.isEmpty());
    // The middle of the box lies inside the stem of the I, away from smoothed edges, so the exact
    // colour can be expected.
    EXPECT_EQ(At(c, ink.center().x(), ink.center().y()), qRgb(255, 0, 0));
}

TEST(BitmapCanvas, SolidBrushPutsABoxBehindTextClearBrushDoesNot) {
    for (TBrushStyle style : {TBrushStyle::bsSolid, TBrushStyle::bsClear}) {
        TBitmapCanvas c(200, 60);
        c.Font = WhiteArial(-20);
        c.Brush.Color = clBlue;
        c.Brush.Style = style;
        c.TextOut(10, 5, "x x");
        const int w = c.TextWidth("x x"), h = c.TextHeight("x x");
        const QRgb box = style == TBrushStyle::bsSolid ? qRgb(0, 0, 255) : Black;
        // The box is half-open: it covers 10 to 10 + w - 1 across and 5 to 5 + h - 1 down. A
        // lowercase x leaves the top and bottom rows of the cell free of ink, so the corners show
        // the brush and not the letters.
        EXPECT_EQ(At(c, 10, 5), box);
        EXPECT_EQ(At(c, 10 + w - 1, 5 + h - 1), box);
        EXPECT_EQ(At(c, 10 + w, 5), Black);
        EXPECT_EQ(At(c, 10, 5 + h), Black);
        EXPECT_EQ(At(c, 9, 5), Black);
    }
}

TEST(BitmapCanvas, RectangleCoversLeftToRightMinusOne) {
    constexpr QRgb PenRed = 0xFFFF0000, BrushBlue = 0xFF0000FF;
    struct Case {
        TBrushStyle brush;
        TPenStyle pen;
        QRgb edge, inside;
    };
    // Without a pen the brush reaches the outermost pixels too, so edge and inside match in the
    // third case.
    const Case cases[] = {
        {TBrushStyle::bsSolid, TPenStyle::psSolid, PenRed, BrushBlue},
        {TBrushStyle::bsClear, TPenStyle::psSolid, PenRed, Black},
        {TBrushStyle::bsSolid, TPenStyle::psClear, BrushBlue, BrushBlue},
        {TBrushStyle::bsClear, TPenStyle::psClear, Black, Black},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(40, 30);
        c.Pen.Color = clRed;
        c.Pen.Style = k.pen;
        c.Brush.Color = clBlue;
        c.Brush.Style = k.brush;
        c.Rectangle(10, 5, 20, 15);
        SCOPED_TRACE(testing::Message() << "brush " << int(k.brush) << " pen " << int(k.pen));
        // Right and bottom are exclusive: a rectangle from (10, 5) to (20, 15) ends at pixel (19,
        // 14), and column 20 and row 15 stay black.
        EXPECT_EQ(At(c, 10, 5), k.edge);
        EXPECT_EQ(At(c, 19, 14), k.edge);
        EXPECT_EQ(At(c, 19, 5), k.edge);
        EXPECT_EQ(At(c, 15, 10), k.inside);
        EXPECT_EQ(At(c, 20, 10), Black);
        EXPECT_EQ(At(c, 15, 15), Black);
        EXPECT_EQ(At(c, 9, 5), Black);
        EXPECT_EQ(At(c, 10, 4), Black);
    }
}

TEST(BitmapCanvas, RectangleOverTheClipRectFillsEverythingEvenFromFarAway) {
    TBitmapCanvas c(30, 20);
    c.Brush.Color = clWhite;
    c.Pen.Color = clWhite;
    const TRect r = c.ClipRect();
    // ClipRect has exclusive right and bottom edges just as Rectangle does, so its values cover
    // the page without adding or subtracting one.
    c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    EXPECT_EQ(Ink(c), QRect(0, 0, 30, 20));
    EXPECT_EQ(At(c, 0, 0), 0xFFFFFFFF);
    EXPECT_EQ(At(c, 29, 19), 0xFFFFFFFF);

    TBitmapCanvas d(30, 20);
    d.Brush.Color = clLime;
    // The width INT_MAX - INT_MIN does not fit in an int, so corners have to be brought near the
    // page before any size is computed.
    d.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(At(d, 15, 10), 0xFF00FF00);
    d.Rectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN); // reversed corners, no crash
}

TEST(BitmapCanvas, DrawLeavesOutTheTransparentColour) {
    TBitmap bmp;
    bmp.Width = 3;
    bmp.Height = 1;
    bmp.Pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}; // red, lime, blue as 0xAARRGGBB
    struct Case {
        bool transparent;
        TColor colour; // 0x00BBGGRR
        QRgb expected[3];
    };
    // Pixels keep red in the high byte, TColor in the low one. Comparing them unconverted would
    // make clRed drop the blue pixel; lime reads the same both ways and could not show it. White
    // matches no pixel, so nothing is left out.
    const Case cases[] = {
        {false, clLime, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {true, clLime, {0xFFFF0000, Black, 0xFF0000FF}},
        {true, clRed, {Black, 0xFF00FF00, 0xFF0000FF}},
        {true, clBlue, {0xFFFF0000, 0xFF00FF00, Black}},
        {true, clWhite, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(10, 10);
        bmp.Transparent = k.transparent;
        bmp.TransparentColor = k.colour;
        c.Draw(4, 6, bmp);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(At(c, 4 + i, 6), k.expected[i])
                << "colour " << std::hex << k.colour << " pixel " << i;
        EXPECT_EQ(At(c, 3, 6), Black);
        EXPECT_EQ(At(c, 4, 5), Black);
    }
}

TEST(BitmapCanvas, DrawIgnoresBitmapsWithoutEnoughPixelsAndFarPositions) {
    TBitmapCanvas c(10, 10);
    TBitmap bad;
    bad.Width = 100;
    bad.Height = 100;
    // 100 by 100 needs 10000 pixels and only 10 are there; trusting the size would read past the
    // end of the vector.
    bad.Pixels.assign(10, 0xFFFFFFFF);
    c.Draw(0, 0, bad);
    TBitmap one;
    one.Width = one.Height = 1;
    one.Pixels = {0xFFFFFFFF};
    c.Draw(INT_MIN, INT_MAX, one);
    // Even one pixel of width added to INT_MAX would overflow.
    c.Draw(INT_MAX, INT_MIN, one);
    EXPECT_TRUE(Ink(c).isEmpty());
}

TEST(BitmapCanvas, ResizeKeepsWhatFitsAndBlackensNewAreas) {
    TBitmapCanvas c(20, 20);
    TCanvas* kept = &c; // documents hold on to this pointer across resizes
    c.Brush.Color = clWhite;
    c.Pen.Color = clWhite;
    c.Rectangle(0, 0, 10, 10);
    c.SetSize(40, 30);
    EXPECT_EQ(c.DeviceWidth(), 40);
    EXPECT_EQ(c.DeviceHeight(), 30);
    EXPECT_EQ(At(c, 5, 5), 0xFFFFFFFF);
    // This pixel was already on the old page but outside the white square, unlike (35, 25), which
    // the resize added.
    EXPECT_EQ(At(c, 15, 5), Black);
    EXPECT_EQ(At(c, 35, 25), Black);
    c.SetSize(5, 5);
    c.SetSize(20, 20);
    EXPECT_EQ(At(c, 4, 4), 0xFFFFFFFF);
    EXPECT_EQ(At(c, 7, 7), Black); // cut off by the shrink, so black again
    // The pointer was taken before three resizes, so the canvas object must stay the same and draw
    // into its current store.
    kept->Rectangle(10, 10, 12, 12);
    EXPECT_EQ(At(c, 11, 11), 0xFFFFFFFF);
}

TEST(BitmapCanvas, SizesAreClippedToTheLimits) {
    struct Case {
        int w, h, expectW, expectH;
    };
    // Each side is clipped on its own: a negative one becomes 0, and a zero width leaves the
    // height of 50 alone.
    const Case cases[] = {
        {-5, -7, 0, 0},
        {0, 50, 0, 50},
        {100, 1000000000, 100, TBitmapCanvas::MaxSide},
        {INT_MAX, 10, TBitmapCanvas::MaxSide, 10},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c;
        c.SetSize(k.w, k.h);
        EXPECT_EQ(c.Width(), k.expectW) << k.w << "x" << k.h;
        EXPECT_EQ(c.Height(), k.expectH) << k.w << "x" << k.h;
    }
    // Too many pixels in all: the page keeps its height, since it is read from the top.
    TBitmapCanvas big;
    big.SetSize(TBitmapCanvas::MaxSide, TBitmapCanvas::MaxSide);
    EXPECT_EQ(big.Height(), TBitmapCanvas::MaxSide);
    // The width gives way here. Integer division rounds down, so width times height cannot pass
    // MaxPixels.
    EXPECT_EQ(big.Width(), TBitmapCanvas::MaxPixels / TBitmapCanvas::MaxSide);
    EXPECT_LE(static_cast<long long>(big.DeviceWidth()) * big.DeviceHeight(),
              TBitmapCanvas::MaxPixels);
}

TEST(BitmapCanvas, EmptyCanvasTakesEveryCallQuietly) {
    TBitmapCanvas c(0, 0);
    c.Font = WhiteArial(12);
    c.TextOut(0, 0, "text");
    c.Rectangle(0, 0, 10, 10);
    TBitmap one;
    one.Width = one.Height = 1;
    one.Pixels = {0xFFFFFFFF};
    c.Draw(0, 0, one);
    // Measuring needs only the font, so it works even where there is no store to draw on.
    EXPECT_GT(c.TextWidth("text"), 0);
    EXPECT_EQ(c.Bits(), nullptr);
    EXPECT_EQ(c.BytesPerLine(), 0);
}

TEST(BitmapCanvas, PixelRatioTwoDoublesTheStoreButKeepsCoordinates) {
    TBitmapCanvas c;
    c.SetDevicePixelRatio(2);
    c.SetSize(50, 40);
    EXPECT_EQ(c.Width(), 50);
    EXPECT_EQ(c.ClipRect().Right, 50);
    EXPECT_EQ(c.DeviceWidth(), 100);
    EXPECT_EQ(c.DeviceHeight(), 80);
    // 100 device pixels of 4 bytes make 400; a longer, padded row is also fine.
    EXPECT_GE(c.BytesPerLine(), 400);
    EXPECT_EQ(c.DevicePixelRatio(), 2);
    c.Brush.Color = clWhite;
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(10, 10, 20, 20);
    // Logical 10 to 20 becomes device 20 to 40, exclusive, hence 20 pixels from 20 on.
    EXPECT_EQ(Ink(c), QRect(20, 20, 20, 20));

    TBitmapCanvas t(100, 50);
    t.SetDevicePixelRatio(2);
    t.Font = WhiteArial(-10);
    t.Brush.Style = TBrushStyle::bsClear;
    t.TextOut(20, 10, "H");
    const QRect ink = Ink(t);
    EXPECT_GE(ink.top(), 20);
    EXPECT_GE(ink.left(), 38);
    EXPECT_GE(ink.height(), 12); // about 7 logical pixels of capital, drawn at twice the size
}

TEST(BitmapCanvas, FractionalRatiosAreKeptExactlySoTheWindowNeedNotResample) {
    for (double ratio : {1.25, 1.5, 1.75}) {
        TBitmapCanvas c(801, 333);
        c.SetDevicePixelRatio(ratio);
        EXPECT_EQ(c.DevicePixelRatio(), ratio);
        // Together these two bounds demand rounding up: 801 * 1.25 is 1001.25, so the store must
        // be 1002 wide.
        EXPECT_GE(c.DeviceWidth(), 801 * ratio);
        EXPECT_LT(c.DeviceWidth(), 801 * ratio + 1);
        EXPECT_GE(c.DeviceHeight(), 333 * ratio);
    }
}

TEST(BitmapCanvas, ChangingThePixelRatioKeepsTheDrawing) {
    TBitmapCanvas c(20, 20);
    c.Brush.Color = clWhite;
    c.Pen.Color = clWhite;
    c.Rectangle(0, 0, 5, 5);
    c.SetDevicePixelRatio(2);
    // Nothing is redrawn after the ratio changes; the existing pixels are scaled with the store,
    // from 5 to 10 and back.
    EXPECT_EQ(Ink(c), QRect(0, 0, 10, 10));
    c.SetDevicePixelRatio(1);
    EXPECT_EQ(Ink(c), QRect(0, 0, 5, 5));
}

TEST(BitmapCanvas, HugePagesGiveUpPixelRatioBeforeMemory) {
    TBitmapCanvas c;
    c.SetDevicePixelRatio(2);
    // At ratio 2 this page would need 40000 device rows.
    c.SetSize(100, 20000);
    EXPECT_EQ(c.Height(), 20000); // coordinates stay logical
    EXPECT_LE(c.DeviceHeight(), TBitmapCanvas::MaxSide);
    EXPECT_LT(c.DevicePixelRatio(), 2);
    EXPECT_GE(c.DevicePixelRatio(), 1);
    c.Brush.Color = clWhite;
    c.Pen.Color = clWhite;
    c.Rectangle(0, 19990, 100, 20000); // the last logical rows are still there
    const double r = c.DevicePixelRatio();
    // Aims at the middle of the last logical row, with the ratio the canvas settled on. At 1.5,
    // for example, 19999.5 becomes row 29999.
    EXPECT_EQ(At(c, static_cast<int>(50 * r), static_cast<int>(19999.5 * r)), 0xFFFFFFFF);
    EXPECT_LE(static_cast<long long>(c.DeviceWidth()) * c.DeviceHeight(), TBitmapCanvas::MaxPixels);
}

TEST(BitmapCanvas, DrawingAfterTheWindowReadTheBitsLandsInTheSameStore) {
    TBitmapCanvas c(20, 20);
    c.Brush.Color = clWhite;
    c.Pen.Color = clWhite;
    c.Rectangle(0, 0, 2, 2);
    const std::uint8_t* bits = c.Bits();
    c.Rectangle(10, 10, 12, 12);
    // If reading the bits made the next drawing call move to a copy, the window would go on
    // showing the old pixels.
    EXPECT_EQ(c.Bits(), bits);
    EXPECT_EQ(At(c, 11, 11), 0xFFFFFFFF);
}

TEST(BitmapCanvas, SaveToPngWritesThePageOrSaysWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TBitmapCanvas c(30, 20);
    c.Brush.Color = clRed;
    c.Rectangle(0, 0, 3, 3);
    const std::string file = dir.filePath("page.png").toStdString();
    c.SaveToPng(file);
    const QImage saved(QString::fromStdString(file));
    ASSERT_EQ(saved.size(), QSize(30, 20));
    // The pen keeps its default colour, so only the centre of the 3 by 3 square is sure to show
    // the brush.
    EXPECT_EQ(saved.pixel(1, 1), 0xFFFF0000);
    EXPECT_EQ(saved.pixel(10, 10), Black);

    const std::string nowhere = dir.filePath("no/such/folder/page.png").toStdString();
    try {
        c.SaveToPng(nowhere);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(nowhere), std::string::npos) << e.Message();
    }
    // The path was writable above, so the error has to come from the empty canvas.
    EXPECT_THROW(TBitmapCanvas(0, 0).SaveToPng(file), EInOutError);
}

} // namespace
