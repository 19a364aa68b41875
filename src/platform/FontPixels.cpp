#include "platform/FontPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The classic default font, 8 pt, for a size of 0 (which would otherwise ask
// for an invisible font).
constexpr int DefaultPixelSize = 11;
// Far beyond any sensible story font, yet glyphs this large are still drawn
// as outlines without huge glyph caches; 100000 pt must not become 133333 px.
constexpr int MaxPixelSize = 2000;

} // namespace

int FontPixelSize(int size) {
    if (size == 0)
        return DefaultPixelSize;
    // MulDiv(|Size|, 96, 72), rounding halves away from zero, in 64 bits.
    const long long px = (std::llabs(static_cast<long long>(size)) * 96 + 36) / 72;
    return static_cast<int>(std::clamp<long long>(px, 1, MaxPixelSize));
}

// Height := -MulDiv(Size, 96, 72) is positive for a negative size: the cell
// height, internal leading included, which the em is a part of.
int CellToEmPixels(int cellPixels, double cellPerEm) {
    const double em = cellPixels / cellPerEm;
    return std::clamp(static_cast<int>(std::lround(em)), 1, MaxPixelSize);
}
