// The BMP reader of backends without a picture library, held to what the
// desktop's picture decoder (Qt's) makes of the same files.
#include "platform/BmpPixels.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds small BMP files in memory and checks DecodeFixedBmp against Qt's decoder on the same
// bytes. MakeBmp lays out a file from a spec, using Put for each header number, and the first test
// compares both results pixel by pixel. The second damages such files and expects no bitmap back.
struct TBmpSpec {
    const char* Name;
    int Bits;
    std::uint32_t Compression = 0;
    std::vector<std::uint32_t> Masks = {}; // red, green, blue
    bool TopDown = false;
    bool Os2 = false;
    int Width = 13; // rows that need padding
    int Height = 5;
};

// Writes the low byte first, as BMP demands: 300 in two bytes becomes 2C 01. The string must
// already be long enough, since nothing here grows it.
void Put(std::string& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A file of that kind whose pixels and palette are a fixed pseudo-random
// pattern.
std::string MakeBmp(const TBmpSpec& s) {
    const std::size_t info = s.Os2 ? 12 : 40;
    const int colours = s.Bits <= 8 ? 1 << s.Bits : 0;
    const std::size_t entry = s.Os2 ? 3 : 4;
    // Pixels start after the file header, info header, masks and palette: 14 + 40 + 256 * 4 = 1078
    // for 8 bits.
    const std::size_t header = 14 + info + s.Masks.size() * 4 + colours * entry;
    // Rows are padded to whole groups of 4 bytes: 13 pixels of 24 bits are 39 bytes, stored as 40.
    const std::size_t row = static_cast<std::size_t>((s.Width * s.Bits + 31) / 32 * 4);
    std::string b(header + row * static_cast<std::size_t>(s.Height), '\0');
    b[0] = 'B', b[1] = 'M';
    Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    Put(b, 10, static_cast<std::uint32_t>(header), 4);
    Put(b, 14, static_cast<std::uint32_t>(info), 4);
    if (s.Os2) {
        Put(b, 18, static_cast<std::uint32_t>(s.Width), 2);
        Put(b, 20, static_cast<std::uint32_t>(s.Height), 2);
        Put(b, 22, 1, 2);
        Put(b, 24, static_cast<std::uint32_t>(s.Bits), 2);
    } else {
        Put(b, 18, static_cast<std::uint32_t>(s.Width), 4);
        // A negative height marks rows stored from the top down.
        Put(b, 22, static_cast<std::uint32_t>(s.TopDown ? -s.Height : s.Height), 4);
        Put(b, 26, 1, 2);
        Put(b, 28, static_cast<std::uint32_t>(s.Bits), 2);
        Put(b, 30, s.Compression, 4);
    }
    for (std::size_t i = 0; i < s.Masks.size(); ++i)
        Put(b, 14 + info + i * 4, s.Masks[i], 4);
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Starts behind the masks so the headers survive; palette, pixels and padding are all filled.
    // The fixed seed makes every run produce the same file.
    for (std::size_t at = 14 + info + s.Masks.size() * 4; at < b.size(); ++at)
        b[at] = static_cast<char>(next() >> 16);
    return b;
}

} // namespace

TEST(BmpPixels, DecodesEveryFixedRowDepthAsTheDesktopDecoderDoes) {
    const TBmpSpec specs[] = {
        {"1 bit", 1},
        {"4 bits", 4},
        {"8 bits", 8},
        {"8 bits, OS/2", 8, 0, {}, false, true},
        {"16 bits, 5-5-5", 16},
        {"16 bits, 5-6-5 fields", 16, 3, {0xF800, 0x07E0, 0x001F}},
        {"24 bits", 24},
        {"24 bits, top down", 24, 0, {}, true},
        {"24 bits, OS/2", 24, 0, {}, false, true},
        {"32 bits", 32},
        {"32 bits, fields", 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}},
    };
    for (const TBmpSpec& spec : specs) {
        const std::string file = MakeBmp(spec);
        const std::optional<TBitmap> ours = DecodeFixedBmp(file);
        ASSERT_TRUE(ours) << spec.Name;
        const QImage qt =
            QImage::fromData(QByteArray(file.data(), static_cast<qsizetype>(file.size())), "BMP")
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(qt.isNull()) << spec.Name;
        ASSERT_EQ(ours->Width, qt.width()) << spec.Name;
        ASSERT_EQ(ours->Height, qt.height()) << spec.Name;
        int wrong = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) {
                // The pattern also lands in unused fourth bytes, so alpha is forced to opaque
                // here. The reader's own value is not adjusted and must already be opaque.
                const std::uint32_t want = qt.pixel(x, y) | 0xFF000000u;
                const std::uint32_t got =
                    ours->Pixels[static_cast<std::size_t>(y * qt.width() + x)];
                // Counts every mismatch but reports only the first of each file.
                if (got != want && wrong++ == 0)
                    ADD_FAILURE() << spec.Name << " at " << x << "," << y << ": " << std::hex << got
                                  << " instead of " << want;
            }
    }
}

TEST(BmpPixels, RefusesWhatItCannotRead) {
    std::string truncated = MakeBmp({"24 bits", 24});
    // The missing byte is mere padding of the last row, yet the file must still be refused.
    truncated.resize(truncated.size() - 1);
    std::string rle = MakeBmp({"8 bits", 8});
    // Compression 1 means run-length encoding, whose rows have no fixed size.
    Put(rle, 30, 1, 4);
    std::string zeroWidth = MakeBmp({"24 bits", 24});
    Put(zeroWidth, 18, 0, 4);
    for (const std::string& file : {truncated, rle, zeroWidth, std::string("BM"), std::string()})
        EXPECT_FALSE(DecodeFixedBmp(file));
}
