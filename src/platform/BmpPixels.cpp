#include "platform/BmpPixels.h"

#include "platform/BmpHeader.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// One colour channel of a pixel as a bit-field mask keeps it, as 8 bits.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Width = 0;

    explicit TChannel(std::uint32_t mask = 0) : Mask(mask) {
        if (mask != 0) {
            Shift = std::countr_zero(mask);
            Width = std::popcount(mask >> Shift);
        }
    }
    // Narrow channels are widened by shifting, as the desktop's decoder
    // widens them (five bits of 31 give 248); wide ones keep their top bits.
    std::uint32_t Of(std::uint32_t pixel) const {
        if (Width == 0)
            return 0;
        const std::uint32_t v = (pixel & Mask) >> Shift;
        return Width <= 8 ? v << (8 - Width) : v >> (Width - 8);
    }
};

struct TMasks {
    TChannel Red, Green, Blue;
};

// The masks the file gives, or the defaults of its depth.
TMasks MasksOf(std::string_view b, const TBmpHeader& h) {
    const bool given = (h.Compression == 3 || h.Compression == 6) && b.size() >= 66;
    if (given)
        return {TChannel(BmpLe(b, 54, 4)), TChannel(BmpLe(b, 58, 4)), TChannel(BmpLe(b, 62, 4))};
    if (h.Bits == 16)
        return {TChannel(0x7C00), TChannel(0x03E0), TChannel(0x001F)};
    return {TChannel(0xFF0000), TChannel(0x00FF00), TChannel(0x0000FF)};
}

bool Readable(const TBmpHeader& h, std::size_t fileSize) {
    const bool depth =
        h.Bits == 1 || h.Bits == 4 || h.Bits == 8 || h.Bits == 16 || h.Bits == 24 || h.Bits == 32;
    const bool fields = h.Compression == 0 || ((h.Compression == 3 || h.Compression == 6) &&
                                               (h.Bits == 16 || h.Bits == 32));
    return depth && fields && h.Width > 0 && h.Width <= INT32_MAX && h.Height != 0 &&
           h.AbsHeight() <= INT32_MAX && h.DataOffset >= 0 &&
           h.DataOffset + h.RowBytes() * h.AbsHeight() <= static_cast<long long>(fileSize);
}

// The x-th pixel of a row as its palette index or its raw bits.
std::uint32_t RawPixel(std::string_view row, long long x, int bits) {
    if (bits < 8) {
        const auto byte = static_cast<unsigned char>(row[static_cast<std::size_t>(x * bits / 8)]);
        const int shift = 8 - bits - static_cast<int>(x * bits % 8);
        return (byte >> shift) & ((1u << bits) - 1);
    }
    return BmpLe(row, static_cast<std::size_t>(x * bits / 8), bits / 8);
}

} // namespace

std::optional<TBitmap> DecodeFixedBmp(std::string_view file) {
    const auto h = ReadBmpHeader(file);
    if (!h || !Readable(*h, file.size()))
        return std::nullopt;
    const std::vector<std::uint32_t> palette = ReadBmpPalette(file, *h);
    const TMasks masks = MasksOf(file, *h);
    TBitmap bitmap;
    bitmap.Width = static_cast<int>(h->Width);
    bitmap.Height = static_cast<int>(h->AbsHeight());
    bitmap.Pixels.resize(static_cast<std::size_t>(bitmap.Width) * bitmap.Height);
    for (long long y = 0; y < bitmap.Height; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const long long stored = h->Height < 0 ? y : bitmap.Height - 1 - y;
        const std::string_view row =
            file.substr(static_cast<std::size_t>(h->DataOffset + stored * h->RowBytes()),
                        static_cast<std::size_t>(h->RowBytes()));
        std::uint32_t* out = bitmap.Pixels.data() + static_cast<std::size_t>(y) * bitmap.Width;
        for (long long x = 0; x < bitmap.Width; ++x) {
            const std::uint32_t raw = RawPixel(row, x, h->Bits);
            out[x] = h->Bits <= 8 ? palette[raw & 0xFF]
                                  : 0xFF000000u | masks.Red.Of(raw) << 16 |
                                        masks.Green.Of(raw) << 8 | masks.Blue.Of(raw);
        }
    }
    return bitmap;
}
