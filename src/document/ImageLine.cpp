// Image lines: "§IMAGE <file> [x/y] $BBGGRR" places a picture on the page at
// page coordinates. The line takes no room of its own.

#include "document/ImageLine.h"

#include "document/Directives.h"
#include "document/PagePainter.h"
#include "document/PathResolver.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kMaxYDigits = 10;
constexpr std::size_t kColourLength = 7; // "$" and six hex digits

// The part of a w x h picture at (x, y) that lands inside the canvas.
long long VisiblePixels(TRect clip, TPoint at, int w, int h) {
    const long long width = std::min<long long>(clip.Right, static_cast<long long>(at.x) + w) -
                            std::max<long long>(clip.Left, at.x);
    const long long height = std::min<long long>(clip.Bottom, static_cast<long long>(at.y) + h) -
                             std::max<long long>(clip.Top, at.y);
    return width > 0 && height > 0 ? width * height : 0;
}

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
    throw EQKNFileError("QKN-Image Import: Invalid Position or Numberic Format!",
                        TErrorKind::ImagePosition);
}

// A coordinate is a decimal number, or a hexadecimal one after "0x"; the "$"
// that other numbers of a story take for hexadecimal makes no coordinate.
bool ReadCoordinate(std::string_view s, int& value) {
    std::size_t at = s.find_first_not_of(' ');
    if (at != std::string_view::npos && (s[at] == '+' || s[at] == '-'))
        ++at;
    if (at < s.size() && s[at] == '$')
        return false;
    return TryStrToInt(s, value);
}

TPoint ParsePosition(std::string_view position) {
    const std::size_t slash = position.find('/');
    if (slash == std::string_view::npos)
        InvalidPosition();
    TPoint p;
    if (!ReadCoordinate(position.substr(0, slash), p.x) ||
        !ReadCoordinate(position.substr(slash + 1, kMaxYDigits), p.y))
        InvalidPosition();
    return p;
}

// Every one of `chars` occurs somewhere in `text`.
bool HasAll(std::string_view text, std::string_view chars) {
    for (const char c : chars)
        if (text.find(c) == std::string_view::npos)
            return false;
    return true;
}

// The line after its "§IMAGE ".
std::string_view RestOf(std::string_view line) {
    return line.substr(std::min(DirImage.size(), line.size()));
}

} // namespace

std::string_view ImageFileName(std::string_view line) {
    return Between(RestOf(line), '<', '>');
}

std::optional<std::string_view> ImageColourText(std::string_view line) {
    const std::string_view rest = RestOf(line);
    const std::size_t dollar = rest.find('$');
    if (dollar == std::string_view::npos)
        return std::nullopt;
    return rest.substr(dollar, kColourLength);
}

TImageLine ParseImageLine(std::string_view line, const std::string& storyDir) {
    const std::string_view rest = RestOf(line);
    if (!HasAll(rest, "<>[]/"))
        throw EQKNFileError("QKN-Image Import: Invalid \xA7"
                            "IMAGE Syntax!",
                            TErrorKind::ImageSyntax);

    TImageLine image;
    image.FileName = std::string(ImageFileName(line));
    image.Path = ResolveStoryPath(image.FileName, storyDir);
    if (image.Path.empty())
        throw EQKNFileError("QKN-Image Import: Cannot find Image (" + image.FileName + ")!",
                            TErrorKind::ImageMissing);

    image.Position = ParsePosition(Between(rest, '[', ']'));
    if (const std::optional<std::string_view> colour = ImageColourText(line))
        image.Colour = std::string(*colour);
    return image;
}

void LoadImagePicture(const TImageLine& image, TPicture& picture) {
    picture.LoadFromFile(image.Path);
    TBitmap& bitmap = picture.Bitmap();
    bitmap.Transparent = image.Colour.has_value();
    if (image.Colour)
        bitmap.TransparentColor = StringToColor(*image.Colour);
}

void TPagePainter::DrawImageLine(std::string_view line) {
    const TImageLine image = ParseImageLine(line, ExtractFilePath(FDoc.FFileName));
    // Without a bound, a few kilobytes of story naming one small file of a
    // huge run-length picture again and again keep the viewer busy for
    // minutes at every repaint.
    if (FLayout.PicturePixels >= FDoc.FPicturePixelBudget)
        throw EQKNFileError("Too many picture pixels on this page: the pictures from here on "
                            "are not drawn.",
                            TErrorKind::PictureBudget);
    TPicture picture;
    LoadImagePicture(image, picture);
    const TBitmap& bitmap = picture.Bitmap();
    FLayout.PicturePixels +=
        static_cast<long long>(bitmap.Width) * bitmap.Height +
        VisiblePixels(FCanvas.ClipRect(), image.Position, bitmap.Width, bitmap.Height);
    FCanvas.Draw(image.Position.x, image.Position.y, bitmap);
    if (bitmap.Width > 0 && bitmap.Height > 0)
        Reach(static_cast<long long>(image.Position.x) + bitmap.Width,
              static_cast<long long>(image.Position.y) + bitmap.Height);
}
