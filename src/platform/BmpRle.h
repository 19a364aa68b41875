#pragma once
// Run-length BMP files (8 and 4 bits a pixel), decoded here rather than by a
// picture library: a file whose codes skip pixels (end of line, end of
// bitmap, a jump) must show palette index 0 there, never whatever memory held
// before.

#include "platform/Graphics.h"

#include <optional>
#include <string_view>

// True when the header describes a run-length bitmap this decoder handles.
bool IsRleBmp(std::string_view head);

// The bitmap, opaque, or nothing when the header is unusable. Every pixel the
// codes do not set is palette index 0; an index past the palette is black.
// `file` is the whole file as far as the pixels can need it.
std::optional<TBitmap> DecodeRleBmp(std::string_view file);
