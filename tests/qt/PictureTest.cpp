// Picture files: the formats we read, and the files we refuse with a message.
#include "platform/Graphics.h"
#include "platform/PictureCache_p.h"
#include "qt/BitmapCanvas.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

namespace {

std::string Fixture(const char* name) {
    return std::string(QKN_FIXTURES_DIR) + "/pictures/" + name;
}

void PutLe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte or longer info header; `extra` follows the first 40
// bytes of it (masks, colour space), `palette` the header, `data` the palette.
std::string Bmp(int width, int height, int bits, int compression, const std::string& extra,
                const std::vector<std::uint32_t>& palette, const std::string& data) {
    std::string info;
    PutLe(info, static_cast<std::uint32_t>(40 + extra.size()), 4);
    PutLe(info, static_cast<std::uint32_t>(width), 4);
    PutLe(info, static_cast<std::uint32_t>(height), 4);
    PutLe(info, 1, 2);
    PutLe(info, static_cast<std::uint32_t>(bits), 2);
    PutLe(info, static_cast<std::uint32_t>(compression), 4);
    PutLe(info, static_cast<std::uint32_t>(data.size()), 4);
    PutLe(info, 2835, 4);
    PutLe(info, 2835, 4);
    PutLe(info, static_cast<std::uint32_t>(palette.size()), 4);
    PutLe(info, 0, 4);
    info += extra;
    for (std::uint32_t colour : palette)
        PutLe(info, colour, 4);
    std::string file = "BM";
    PutLe(file, static_cast<std::uint32_t>(14 + info.size() + data.size()), 4);
    PutLe(file, 0, 4);
    PutLe(file, static_cast<std::uint32_t>(14 + info.size()), 4);
    return file + info + data;
}

std::string WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

// Loads the file with every fresh heap block pre-filled with `fill`, so that
// a pixel the loader leaves unset shows as that byte.
TBitmap LoadWithHeapFill(const std::string& path, int fill) {
    mallopt(M_PERTURB, fill);
    TPicture pic;
    try {
        pic.LoadFromFile(path);
    } catch (...) {
        mallopt(M_PERTURB, 0);
        throw;
    }
    mallopt(M_PERTURB, 0);
    return pic.Bitmap();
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

TEST(Picture, RunLengthBitmapsLeavePixelsWithoutCodesAtPaletteIndexZero) {
    // Palette: 0 a dark teal that no code writes, then red, lime, white.
    const std::vector<std::uint32_t> palette = {0x00304050, 0x00FF0000, 0x0000FF00, 0x00FFFFFF};
    const std::uint32_t colours[] = {0xFF304050, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF};
    struct Case {
        const char* what;
        int width, height, bits;
        std::string data;
        std::vector<std::string> rows; // top row first, as palette indices; none: all 0
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"end of bitmap only", 4, 3, 8, "\0\1"s, {}},
        {"end of bitmap only, 64 x 64", 64, 64, 8, "\0\1"s, {}},
        {"end of line codes only", 4, 3, 8, "\0\0\0\0\0\0\0\1"s, {}},
        {"no end of bitmap", 4, 3, 8, "\2\3"s, {"0000", "0000", "3300"}},
        {"run, end of line, jump", 4, 3, 8, "\2\1\0\0\0\2\2\0\1\2\0\1"s, {"0000", "0020", "1100"}},
        {"jump to another row", 4, 3, 8, "\0\2\1\2\1\3\0\1"s, {"0300", "0000", "0000"}},
        {"absolute group with padding", 4, 3, 8, "\0\3\1\2\3\0\1\1\0\1"s, {"0000", "0000", "1231"}},
        {"run past the right edge", 4, 3, 8, "\6\1\0\1"s, {"0000", "0000", "1111"}},
        {"top-down", 4, -3, 8, "\2\1\0\0\1\2\0\1"s, {"1100", "2000", "0000"}},
        {"4 bits: run of two nibbles", 4, 3, 4, "\3\x12\0\1"s, {"0000", "0000", "1210"}},
        {"4 bits: absolute group", 4, 2, 4, "\0\3\x12\x30\0\0\1\x33\0\1"s, {"3000", "1230"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int compression = c.bits == 8 ? 1 : 2;
        const std::string path = WriteFile(
            dir, "rle.bmp", Bmp(c.width, c.height, c.bits, compression, {}, palette, c.data));
        const TBitmap a = LoadWithHeapFill(path, 0x5A);
        const TBitmap b = LoadWithHeapFill(path, 0xA5);
        const int height = std::abs(c.height);
        ASSERT_EQ(a.Width, c.width);
        ASSERT_EQ(a.Height, height);
        EXPECT_EQ(a.Pixels, b.Pixels);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int index = c.rows.empty() ? 0 : c.rows[y][x] - '0';
                ASSERT_EQ(a.Pixels[y * c.width + x], colours[index]) << x << "," << y;
            }
        }
    }
}

TEST(Picture, RunLengthIndicesPastThePaletteAreBlack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path =
        WriteFile(dir, "rle.bmp", Bmp(2, 1, 8, 1, {}, {0x00FFFFFF}, std::string("\1\7\0\1", 4)));
    const TBitmap bmp = LoadWithHeapFill(path, 0x5A);
    EXPECT_EQ(bmp.Pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF}));
}

TEST(Picture, BitmapsWithAnAlphaChannelAreOpaque) {
    // 32 bits with masks: red at alpha 0 and lime at alpha 0x80.
    std::string masks;
    for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        PutLe(masks, m, 4);
    std::string pixels;
    PutLe(pixels, 0x00FF0000, 4);
    PutLe(pixels, 0x8000FF00, 4);
    const std::string v4 = masks + std::string(108 - 40 - 16, '\0');
    const std::string v5 = masks + std::string(124 - 40 - 16, '\0');
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const std::string& extra : {v4, v5}) {
        SCOPED_TRACE(40 + extra.size());
        const std::string path = WriteFile(dir, "alpha.bmp", Bmp(2, 1, 32, 3, extra, {}, pixels));
        TPicture pic;
        pic.LoadFromFile(path);
        EXPECT_EQ(pic.Bitmap().Pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00}));
        TBitmapCanvas canvas(2, 1);
        canvas.Brush.Color = clWhite;
        canvas.Rectangle(0, 0, 2, 1);
        canvas.Draw(0, 0, pic.Bitmap());
        const QImage px(canvas.Bits(), canvas.DeviceWidth(), canvas.DeviceHeight(),
                        canvas.BytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(px.pixel(0, 0), 0xFFFF0000);
        EXPECT_EQ(px.pixel(1, 0), 0xFF00FF00);
    }
}

// One pixel of the given colour (0xRRGGBB), as a 24-bit BMP; `pad` extra
// bytes at the end change the file's size but not its picture.
std::string OnePixelBmp(std::uint32_t rgb, int pad = 0) {
    std::string row;
    PutLe(row, rgb, 3);
    row += '\0';
    return Bmp(1, 1, 24, 0, {}, {}, row) + std::string(pad, '\0');
}

void SetModified(const std::string& path, long long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::uint32_t LoadedPixel(const std::string& path) {
    TPicture pic;
    pic.LoadFromFile(path);
    return pic.Bitmap().Pixels.at(0);
}

TEST(Picture, AChangedFileIsLoadedAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        int pad;          // size change
        long long moveTo; // new modification time
        bool replace;     // a new file (another inode) under the same name
    };
    const Case cases[] = {
        {"same size, new time", 0, 2000000, false},
        {"new size, same time", 4, 1000000, false},
        {"another file, same size and time", 0, 1000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteFile(dir, "one.bmp", OnePixelBmp(0xFF0000));
        SetModified(path, 1000000);
        EXPECT_EQ(LoadedPixel(path), 0xFFFF0000u);
        EXPECT_EQ(LoadedPixel(path), 0xFFFF0000u); // unchanged: the same picture
        std::string changed = WriteFile(dir, "new.bmp", OnePixelBmp(0x0000FF, c.pad));
        if (c.replace)
            ASSERT_EQ(std::rename(changed.c_str(), path.c_str()), 0);
        else
            changed = WriteFile(dir, "one.bmp", OnePixelBmp(0x0000FF, c.pad));
        SetModified(path, c.moveTo);
        EXPECT_EQ(LoadedPixel(path), 0xFF0000FFu);
    }
}

TEST(Picture, AFileWrittenTwiceWithinOneClockTickIsNotTakenForTheFirst) {
    // Same name, size and (frozen) modification time: only the content
    // differs, as when a tool rewrites a picture within the same tick.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = WriteFile(dir, "one.bmp", OnePixelBmp(0xFF0000));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(LoadedPixel(path), 0xFFFF0000u);
    WriteFile(dir, "one.bmp", OnePixelBmp(0x0000FF));
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(LoadedPixel(path), 0xFF0000FFu);
}

TEST(Picture, AReusedPictureComesWithoutTheLastUsersSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = WriteFile(dir, "one.bmp", OnePixelBmp(0x00FF00));
    SetModified(path, 1000000); // long settled: the picture is kept
    {
        TPicture first;
        first.LoadFromFile(path);
        first.Bitmap().Transparent = true;
        first.Bitmap().TransparentColor = clLime;
        // A second picture of the same file while the first is in use.
        TPicture second;
        second.LoadFromFile(path);
        EXPECT_EQ(second.Bitmap().Pixels, first.Bitmap().Pixels);
        EXPECT_FALSE(second.Bitmap().Transparent);
    }
    TPicture again;
    again.LoadFromFile(path);
    EXPECT_FALSE(again.Bitmap().Transparent);
    EXPECT_EQ(again.Bitmap().Pixels, std::vector<std::uint32_t>{0xFF00FF00u});
    // Loading another file into the same picture gives back the first one.
    again.LoadFromFile(Fixture("tiny.bmp"));
    EXPECT_EQ(again.Bitmap().Width, 3);
    EXPECT_EQ(LoadedPixel(path), 0xFF00FF00u);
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

// The pictures of the page on show stay decoded whatever their size, so that
// scrolling a zoomed page does not decode them again; once the page is no
// longer on show the cache's own limit applies again.
TEST(PictureCacheTest, PicturesOnShowAreKeptBeyondTheCacheLimit) {
    TPictureCache& cache = TPictureCache::Instance();
    const TPicture::TFileStamp stamp{1, 2, 3, 4, 5};
    const auto big = [] {
        TBitmap b;
        b.Width = static_cast<int>(TPicture::MaxCachedPixels) + 1;
        b.Height = 1;
        b.Pixels.assign(static_cast<std::size_t>(b.Width), 0xFF123456u);
        return b;
    };
    TBitmap bitmap = big();
    cache.Put("/big", stamp, bitmap);
    EXPECT_FALSE(cache.Take("/big", stamp, bitmap)) << "kept with no page on show";
    {
        TPicturesOnShow show;
        bitmap = big();
        cache.Put("/big", stamp, bitmap);
        show.Drawn();
        for (int step = 0; step < 3; ++step) { // scrolling: taken and put back
            ASSERT_TRUE(cache.Take("/big", stamp, bitmap));
            EXPECT_EQ(bitmap.Pixels.back(), 0xFF123456u);
            cache.Put("/big", stamp, bitmap);
        }
        // The next drawing uses it again: still there when it asks.
        show.NewDrawing();
        ASSERT_TRUE(cache.Take("/big", stamp, bitmap));
        cache.Put("/big", stamp, bitmap);
        show.Drawn();
        EXPECT_TRUE(cache.Take("/big", stamp, bitmap));
        cache.Put("/big", stamp, bitmap);
        // A drawing that no longer shows it lets it go.
        show.NewDrawing();
        show.Drawn();
        EXPECT_FALSE(cache.Take("/big", stamp, bitmap));
    }
    // Nothing on show: gone again at once.
    bitmap = big();
    cache.Put("/big", stamp, bitmap);
    EXPECT_FALSE(cache.Take("/big", stamp, bitmap));
}
