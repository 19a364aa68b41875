#include "platform/ReadingColours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr TColor Black = 0x000000;
constexpr TColor White = 0xFFFFFF;

// sRGB channel values to linear light, computed once: mapping a colour asks
// for a few dozen luminances.
const std::array<double, 256>& LinearChannels() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[static_cast<std::size_t>(i)] =
                v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

int Channel(TColor colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// The colour moved toward the target by the fraction t of the way, per channel:
// every channel keeps its place between the smallest and the largest, so the
// hue stays.
TColor Mix(TColor colour, TColor target, double t) {
    TColor mixed = 0;
    for (int shift : {0, 8, 16}) {
        const int from = Channel(colour, shift);
        const int to = Channel(target, shift);
        const auto v = static_cast<TColor>(std::lround(from + (to - from) * t));
        mixed |= v << shift;
    }
    return mixed;
}

// The least mix toward the target that reaches the contrast. The contrast only
// grows with the mix, and the target itself has the most there is.
TColor Readable(TColor colour, TColor background, TColor target) {
    double lo = 0;
    double hi = 1;
    // 2^-24 is far finer than the closest two mixes that round differently
    // (about 255^-2 apart), so the colour found is the first readable one.
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        if (ContrastRatio(Mix(colour, target, mid), background) >= ReadingContrast)
            hi = mid;
        else
            lo = mid;
    }
    return Mix(colour, target, hi);
}

} // namespace

double RelativeLuminance(TColor colour) {
    const std::array<double, 256>& linear = LinearChannels();
    const auto at = [&](int shift) {
        return linear[static_cast<std::size_t>(Channel(colour, shift))];
    };
    return 0.2126 * at(0) + 0.7152 * at(8) + 0.0722 * at(16);
}

double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadingBackground(TReadingColours scheme, TColor storyColour) {
    switch (scheme) {
    case TReadingColours::LightOnBlack:
        return Black;
    case TReadingColours::DarkOnWhite:
        return White;
    case TReadingColours::Story:
        break;
    }
    return storyColour;
}

TColor ReadingTextColour(TReadingColours scheme, TColor storyColour) {
    if (scheme == TReadingColours::Story)
        return storyColour;
    const TColor background = ReadingBackground(scheme, storyColour);
    if (ContrastRatio(storyColour, background) >= ReadingContrast)
        return storyColour;
    const TColor target = scheme == TReadingColours::LightOnBlack ? White : Black;
    return Readable(storyColour & 0xFFFFFF, background, target);
}
