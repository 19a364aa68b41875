#pragma once
// Draws a story document's current page onto its canvas and measures it.
// One algorithm serves every format version; what differs between the
// versions is read from the document's traits, never from per-version code.

#include "document/QKNFile.h"
#include "document/TextModes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

// Pixel sums of long pages saturate instead of overflowing.
inline int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// What a drawing of `page` in `state` is sure of, told from the painter's own
// pieces without drawing: that it raises none of the painter's errors (no
// image line, every user font number readable, the page's text well within
// its budget) and the text mode it hands on. Whoever adds a way for a drawing
// to fail adds it here too; any doubt answers "may fail".
struct TDrawingForecast {
    bool CannotFail = false;
    std::uint8_t ExitMode = tmNarration; // meant only when it cannot fail
};
TDrawingForecast ForecastDrawing(const TQKNFile& doc, const TMarkerEntry& page,
                                 const TTextState& state);

class TPagePainter : private TModeSink {
public:
    explicit TPagePainter(TQKNFile& doc);

    // Draws the lines of the current page from (10, 10) down.
    void DrawPage();
    // Draws one line; moves `line` on (always forward) and returns the y of
    // the next line.
    int DrawLine(int& line, TPoint p);
    // Narration with inline font codes; returns the width drawn. Without
    // `measure` the plain case skips measuring the text.
    int TextOutFormatted(std::string_view text, TPoint p, bool measure = true);
    // 10 plus the line heights, or the widest line (at least 10). The canvas
    // font is handed back whatever happens.
    int MeasurePage(bool height);
    // Places the picture an image line names; EQKNFileError for a faulty line
    // (ForecastDrawing takes any image line for one that may fail).
    void DrawImageLine(std::string_view line);

private:
    int DrawTitle(std::string_view text, TPoint p);
    int DrawChoiceBlock(int line, TPoint p);
    void DrawTextLine(std::string_view s, TPoint p);
    // The pieces of a text line, drawn from left to right.
    int Piece(std::string_view text, bool measure) override;
    void Switch(TModeSwitch change) override;

    // Hands a piece of text to the canvas and notes it in the layout, with
    // how far it reaches; returns its width, or 0 without `measure` or for
    // an empty piece.
    int Out(int x, int y, std::string_view text, bool measure = true);
    // Counts story text against the page's budget; raises EQKNFileError once
    // the page has more than it allows (a bound ForecastDrawing keeps to).
    void Spend(std::size_t bytes);
    // A new line of the page begins a new line of the layout's text.
    void StartTextLine();
    // Widens the layout's extent to cover a drawing up to (right, bottom).
    void Reach(long long right, long long bottom) {
        FLayout.Right = std::max(FLayout.Right, ClampToInt(right));
        FLayout.Bottom = std::max(FLayout.Bottom, ClampToInt(bottom));
    }

    // A piece in the running text mode; returns its width.
    int DrawPiece(std::string_view piece, int x, int y, bool measure = true);
    void EnterFont(const TFont& font);
    void LeaveFont(const TFont& fallback);

    void SetFont(const TFont& font) { FCanvas.Font.Assign(font); }
    void SaveFont() { FDoc.FSavedFont.Assign(FCanvas.Font); }
    void RestoreFont() { FCanvas.Font.Assign(FDoc.FSavedFont); }

    TQKNFile& FDoc;
    TCanvas& FCanvas;
    const TVersionTraits& FTraits;
    TPageLayout& FLayout; // the document's record of this drawing
    std::string FPiece;   // the text between inline font codes
    long long FX = 0;     // where the next piece of a text line goes
    int FY = 0;
    // From this row down nothing drawn is seen: the pieces of text lines
    // there are laid out without their widths until someone asks.
    int FRowsKept;
    // The text line being drawn lies there, and its first run.
    bool FUnseenLine = false;
    std::size_t FLineFirstRun = 0;
};
