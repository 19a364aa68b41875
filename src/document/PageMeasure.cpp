// Measuring the current page for the size of the page bitmap. The raw lines
// are measured, directives and codes included, each in the font its
// directive suggests.

#include "document/PagePainter.h"

#include <algorithm>

namespace {

bool Contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

// Hands the canvas its font back however the measuring ends.
class TFontKeeper {
public:
    explicit TFontKeeper(TCanvas& canvas) : FCanvas(canvas), FFont(canvas.Font) {}
    ~TFontKeeper() { FCanvas.Font.Assign(FFont); }
    TFontKeeper(const TFontKeeper&) = delete;
    TFontKeeper& operator=(const TFontKeeper&) = delete;

private:
    TCanvas& FCanvas;
    TFont FFont;
};

} // namespace

int TPagePainter::MeasurePage(bool height) {
    // Without markers this raises before the font is touched.
    const TMarkerEntry& entry = FDoc.CurrentEntry();
    TFontKeeper keeper(FCanvas);

    const TLines& lines = FDoc.FLines;
    const long long last = std::min<long long>(
        static_cast<long long>(entry.Line) + entry.PageLineCount, lines.Count() - 1LL);
    long long result = 10;
    for (long long i = std::max(entry.Line, 0); i <= last; ++i) {
        const std::string_view s = lines[static_cast<int>(i)];
        if (Contains(s, "\xA7TITLE"))
            SetFont(FDoc.FTitleFont);
        else if (Contains(s, "\xA7SELECT"))
            SetFont(FDoc.FSelectFont);
        else if (Contains(s, "\xA7POS"))
            SetFont(FDoc.FPosFont);
        else
            SetFont(FDoc.FTextFont);
        if (Contains(s, "\xA7&"))
            continue;
        if (height)
            result += FCanvas.TextHeight(s);
        else
            result = std::max<long long>(result, FCanvas.TextWidth(s));
    }
    return ClampToInt(result);
}

int TQKNFile::MeasurePage(bool height) {
    return TPagePainter(*this).MeasurePage(height);
}
int TQKNFile::PageHeight() {
    return MeasurePage(true);
}
int TQKNFile::PageWidth() {
    return MeasurePage(false);
}

TPageSize TQKNFile::PageExtent() {
    return {PageWidth(), PageHeight()};
}
