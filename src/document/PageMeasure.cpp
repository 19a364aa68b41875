// Measuring the current page for the size of the page bitmap. The raw lines
// are measured, directives and codes included, each in the font its
// directive suggests. That measure misses what the painter adds (the space
// below titles, speech and comment fonts, pictures, the left margin), so the
// bitmap's size also asks a drawing pass that draws nothing.

#include "document/Directives.h"
#include "document/PagePainter.h"

#include <algorithm>

namespace {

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

// A canvas that draws nothing and measures text as the real canvas would.
class TMeasuringCanvas final : public TCanvas {
public:
    explicit TMeasuringCanvas(TCanvas& real) : FReal(real), FKeeper(real) { Font = real.Font; }

    void TextOut(int, int, std::string_view) override {}
    int TextWidth(std::string_view text) override {
        FReal.Font.Assign(Font);
        return FReal.TextWidth(text);
    }
    int TextHeight(std::string_view text) override {
        FReal.Font.Assign(Font);
        return FReal.TextHeight(text);
    }
    void Rectangle(int, int, int, int) override {}
    TRect ClipRect() override { return FReal.ClipRect(); }
    void Draw(int, int, const TBitmap&) override {}

private:
    TCanvas& FReal;
    TFontKeeper FKeeper; // the real canvas gets its font back
};

} // namespace

// What a drawing changes besides the canvas: the running text modes, the
// saved font, the layout of the last real drawing and the canvas itself.
class TQKNFile::TDrawingState {
public:
    explicit TDrawingState(TQKNFile& doc)
        : FDoc(doc), FTextMode(doc.FTextMode), FSavedTextMode(doc.FSavedTextMode),
          FSavedFont(doc.FSavedFont), FLayout(std::move(doc.FLayout)), FCanvas(doc.FCanvas) {}
    ~TDrawingState() {
        FDoc.FTextMode = FTextMode;
        FDoc.FSavedTextMode = FSavedTextMode;
        FDoc.FSavedFont = FSavedFont;
        FDoc.FLayout = std::move(FLayout);
        FDoc.FCanvas = FCanvas;
    }
    TDrawingState(const TDrawingState&) = delete;
    TDrawingState& operator=(const TDrawingState&) = delete;

private:
    TQKNFile& FDoc;
    std::uint8_t FTextMode;
    std::uint8_t FSavedTextMode;
    TFont FSavedFont;
    TPageLayout FLayout;
    TCanvas* FCanvas;
};

int TPagePainter::MeasurePage(bool height) {
    // Without markers this raises before the font is touched.
    const TMarkerEntry& entry = FDoc.CurrentEntry();
    TFontKeeper keeper(FCanvas);

    const TLines& lines = FDoc.FLines;
    const long long last = std::min<long long>(
        static_cast<long long>(entry.Line) + entry.PageLineCount, lines.Count() - 1LL);
    long long result = 10;
    long long spent = 0;
    for (long long i = std::max(entry.Line, 0); i <= last; ++i) {
        const std::string_view s = lines[static_cast<int>(i)];
        // No further than a drawing goes, which stops at the page's budget.
        spent += static_cast<long long>(s.size()) + 1;
        if (spent > FDoc.FPageTextBudget)
            break;
        if (Contains(s, WordTitle))
            SetFont(FDoc.FTitleFont);
        else if (Contains(s, WordSelect))
            SetFont(FDoc.FSelectFont);
        else if (Contains(s, WordPos))
            SetFont(FDoc.FPosFont);
        else
            SetFont(FDoc.FTextFont);
        if (Contains(s, DirBlockEnd))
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
    const TMarkerEntry& entry = CurrentEntry(); // raises for a page-less story
    if (!FCanvas)
        return MeasureExtent(); // which raises the missing canvas's error
    TExtentMemo memo{FCurrentMarker,  TextState(),         FCanvas->MeasureStamp(),
                     FPageTextBudget, FPicturePixelBudget, {}};
    if (const auto known = std::find(FExtents.begin(), FExtents.end(), memo);
        known != FExtents.end())
        return known->Size;
    memo.Size = MeasureExtent();
    // Pictures may change on disk, and a page that shows them is measured
    // each time, as its drawing loads them each time.
    const bool pictures = WalkPageUntil(*this, entry, [](int, std::string_view, TLineKind kind) {
        return kind == TLineKind::Image;
    });
    if (!pictures) {
        constexpr std::size_t Kept = 4;
        if (FExtents.size() >= Kept)
            FExtents.erase(FExtents.begin());
        FExtents.push_back(memo);
    }
    return memo.Size;
}

TPageSize TQKNFile::MeasureExtent() {
    TPageSize size{PageWidth(), PageHeight()};
    TDrawingState keep(*this);
    TMeasuringCanvas canvas(*FCanvas);
    FCanvas = &canvas;
    try {
        DrawPage();
    } catch (const Exception&) {
        // The drawing stops where it fails; the real drawing reports it.
    }
    const TPageLayout& reached = Layout(); // measured on the measuring canvas
    size.Width = std::max(size.Width, reached.Right);
    size.Height = std::max(size.Height, reached.Bottom);
    return size;
}
