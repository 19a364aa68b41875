#pragma once
// Run-length BMP files (8 and 4 bits a pixel), decoded here rather than by
// Qt: a file whose codes skip pixels (end of line, end of bitmap, a jump) must
// show palette index 0 there, never whatever memory held before.
// Private to the platform's implementation files.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

// The little-endian number of `bytes` bytes at `at` of a BMP header; the
// caller has checked that they are there.
inline std::uint32_t BmpLe(const QByteArray& b, long long at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// True when the header describes a run-length bitmap this decoder handles.
bool IsRleBmp(const QByteArray& head);

// The bitmap as opaque ARGB32, or nothing when the header is unusable. Every
// pixel the codes do not set is palette index 0; an index past the palette
// is black. `file` is the whole file as far as the pixels can need it.
std::optional<QImage> DecodeRleBmp(const QByteArray& file);
