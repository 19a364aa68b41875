#pragma once
// Reading colours for low-vision readers: the page on black or on white, with
// every font colour brought to strong contrast against it. Plain C++.

#include "platform/SysUtils.h"

enum class TReadingColours { Story, LightOnBlack, DarkOnWhite };

// The contrast a reading scheme's text reaches against its background at least.
constexpr double ReadingContrast = 7.0;

// WCAG 2 relative luminance of the colour's sRGB value, 0 to 1; the high byte
// of a TColor is ignored, as the canvas ignores it.
double RelativeLuminance(TColor colour);
// WCAG 2 contrast ratio, 1 (same luminance) to 21 (black against white).
double ContrastRatio(TColor a, TColor b);

// The page's background under the scheme: the story's own colour, or the
// scheme's black or white whatever the story asked for.
TColor ReadingBackground(TReadingColours scheme, TColor storyColour);
// A font colour under the scheme. A colour already at ReadingContrast against
// the scheme's background is returned as it is; any other is mixed toward white
// (on black) or black (on white) just far enough to reach it, which keeps its hue.
TColor ReadingTextColour(TReadingColours scheme, TColor storyColour);
