/*
 * Turns a run-length BMP held in memory into a bitmap: the header is checked and cut down to what
 * decoding needs, the codes are played into a grid of palette indices, and the palette then turns
 * each index into a pixel. The grid keeps the write position, so a code only says what to put or
 * where to move. Data that ends early leaves the remaining indices at 0.
 */
#include "platform/BmpRle.h"

#include "platform/BmpHeader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

struct RleHeader {
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    int Bits = 0;
    long long DataAt = 0;
};

std::optional<RleHeader> ReadHeader(std::string_view b) {
    const auto bmp = b.size() >= 54 ? ReadBmpHeader(b) : std::nullopt;
    if (!bmp || !bmp->IsRle())
        return std::nullopt;
    // A negative height marks a top-down file; -2147483648 is refused because its absolute value
    // would not fit the int below.
    if (bmp->Width <= 0 || bmp->Height == 0 || bmp->Width > INT32_MAX || -bmp->Height > INT32_MAX)
        return std::nullopt;
    RleHeader h;
    h.Width = static_cast<int>(bmp->Width);
    h.Height = static_cast<int>(bmp->AbsHeight());
    h.TopDown = bmp->Height < 0;
    h.Bits = bmp->Bits;
    h.DataAt = bmp->DataOffset;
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
        // Stops at the width instead of wrapping: in a row of 10, a jump of 5 from column 8 gives
        // 10, and further pixels are dropped until an end of line.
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
        // FRow counts rows in file order, so the first row of a bottom-up file 4 rows high lands
        // at y = 3.
        const long long y = FHeader.TopDown ? FRow : FHeader.Height - 1 - FRow;
        return static_cast<std::size_t>(y) * FHeader.Width;
    }
    // A reference, so the header must outlive the grid.
    const RleHeader& FHeader;
    std::vector<std::uint8_t> FIndices;
    long long FX = 0;
    long long FRow = 0;
};

// The n-th pixel of a run or an absolute group: a byte, or a nibble of one
// (high nibble first).
int PixelOf(std::string_view b, long long at, int n, int bits) {
    if (bits == 8)
        return static_cast<unsigned char>(b[static_cast<std::size_t>(at + n)]);
    const auto byte = static_cast<unsigned char>(b[static_cast<std::size_t>(at + n / 2)]);
    return n % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void Decode(std::string_view b, const RleHeader& h, IndexGrid& grid) {
    const long long end = static_cast<long long>(b.size());
    long long at = h.DataAt;
    while (at + 2 <= end && !grid.Done()) {
        const int count = static_cast<unsigned char>(b[static_cast<std::size_t>(at)]);
        const int code = static_cast<unsigned char>(b[static_cast<std::size_t>(at + 1)]);
        at += 2;
        if (count > 0) { // a run of `code`'s pixels
            // A 4-bit run alternates the two nibbles: count 3 with code 0x5A puts 5, 10, 5.
            for (int i = 0; i < count; ++i)
                grid.Put(h.Bits == 8 ? code : i % 2 == 0 ? code >> 4 : code & 0x0F);
        } else if (code == 0) {
            grid.NewLine();
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 2 > end)
                return;
            grid.Jump(static_cast<unsigned char>(b[static_cast<std::size_t>(at)]),
                      static_cast<unsigned char>(b[static_cast<std::size_t>(at + 1)]));
            at += 2;
        } else { // `code` pixels given one by one, padded to 16 bits
            const long long bytes = h.Bits == 8 ? code : (code + 1) / 2;
            // Only pixels whose bytes are present are read, so a cut-off group stays within the
            // data: 2 bytes left hold 4 pixels at 4 bits.
            const int available =
                static_cast<int>(std::min<long long>(code, (end - at) * (h.Bits == 8 ? 1 : 2)));
            for (int i = 0; i < available; ++i)
                grid.Put(PixelOf(b, at, i, h.Bits));
            // Five 4-bit pixels fill 3 bytes but advance 4; passing the end here just stops the
            // loop.
            at += (bytes + 1) / 2 * 2;
        }
    }
}

} // namespace

bool IsRleBmp(std::string_view head) {
    return ReadHeader(head).has_value();
}

std::optional<TBitmap> DecodeRleBmp(std::string_view file) {
    const auto h = ReadHeader(file);
    if (!h)
        return std::nullopt;
    IndexGrid grid(*h);
    Decode(file, *h, grid);
    const std::vector<std::uint32_t> palette = ReadBmpPalette(file, *ReadBmpHeader(file));
    TBitmap bitmap;
    bitmap.Width = h->Width;
    bitmap.Height = h->Height;
    bitmap.Pixels.reserve(grid.Indices().size());
    for (const std::uint8_t index : grid.Indices())
        bitmap.Pixels.push_back(palette[index]);
    return bitmap;
}
