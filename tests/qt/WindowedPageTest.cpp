// Zoomed in, the page canvas keeps only the part of the page in view and
// leaves out the text outside it: that part must be, pixel for pixel, what
// a drawing of the whole page shows there.
#include "document/QKNFile.h"
#include "platform/FillCanvas.h"
#include "qt/BitmapCanvas.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PageWidth = 300;
constexpr double Ratio = 4;

// A long page whose speeches, comments and user fonts run over several
// lines, so that any part of it starts inside one of them.
std::string LongStory() {
    std::string s = "QKN V4,0\r\n<FONT>\r\nDejaVu Sans/12//E0E0E0\r\nDejaVu Sans/18/B/00FFFF\r\n"
                    "DejaVu Serif/13/I/FFE0A0\r\nDejaVu Sans/12/B/00FF00\r\n"
                    "DejaVu Sans/12/BU/0080FF\r\nDejaVu Serif/10/I/A0A0A0\r\n"
                    "<UFONT>\r\nDejaVu Sans Mono/14/B/40C0FF\r\n<BODY>\r\n$$Start\r\n";
    for (int i = 0; i < 25; ++i) {
        const std::string n = std::to_string(i);
        s += "\xA7TITLE Part " + n + "\r\n";
        s += "Narration " + n + " before \"a speech that opens\r\n";
        s += "and runs on over this line\r\n";
        s += "to close here,\" she says \xA7$1in a user font\r\n";
        s += "still in it (a comment that opens\r\n";
        s += "and closes) \xA7%back to narration.\r\n";
        s += "\r\n";
    }
    s += "\xA7SELECT What now?\r\n\xA7POS Again ?= Start #a\r\n\xA7&\r\n<END>\r\n";
    return s;
}

// The page drawn on that canvas from the same drawing state each time.
void Draw(TQKNFile& doc, TBitmapCanvas& canvas, const TTextState& start) {
    doc.SetCanvas(&canvas);
    doc.SetTextState(start);
    canvas.Brush.Style = TBrushStyle::bsClear;
    FillCanvas(canvas, clBlack);
    doc.DrawPage();
}

QImage View(const TBitmapCanvas& canvas) {
    return QImage(canvas.Bits(), canvas.DeviceWidth(), canvas.DeviceHeight(), canvas.BytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied);
}

// The rows where the two pictures differ, and by how much at most in any
// channel.
struct TRowDifference {
    int Row;
    int Most;
};
std::vector<TRowDifference> Differences(const QImage& a, const QImage& b) {
    std::vector<TRowDifference> rows;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        int most = 0;
        for (int x = 0; x < a.width(); ++x)
            for (const int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(static_cast<int>((p[x] >> shift) & 0xFF) -
                                               static_cast<int>((q[x] >> shift) & 0xFF)));
        if (most > 0)
            rows.push_back({y, most});
    }
    return rows;
}

} // namespace

TEST(WindowedPage, EveryPartEqualsTheSamePartOfTheWholeDrawing) {
    std::unique_ptr<TQKNFile> doc = CreateQKNFile(4, nullptr, TLines::FromBytes(LongStory()));
    TBitmapCanvas whole(PageWidth, 10);
    doc->SetCanvas(&whole);
    const TPageSize extent = doc->PageExtent();
    ASSERT_GT(extent.Height, 2000);
    whole.SetDevicePixelRatio(Ratio);
    whole.SetSize(PageWidth, extent.Height);
    // The whole page at the full density, or the parts are drawn at another.
    ASSERT_EQ(whole.DevicePixelRatio(), Ratio);
    const TTextState start = doc->TextState();
    Draw(*doc, whole, start);
    const QImage all = View(whole).copy();

    // Device rows: the top of the page, tops and bottoms through a line,
    // inside the multi-line speeches and comments, and the page's end.
    const int height = all.height();
    const struct {
        int Top;
        int Rows;
    } parts[] = {{0, 400},           {130, 333},        {1001, 517},
                 {4442, 600},        {height / 2, 777}, {height / 2 + 45, 200},
                 {height - 900, 900}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.Top);
        TBitmapCanvas windowed(PageWidth, 10);
        windowed.SetDevicePixelRatio(Ratio);
        windowed.SetSize(PageWidth, extent.Height);
        windowed.SetWindow(40, part.Top, all.width() - 80, part.Rows);
        Draw(*doc, windowed, start);
        const QImage seen = View(windowed);
        ASSERT_EQ(seen.height(), part.Rows);
        const QImage expected = all.copy(40, part.Top, all.width() - 80, part.Rows);
        ASSERT_EQ(seen.size(), expected.size());
        // Qt's rasterizer rounds the coverage of a glyph that the store's
        // edge cuts through by one step otherwise than where the glyph lies
        // whole (seen with Liberation faces standing in for missing ones):
        // a row at either edge may be off by that step, nothing else may.
        for (const TRowDifference& d : Differences(seen, expected)) {
            const bool edge = d.Row < 2 || d.Row >= part.Rows - 2;
            EXPECT_LE(d.Most, edge ? 1 : 0) << "device row " << d.Row << " of the part";
        }
        // The part holds some of the page's text, or it proves nothing.
        QImage black(expected.size(), expected.format());
        black.fill(0xFF000000);
        EXPECT_NE(expected, black);
    }
}
