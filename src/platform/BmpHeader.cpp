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
