// Image lines: "§IMAGE <file> [x/y] $BBGGRR" places a picture on the page at
// page coordinates. The line takes no room of its own.

#include "document/PagePainter.h"
#include "document/PathResolver.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kPrefixLength = 7; // "§IMAGE "
constexpr std::size_t kMaxYDigits = 10;
constexpr std::size_t kColourLength = 7; // "$" and six hex digits

// The text strictly between the first `open` and the first `close`; empty
// when `close` comes first.
std::string_view Between(std::string_view s, char open, char close) {
    const std::size_t a = s.find(open);
    const std::size_t b = s.find(close);
    if (a == std::string_view::npos || b == std::string_view::npos || b < a)
        return {};
    return s.substr(a + 1, b - a - 1);
}

[[noreturn]] void InvalidPosition() {
    throw EQKNFileError("QKN-Image Import: Invalid Position or Numberic Format!");
}

TPoint ParsePosition(std::string_view position) {
    const std::size_t slash = position.find('/');
    if (slash == std::string_view::npos)
        InvalidPosition();
    TPoint p;
    if (!TryStrToInt(position.substr(0, slash), p.x) ||
        !TryStrToInt(position.substr(slash + 1, kMaxYDigits), p.y))
        InvalidPosition();
    return p;
}

} // namespace

void TPagePainter::DrawImageLine(std::string_view line) {
    const std::string_view rest = line.substr(std::min(kPrefixLength, line.size()));
    if (!std::ranges::all_of(std::string_view("<>[]/"),
                             [rest](char c) { return rest.find(c) != std::string_view::npos; }))
        throw EQKNFileError("QKN-Image Import: Invalid \xA7"
                            "IMAGE Syntax!");

    const std::string name(Between(rest, '<', '>'));
    const std::string path = ResolveStoryPath(name, ExtractFilePath(FDoc.FFileName));
    if (path.empty())
        throw EQKNFileError("QKN-Image Import: Cannot find Image (" + name + ")!");

    const TPoint at = ParsePosition(Between(rest, '[', ']'));

    std::optional<std::string_view> colour;
    if (const std::size_t dollar = rest.find('$'); dollar != std::string_view::npos)
        colour = rest.substr(dollar, kColourLength);

    TPicture picture;
    picture.LoadFromFile(path);
    TBitmap& bitmap = picture.Bitmap();
    if (colour) {
        bitmap.Transparent = true;
        bitmap.TransparentColor = StringToColor(*colour);
    } else {
        bitmap.Transparent = false;
    }
    FCanvas.Draw(at.x, at.y, bitmap);
}
