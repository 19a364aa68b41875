// Picture files: the formats we read, and the files we refuse with a message.
#include "platform/Graphics.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::string Fixture(const char* name) {
    return std::string(QKN_FIXTURES_DIR) + "/pictures/" + name;
}

TEST(Picture, ReadsABmpIntoArgbPixels) {
    TPicture pic;
    pic.LoadFromFile(Fixture("tiny.bmp"));
    const TBitmap& bmp = pic.Bitmap();
    ASSERT_EQ(bmp.Width, 3);
    ASSERT_EQ(bmp.Height, 2);
    const std::vector<std::uint32_t> expected = {
        0xFFFF0000, 0xFF00FF00, 0xFF0000FF, // red, lime, blue
        0xFFFFFFFF, 0xFF00FF00, 0xFF000000, // white, lime, black
    };
    EXPECT_EQ(bmp.Pixels, expected);
    EXPECT_FALSE(bmp.Transparent);
}

TEST(Picture, ABmpWithATransparentColourLeavesTheBackground) {
    TPicture pic;
    pic.LoadFromFile(Fixture("tiny.bmp"));
    pic.Bitmap().Transparent = true;
    pic.Bitmap().TransparentColor = 0x00FF00; // lime, as an image line gives it: $00FF00
    TBitmapCanvas canvas(10, 10);
    canvas.Brush.Color = clYellow;
    canvas.Pen.Color = clYellow;
    canvas.Rectangle(0, 0, 10, 10);
    canvas.Draw(2, 3, pic.Bitmap());
    const QImage px(canvas.Bits(), canvas.DeviceWidth(), canvas.DeviceHeight(),
                    canvas.BytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(px.pixel(2, 3), 0xFFFF0000);
    EXPECT_EQ(px.pixel(3, 3), 0xFFFFFF00); // lime left out: the yellow shows
    EXPECT_EQ(px.pixel(4, 3), 0xFF0000FF);
    EXPECT_EQ(px.pixel(3, 4), 0xFFFFFF00);
    EXPECT_EQ(px.pixel(4, 4), 0xFF000000);
}

TEST(Picture, ReadsAPngWithItsAlphaUnpremultiplied) {
    TPicture pic;
    pic.LoadFromFile(Fixture("tiny.png"));
    const TBitmap& bmp = pic.Bitmap();
    ASSERT_EQ(bmp.Width, 2);
    ASSERT_EQ(bmp.Height, 2);
    EXPECT_EQ(bmp.Pixels[0], 0xFFFF0000u);
    EXPECT_EQ(bmp.Pixels[1] >> 24, 0u); // fully transparent
    EXPECT_EQ(bmp.Pixels[2], 0x8000FF00u);
    EXPECT_EQ(bmp.Pixels[3], 0xFFFFFFFFu);
}

TEST(Picture, TheFormatComesFromTheContentNotTheExtension) {
    TPicture pic;
    pic.LoadFromFile(Fixture("gif-content.bmp"));
    ASSERT_EQ(pic.Bitmap().Width, 1);
    ASSERT_EQ(pic.Bitmap().Height, 1);
    EXPECT_EQ(pic.Bitmap().Pixels[0], 0xFFFF0000u);
}

TEST(Picture, ReadsAJpeg) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString path = dir.filePath("red.jpg");
    ASSERT_TRUE(red.save(path, "JPEG", 95));
    TPicture pic;
    pic.LoadFromFile(path.toStdString());
    ASSERT_EQ(pic.Bitmap().Width, 8);
    const QRgb p = pic.Bitmap().Pixels[27];
    EXPECT_GT(qRed(p), 240);
    EXPECT_LT(qGreen(p), 16);
    EXPECT_LT(qBlue(p), 16);
}

TEST(Picture, UnreadableFilesRaiseAMessageNamingTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::string file;
        const char* reason; // a word the message must contain
    };
    const Case cases[] = {
        {Fixture("no-such-picture.bmp"), "no such file"},
        {dir.path().toStdString(), "no such file"}, // a folder is no picture
        {Fixture("corrupt.bmp"), ""},
        {Fixture("truncated.bmp"), "truncated"},
        {Fixture("huge-header.bmp"), "too large"},
        {Fixture("huge-header.png"), "too large"},
        {Fixture("not-a-picture.bmp"), "not a BMP"},
        {Fixture("make_pictures.py"), "not a BMP"},
    };
    for (const Case& c : cases) {
        TPicture pic;
        try {
            pic.LoadFromFile(c.file);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.file), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
        }
    }
}

TEST(Picture, ACutOffPngIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    const QString full = dir.filePath("full.png");
    ASSERT_TRUE(img.save(full, "PNG"));
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString cut = dir.filePath("cut.png");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 2));
    out.close();
    TPicture pic;
    EXPECT_THROW(pic.LoadFromFile(cut.toStdString()), EInvalidGraphic);
}

} // namespace
