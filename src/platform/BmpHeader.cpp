/*
 * Reads a BMP header from raw bytes and then the colour table behind it. BmpLe checks no bounds,
 * so each group of reads comes after a test of the length. ReadBmpPalette relies on the InfoSize,
 * Bits and ColoursUsed that ReadBmpHeader found.
 */
#include "platform/BmpHeader.h"

std::optional<TBmpHeader> ReadBmpHeader(std::string_view head) {
    if (head.size() < 26 || !head.starts_with("BM"))
        return std::nullopt;
    TBmpHeader h;
    h.InfoSize = BmpLe(head, 14, 4);
    h.DataOffset = BmpLe(head, 10, 4);
    if (h.InfoSize == 12) { // OS/2 core header
        h.Width = BmpLe(head, 18, 2);
        h.Height = BmpLe(head, 20, 2);
        h.Bits = static_cast<int>(BmpLe(head, 24, 2));
        return h;
    }
    // Compression fills bytes 30 to 33, hence 34.
    if (h.InfoSize < 40 || head.size() < 34)
        return std::nullopt;
    h.Width = static_cast<std::int32_t>(BmpLe(head, 18, 4));
    h.Height = static_cast<std::int32_t>(BmpLe(head, 22, 4));
    h.Bits = static_cast<int>(BmpLe(head, 28, 2));
    h.Compression = BmpLe(head, 30, 4);
    if (head.size() >= 50)
        h.ColoursUsed = BmpLe(head, 46, 4);
    return h;
}

std::vector<std::uint32_t> ReadBmpPalette(std::string_view file, const TBmpHeader& h) {
    std::vector<std::uint32_t> colours(256, 0xFF000000u);
    if (h.Bits < 1 || h.Bits > 8)
        return colours;
    const long long entry = h.InfoSize == 12 ? 3 : 4;
    const long long all = 1LL << h.Bits;
    // At 4 bits `all` is 16: a ColoursUsed of 0 or 20 gives 16, and 5 gives 5.
    const long long count = h.ColoursUsed == 0 || h.ColoursUsed > all ? all : h.ColoursUsed;
    for (long long i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(14 + h.InfoSize + i * entry);
        // A file cut off inside the table leaves the remaining colours black.
        if (at + 3 > file.size())
            break;
        colours[static_cast<std::size_t>(i)] = 0xFF000000u | BmpLe(file, at, 3);
    }
    return colours;
}
