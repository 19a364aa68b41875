#pragma once
// What a BMP file's header says, read in one place for every reader of
// bitmap files: the checks before decoding and the run-length decoder.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The little-endian number of `bytes` bytes at `at`; the caller has checked
// that they are there.
inline std::uint32_t BmpLe(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

constexpr std::uint32_t BmpRle8 = 1;
constexpr std::uint32_t BmpRle4 = 2;

struct TBmpHeader {
    long long Width = 0;  // as stored; negative only in damaged files
    long long Height = 0; // as stored: negative for rows from the top down
    int Bits = 0;
    std::uint32_t InfoSize = 0;
    std::uint32_t Compression = 0;
    long long DataOffset = 0;
    long long ColoursUsed = 0; // 0: as many as the bits allow

    long long AbsWidth() const { return Width < 0 ? -Width : Width; }
    long long AbsHeight() const { return Height < 0 ? -Height : Height; }
    // Rows of a fixed length: uncompressed or bit fields.
    bool FixedRows() const { return Compression == 0 || Compression == 3 || Compression == 6; }
    // Bytes of one pixel row of a fixed-length bitmap, 0 when run-length data
    // makes it unknown.
    long long RowBytes() const { return FixedRows() ? (AbsWidth() * Bits + 31) / 32 * 4 : 0; }
    bool IsRle() const {
        return InfoSize >= 40 &&
               ((Compression == BmpRle8 && Bits == 8) || (Compression == BmpRle4 && Bits == 4));
    }
};

// The header of a BMP file from its first bytes (the OS/2 core header or a
// Windows header of 40 bytes or more), or nothing when it is none.
std::optional<TBmpHeader> ReadBmpHeader(std::string_view head);

// The palette of a bitmap of up to 8 bits a pixel, 256 opaque 0xAARRGGBB
// colours: four bytes an entry, three in an OS/2 file; those the file leaves
// out are black.
std::vector<std::uint32_t> ReadBmpPalette(std::string_view file, const TBmpHeader& h);
