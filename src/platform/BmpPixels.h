#pragma once
// Uncompressed and bit-field BMP files (1, 4, 8, 16, 24 and 32 bits a
// pixel), for backends without a picture library that reads them; the
// run-length ones are BmpRle.h's.

#include "platform/Graphics.h"

#include <optional>
#include <string_view>

// The bitmap, opaque, or nothing when the header describes no bitmap of
// fixed rows this reader handles or the file ends before its last row. An
// index past the palette is black. `file` is the whole file.
std::optional<TBitmap> DecodeFixedBmp(std::string_view file);
