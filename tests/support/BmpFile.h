#pragma once
// Small picture files for the drawing tests.

#include <cstdint>
#include <string>

namespace drawtest {

// A 24-bit uncompressed BMP of the given size, every pixel green.
inline std::string Bmp(int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    std::string b(static_cast<std::size_t>(54 + row * height), '\0');
    auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(row * height), 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[static_cast<std::size_t>(54 + y * row + x * 3 + 1)] = '\xFF';
    return b;
}

// An 8-bit run-length BMP of the given size, every pixel set by a run of
// palette colour 1 (red): a file of a few kilobytes that decodes to many
// pixels.
inline std::string RleBmp(int width, int height) {
    std::string data;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 255) {
            data += static_cast<char>(left < 255 ? left : 255);
            data += '\x01';
        }
        data += std::string("\0\0", 2); // end of line
    }
    data += std::string("\0\1", 2); // end of bitmap
    std::string b(62, '\0');
    auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size() + data.size()), 4);
    put(10, 62, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(30, 1, 4); // run-length, 8 bits
    put(34, static_cast<std::uint32_t>(data.size()), 4);
    put(46, 2, 4);          // two palette colours
    put(58, 0x00FF0000, 4); // colour 1: red
    return b + data;
}

} // namespace drawtest
