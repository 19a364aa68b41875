#pragma once
// Checks of what the painter meets on each page: image lines and speeches or
// comments left open at the end of a page.

#include <functional>
#include <string>
#include <string_view>

class TQKNFile;

// Why no reader meets what stands on the second page of a marker name.
inline constexpr std::string_view NeverOpened =
    " (no reader meets this: no reader opens this page, the marker name belongs to an earlier "
    "page)";

// Called with a loaded line index, whether it is an error, and the message.
using TReport = std::function<void(int line, bool error, const std::string& message)>;

// Draws every page a reader can open, as the window draws it, and reports the
// error each drawing stops at; then walks every page for what the drawing
// passes over in silence. The document ends up on its first page.
void CheckPages(TQKNFile& doc, const TReport& report);

// The viewer's message for a faulty image line, or empty when it draws.
std::string CheckImageLine(std::string_view line, const std::string& storyDir);
