#pragma once
// The words a page shows, for screen readers and the clipboard.

#include <string>

class TQKNFile;

// The text pieces the last drawing of the page handed to the canvas, in
// order, each line of the page on a line of its own (Windows-1252, joined
// with "\n"): exactly what the bitmap shows as text. Empty before the first
// drawing and for a story without pages.
std::string PageText(const TQKNFile& doc);
