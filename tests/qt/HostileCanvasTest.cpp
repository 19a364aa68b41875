// Hostile stories drawn on the real page canvas: absurd fonts, very tall
// pages and very long lines end in a bounded bitmap, never in a crash or a
// huge allocation.
#include "document/QKNFile.h"
#include "platform/Graphics.h"
#include "qt/BitmapCanvas.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// Pastes the size as given into all six <FONT> lines and the <UFONT> line, so no font of the story
// keeps a normal size. The body then mixes a title, quoted speech, a parenthesised comment, a $1
// user font and a selection, to put more than plain text through the drawing.
std::string FontStory(const std::string& size) {
    std::string s = "QKN V4,0\r\n<FONT>\r\n";
    for (int i = 0; i < 6; ++i)
        s += "Arial/" + size + "/BIU/FFFFFF\r\n";
    s += "<UFONT>\r\nCourier New/" + size + "//00FF00\r\n<BODY>\r\n$$A\r\n";
    s += "\xA7TITLE Title\r\nSome \"speech\" and (comment) and \xA7$1user\xA7% text\r\n";
    s += "\xA7SELECT Where?\r\n\xA7POS here ?= A #h\r\n\xA7&\r\n";
    return s;
}

// Sizes the canvas to the page as the window does, then draws it.
void FitAndDraw(TQKNFile& doc, TBitmapCanvas& canvas) {
    // The page may ask for far more than a bitmap can hold. SetSize does the limiting, so the
    // tests look at the canvas afterwards, not at the page size.
    canvas.SetSize(doc.PageWidth(), doc.PageHeight());
    doc.DrawPage();
}

void ExpectWithinLimits(const TBitmapCanvas& canvas) {
    EXPECT_LE(canvas.Width(), TBitmapCanvas::MaxSide);
    EXPECT_LE(canvas.Height(), TBitmapCanvas::MaxSide);
    // Widened before multiplying, as the product of two int sides could overflow and slip under
    // the limit. The area counts device pixels, while the sides above are logical ones.
    EXPECT_LE(static_cast<long long>(canvas.DeviceWidth()) * canvas.DeviceHeight(),
              TBitmapCanvas::MaxPixels);
}

TEST(HostileCanvas, AbsurdFontSizesInAStoryDrawWithinLimits) {
    // The last size is the smallest 32-bit int, whose negation does not fit in an int.
    for (const char* size : {"0", "-1", "-100000", "100000", "-2147483648"}) {
        SCOPED_TRACE(size);
        // Declared before the document, which draws through this pointer: locals are destroyed in
        // reverse order, so the canvas outlives it.
        TBitmapCanvas canvas(100, 100);
        auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(FontStory(size)));
        FitAndDraw(*doc, canvas);
        // Guards against passing on a page that collapsed to nothing.
        EXPECT_GT(doc->PageHeight(), 10);
        ExpectWithinLimits(canvas);
    }
}

TEST(HostileCanvas, TallPageIsClippedNotAllocated) {
    std::string story = "QKN\r\n<FONT>\r\n";
    for (int i = 0; i < 6; ++i)
        story += "Arial/-2000//FFFFFF\r\n";
    story += "<BODY>\r\n$$A\r\n";
    for (int i = 0; i < 20000; ++i)
        story += "line " + std::to_string(i) + "\r\n";
    TBitmapCanvas canvas;
    // At ratio 2 a page needs four times the pixels, so the area limit is tested as well as the
    // side limit.
    canvas.SetDevicePixelRatio(2);
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(std::move(story)));
    // The document must report its full height; without this the clipping below would prove
    // nothing.
    EXPECT_GT(doc->PageHeight(), TBitmapCanvas::MaxSide);
    FitAndDraw(*doc, canvas);
    EXPECT_EQ(canvas.Height(), TBitmapCanvas::MaxSide);
    ExpectWithinLimits(canvas);
}

TEST(HostileCanvas, LongLinesMeasureAndDrawInPieces) {
    const std::string line(1u << 20, 'm');
    // The same 1,048,576 letters appear twice, bare and in quotes.
    const std::string story = "QKN\r\n<BODY>\r\n$$A\r\n" + line + "\r\n\"" + line + "\"\r\n";
    TBitmapCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(story));
    doc->SetPageTextBudget(1LL << 40); // the page's budget is not what this is about
    // Measures with the page's own text font, so that one letter's width can be scaled up to the
    // line.
    canvas.Font = doc->TextFont();
    const long long one = canvas.TextWidth("m");
    const int width = doc->PageWidth();
    // A letter's width is a whole number, and its rounding error grows with the line, hence the
    // tenth of slack: 10 pixels a letter gives 10,485,760 and a floor of 9,437,184. The INT_MAX
    // cap allows for a width that no longer fits an int.
    EXPECT_GE(width,
              std::min<long long>(one * static_cast<long long>(line.size()), INT_MAX) * 9 / 10);
    FitAndDraw(*doc, canvas);
    EXPECT_EQ(canvas.Width(), TBitmapCanvas::MaxSide);
    ExpectWithinLimits(canvas);
}

QImage TextImage(const TFont& font, TBrushStyle brush, int x, const std::string& text) {
    TBitmapCanvas canvas(300, 40);
    canvas.Font = font;
    canvas.Brush.Color = clBlue;
    canvas.Brush.Style = brush;
    canvas.TextOut(x, 5, text);
    // This QImage only wraps the canvas's memory, so the pixels are copied before the canvas goes
    // out of scope.
    return QImage(canvas.Bits(), canvas.DeviceWidth(), canvas.DeviceHeight(), canvas.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

TFont WhiteFont(const char* name, int size) {
    TFont f;
    f.Name = name;
    f.Size = size;
    f.Color = clWhite;
    return f;
}

// Megabyte lines are drawn and measured in pieces, without the characters
// that advance nothing; what the page shows must not change.
TEST(HostileCanvas, VeryLongTextsDrawWhatTheirVisiblePartWouldDraw) {
    const std::string hyphens(20000, '\xAD');
    struct Case {
        const char* what;
        TFont font;
        int x;
        std::string longText;
        std::string visible;
    };
    // In the last case the text starts at -50 on a 300 pixel canvas, so the 60 visible letters
    // must cover 350 pixels, about 6 each, or their end would show.
    const Case cases[] = {
        {"soft hyphens around words", WhiteFont("Arial", 12), 3, "Hello" + hyphens + "World",
         "HelloWorld"},
        {"soft hyphens between every letter", WhiteFont("Arial", 12), 3,
         "W" + hyphens + "a" + hyphens + "v" + hyphens + "e", "Wave"},
        {"a line far past the right edge", WhiteFont("Courier New", 12), -50,
         std::string(100000, 'm'), std::string(60, 'm')},
    };
    for (const Case& c : cases) {
        // The solid brush also paints a box behind the text, so a wrong total width shows even
        // where the letters match.
        for (TBrushStyle brush : {TBrushStyle::bsClear, TBrushStyle::bsSolid}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(brush == TBrushStyle::bsSolid ? "solid brush" : "clear brush");
            EXPECT_TRUE(TextImage(c.font, brush, c.x, c.longText) ==
                        TextImage(c.font, brush, c.x, c.visible));
        }
    }
}

TEST(HostileCanvas, CharactersWithoutAdvanceAddNoWidthToLongTexts) {
    TBitmapCanvas canvas(10, 10);
    canvas.Font = WhiteFont("Arial", 12);
    const std::string hyphens(50000, '\xAD');
    EXPECT_EQ(canvas.TextWidth(hyphens), 0);
    const int words = canvas.TextWidth("Hello") + canvas.TextWidth("World");
    // The two words were measured and rounded separately, so the joined text may differ by a
    // pixel.
    EXPECT_NEAR(canvas.TextWidth("Hello" + hyphens + "World"), words, 1);
}

} // namespace
