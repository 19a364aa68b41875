// A zoomed view draws the page again at zoom times the screen's density: the
// canvas keeps page coordinates and only its store grows or shrinks.
#include "platform/Graphics.h"
#include "qt/BitmapCanvas.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QRect Ink(const TBitmapCanvas& c) {
    const QImage img(c.Bits(), c.DeviceWidth(), c.DeviceHeight(), c.BytesPerLine(),
                     QImage::Format_ARGB32_Premultiplied);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFF000000)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(CanvasZoom, RatiosFromHalfToSixteenScaleTheStoreNotTheCoordinates) {
    struct Row {
        double Asked;
        double Kept;
    };
    const Row rows[] = {{0.5, 0.5}, {2.5, 2.5}, {4, 4}, {12, 12}, {16, 16}, {0.1, 0.5}, {40, 16}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Asked);
        TBitmapCanvas c(40, 20);
        c.SetDevicePixelRatio(row.Asked);
        EXPECT_EQ(c.DevicePixelRatio(), row.Kept);
        EXPECT_EQ(c.Width(), 40);
        EXPECT_EQ(c.DeviceWidth(), static_cast<int>(40 * row.Kept));
        c.Brush.Color = clWhite;
        c.Pen.Color = clWhite;
        c.Rectangle(10, 10, 20, 20);
        const int k = static_cast<int>(row.Kept * 10);
        EXPECT_EQ(Ink(c), QRect(k, k, k, k));
    }
}
