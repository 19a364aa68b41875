/*
 * Turns a run-length coded BMP held in memory into a QImage. ReadHeader accepts or refuses the
 * file and fixes its geometry, Decode walks the codes and moves the cursor of an IndexGrid, and
 * Palette supplies the colours that replace the indices at the end. Data that breaks off early is
 * no error: the pixels decoded up to there are kept.
 */
#include "platform/BmpRle_p.h"

#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int Rle8 = 1;
constexpr int Rle4 = 2;

struct RleHeader {
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    int Bits = 0;
    long long PaletteAt = 0;
    long long Colours = 0;
    long long DataAt = 0;
};

std::optional<RleHeader> ReadHeader(const QByteArray& b) {
    // The 14 bytes of the file header and the 40 of the smallest info header accepted below, so
    // each BmpLe here reads inside the array.
    if (b.size() < 54 || !b.startsWith("BM"))
        return std::nullopt;
    const std::uint32_t infoSize = BmpLe(b, 14, 4);
    const std::uint32_t compression = BmpLe(b, 30, 4);
    const int bits = static_cast<int>(BmpLe(b, 28, 2));
    if (infoSize < 40 ||
        !((compression == Rle8 && bits == 8) || (compression == Rle4 && bits == 4)))
        return std::nullopt;
    const long long width = static_cast<std::int32_t>(BmpLe(b, 18, 4));
    const long long height = static_cast<std::int32_t>(BmpLe(b, 22, 4));
    // A height of -2147483648 is refused because its negation would not fit the int that holds it.
    if (width <= 0 || height == 0 || width > INT32_MAX || -height > INT32_MAX)
        return std::nullopt;
    RleHeader h;
    h.Width = static_cast<int>(width);
    h.Height = static_cast<int>(height < 0 ? -height : height);
    h.TopDown = height < 0;
    h.Bits = bits;
    h.PaletteAt = 14LL + infoSize;
    const long long used = BmpLe(b, 46, 4);
    // Zero or too large a count means the full table, 16 or 256 colours, which keeps Palette
    // within its 256 entries.
    h.Colours = used == 0 || used > (1LL << bits) ? 1LL << bits : used;
    h.DataAt = BmpLe(b, 10, 4);
    return h;
}

// Palette indices, row by row from the top, all 0 until a code sets them.
class IndexGrid {
public:
    explicit IndexGrid(const RleHeader& h)
        : FHeader(h), FIndices(static_cast<std::size_t>(h.Width) * h.Height, 0) {}

    bool Done() const { return FRow >= FHeader.Height; }
    void NewLine() { FX = 0, ++FRow; }
    void Jump(int dx, int dy) {
        // The column stops at Width and does not wrap: further pixels are dropped until NewLine
        // sets it back to 0.
        FX = std::min<long long>(FX + dx, FHeader.Width);
        FRow += dy;
    }
    void Put(int index) {
        if (FX < FHeader.Width && !Done())
            FIndices[Offset() + static_cast<std::size_t>(FX)] = static_cast<std::uint8_t>(index);
        FX = std::min<long long>(FX + 1, FHeader.Width);
    }
    const std::vector<std::uint8_t>& Indices() const { return FIndices; }

private:
    std::size_t Offset() const {
        // FRow counts in file order. In a bottom-up file of height 3, row 0 lands at y 2, the
        // bottom of the grid.
        const long long y = FHeader.TopDown ? FRow : FHeader.Height - 1 - FRow;
        return static_cast<std::size_t>(y) * FHeader.Width;
    }
    // Held by reference, so the header must outlive the grid.
    const RleHeader& FHeader;
    std::vector<std::uint8_t> FIndices;
    long long FX = 0;
    long long FRow = 0;
};

// The n-th pixel of a run or an absolute group: a byte, or a nibble of one
// (high nibble first).
int PixelOf(const QByteArray& b, long long at, int n, int bits) {
    if (bits == 8)
        return static_cast<unsigned char>(b[at + n]);
    const auto byte = static_cast<unsigned char>(b[at + n / 2]);
    return n % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void Decode(const QByteArray& b, const RleHeader& h, IndexGrid& grid) {
    const long long end = b.size();
    long long at = h.DataAt;
    while (at + 2 <= end && !grid.Done()) {
        const int count = static_cast<unsigned char>(b[at]);
        const int code = static_cast<unsigned char>(b[at + 1]);
        at += 2;
        if (count > 0) { // a run of `code`'s pixels
            // At 4 bits the two nibbles alternate: count 5 with code 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                grid.Put(h.Bits == 8 ? code : i % 2 == 0 ? code >> 4 : code & 0x0F);
        } else if (code == 0) {
            grid.NewLine();
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 2 > end)
                return;
            grid.Jump(static_cast<unsigned char>(b[at]), static_cast<unsigned char>(b[at + 1]));
            at += 2;
        } else { // `code` pixels given one by one, padded to 16 bits
            const long long bytes = h.Bits == 8 ? code : (code + 1) / 2;
            // A group cut short by the end of the file gives only the pixels whose bytes are
            // there.
            const int available =
                static_cast<int>(std::min<long long>(code, (end - at) * (h.Bits == 8 ? 1 : 2)));
            for (int i = 0; i < available; ++i)
                grid.Put(PixelOf(b, at, i, h.Bits));
            // At 4 bits a code of 5 fills 3 bytes, so 4 are skipped to reach the next code.
            at += (bytes + 1) / 2 * 2;
        }
    }
}

std::vector<QRgb> Palette(const QByteArray& b, const RleHeader& h) {
    // Always 256 entries, so that any index byte can be looked up without a check.
    std::vector<QRgb> colours(256, qRgb(0, 0, 0));
    for (long long i = 0; i < h.Colours; ++i) {
        const long long at = h.PaletteAt + i * 4;
        // Entries lie four bytes apart, but only blue, green and red are read, so the last may
        // lack its fourth byte.
        if (at + 3 > b.size())
            break;
        colours[static_cast<std::size_t>(i)] =
            qRgb(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]),
                 static_cast<unsigned char>(b[at]));
    }
    return colours;
}

} // namespace

bool IsRleBmp(const QByteArray& head) {
    return ReadHeader(head).has_value();
}

std::optional<QImage> DecodeRleBmp(const QByteArray& file) {
    const auto h = ReadHeader(file);
    if (!h)
        return std::nullopt;
    QImage image(h->Width, h->Height, QImage::Format_ARGB32);
    // Tested before the grid is built, so a size QImage cannot allocate never gets as far as the
    // vector.
    if (image.isNull())
        return std::nullopt;
    IndexGrid grid(*h);
    Decode(file, *h, grid);
    const std::vector<QRgb> palette = Palette(file, *h);
    // The grid is already in top-down order with no padding between rows, so one pointer runs
    // straight through it.
    const std::uint8_t* index = grid.Indices().data();
    for (int y = 0; y < h->Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < h->Width; ++x)
            row[x] = palette[*index++];
    }
    return image;
}
