/*
 * Draws a story page line by line on the document's canvas and records in the document's layout
 * what went where. DrawPage walks the page and charges each line to the text budget, DrawLine
 * picks the drawing by the line's kind, and all text ends in Out, which hands it to the canvas and
 * adds a run. Text modes, the saved font and the layout live in the document, so they outlast a
 * single painter. Widths that no one needs yet are left out and taken in later by TakeInWidths.
 * ForecastDrawing walks the same lines without a canvas to tell whether a drawing can fail.
 */
#include "document/PagePainter.h"

#include "document/Directives.h"
#include "document/FontCodes.h"
#include "document/PathResolver.h"

#include "util/CharUtils.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

TCanvas& CanvasOf(const TQKNFile& doc) {
    if (!doc.Canvas())
        throw EAccessViolation("Document has no canvas", TErrorKind::NoCanvas);
    return *doc.Canvas();
}

// Every line of the page counts once in its text budget, a block's last choice
// twice: twice the whole page is more than any drawing of it spends.
bool WithinTextBudget(const TQKNFile& doc, const TMarkerEntry& page) {
    long long bytes = 0;
    const int end = std::min(page.Line + page.PageLineCount, doc.Lines().Count() - 1);
    for (int line = page.Line + 1; line <= end; ++line)
        bytes += static_cast<long long>(doc.Lines()[line].size()) + 1;
    // Lines of 10 and 20 bytes count 11 + 21 = 32, so a budget of 64 passes and one of 63 does
    // not.
    return 2 * bytes <= doc.PageTextBudget();
}

// The user font numbers of a text line read as TextOutFormatted reads them.
class TFontNumbers final : public TFontCodeSink {
public:
    void Literal(std::string_view) override {}
    void Code(std::size_t, std::size_t, bool userFont, std::string_view digits) override {
        int n = 0;
        // A code without digits cannot fail, because the drawing takes it as font 1.
        if (userFont && !digits.empty() && !TryStrToInt(digits, n))
            Read = false;
    }
    bool Read = true;
};

bool FontNumbersRead(std::string_view line) {
    TFontNumbers numbers;
    ScanFontCodes(line, numbers);
    return numbers.Read;
}

// The pieces of the text modes, of no interest here but for where they go.
class TNoPieces final : public TModeSink {
public:
    int Piece(std::string_view, bool) override { return 0; }
    void Switch(TModeSwitch) override {}
};

} // namespace

// Runs the page's text lines through copies of the text modes and stops at the first line whose
// drawing might raise. After such a stop ExitMode is only the mode reached at that line, so it is
// the page's exit mode only when CannotFail is true.
TDrawingForecast ForecastDrawing(const TQKNFile& doc, const TMarkerEntry& page,
                                 const TTextState& state) {
    TDrawingForecast forecast;
    if (!WithinTextBudget(doc, page))
        return forecast;
    // Font codes are read only where there are user fonts to switch to.
    const bool fontCodes = doc.Traits().UserFonts && !doc.UserFonts().IsEmpty();
    std::uint8_t mode = state.TextMode;
    std::uint8_t saved = state.SavedTextMode;
    TTextModes modes(doc, mode, saved);
    TNoPieces pieces;
    const bool mayFail = WalkPageUntil(doc, page, [&](int, std::string_view s, TLineKind kind) {
        if (kind == TLineKind::Image)
            return true;
        if (kind != TLineKind::Text)
            return false;
        modes.Line(s, pieces);
        // The whole line is checked whatever its mode, though the drawing reads codes in narration
        // only; a bad number inside a speech therefore also counts as a possible failure.
        return fontCodes && HasFontCode(s) && !FontNumbersRead(s);
    });
    forecast.CannotFail = !mayFail;
    forecast.ExitMode = mode;
    return forecast;
}

TPagePainter::TPagePainter(TQKNFile& doc)
    : FDoc(doc), FCanvas(CanvasOf(doc)), FTraits(doc.FTraits), FLayout(doc.FLayout),
      FRowsKept(FCanvas.RowsKept()) {}

void TPagePainter::DrawPage() {
    // Never named again: it is held for its lifetime, which spans the whole drawing.
    const TFolderListingCache listings;
    // This also sets TextBytes back to zero, so the budget starts anew with each drawing.
    FLayout.Clear();
    TPoint p{10, 10};
    SetFont(FDoc.FTextFont);
    WalkPage(FDoc, FDoc.CurrentEntry(), [&](int line, std::string_view s, TLineKind) {
        FDoc.FDrawingLine = line;
        // Charged before the line is drawn: the line that breaks the budget does not appear, while
        // those above it stay in the layout.
        Spend(s.size() + 1);
        // DrawLine moves on this lambda's own copy of the line number; the walk finds its next
        // line itself.
        p.y = FDoc.DrawLine(line, p);
    });
}

// Draws one line, moves `line` on to the next one to visit and returns the y where that one
// starts. Pictures and the lines of a block already drawn leave y as it was.
int TPagePainter::DrawLine(int& line, TPoint p) {
    const std::string_view s = FDoc.FLines.Get(line);
    int y = p.y;
    const TLineKind kind = ClassifyLine(s, FTraits.ImageLines);
    if (kind == TLineKind::Title || kind == TLineKind::Text)
        StartTextLine();
    switch (kind) {
    case TLineKind::Title:
        y = DrawTitle(s.substr(DirTitle.size()), p);
        break;
    case TLineKind::Image:
        DrawImageLine(s);
        break;
    case TLineKind::ChoiceBlock:
        y = DrawChoiceBlock(line, p);
        break;
    case TLineKind::ChoiceOrEnd:
        break; // already drawn with their block
    case TLineKind::Text:
        DrawTextLine(s, p);
        // The height is that of the raw line in the font current after drawing it, so a line that
        // ends in a larger user font moves the page on by that font's height.
        y = ClampToInt(static_cast<long long>(p.y) + FCanvas.TextHeight(s));
        break;
    }
    line = NextPageLine(FDoc, line, kind);
    return y;
}

int TPagePainter::DrawTitle(std::string_view text, TPoint p) {
    SetFont(FDoc.FTitleFont);
    if (FLayout.Title.empty())
        FLayout.Title = text;
    Out(p.x, p.y, text);
    const long long y = static_cast<long long>(p.y) + FCanvas.TextHeight(text) + 4;
    // The text font is set, not the font from before the title, so a user font switched on earlier
    // ends here.
    SetFont(FDoc.FTextFont);
    return ClampToInt(y);
}

// Draws the prompt and then one label per choice, and returns the y below the block. With p.y 100,
// a prompt 20 high and three choices 15 high, the labels stand at 115, 130 and 145 and the result
// is 100 + 20 + 45 = 165.
int TPagePainter::DrawChoiceBlock(int line, TPoint p) {
    const TQKNSwitch* block = FDoc.SwitchAtLine(line);
    if (!block)
        return p.y;
    EnterFont(FDoc.FSelectFont);
    StartTextLine();
    Out(p.x, p.y, block->Prompt());
    long long y = static_cast<long long>(p.y) + FCanvas.TextHeight(block->Prompt());

    const int count = block->ChoiceCount();
    // The page loop counts the prompt's line; the choices' lines are laid
    // out here.
    for (const std::string_view choice : block->FChoices)
        Spend(choice.size() + 1);
    SetFont(FDoc.FPosFont);
    std::string label;
    for (int i = 0; i < count; ++i) {
        const auto [key, target] = block->ChoiceKeyAndTarget(i);
        label.assign(block->ChoiceTextView(i));
        if (target != ".") {
            label += " [";
            label += static_cast<char>(key);
            label += ']';
        }
        const long long h = FCanvas.TextHeight(block->FChoices[static_cast<std::size_t>(i)]);
        const int top = ClampToInt(p.y + (i + 1LL) * h);
        StartTextLine();
        // Taken after StartTextLine, so the line break stays outside the label. For the choice
        // "Go" with key a, the text "Go [a]" gives a TextLength of 6 and a ChoiceLength of 2.
        const std::size_t offset = FLayout.Text.size();
        const int w = Out(p.x, top, label);
        FLayout.Labels.push_back(
            {TRect{p.x, top, ClampToInt(static_cast<long long>(p.x) + w),
                   ClampToInt(top + static_cast<long long>(FCanvas.TextHeight(label)))},
             static_cast<char>(key), offset, label.size(), block->ChoiceTextView(i).size()});
    }
    // The page walk goes on with the last choice line, then the end line;
    // both draw nothing.
    if (count > 0)
        y += static_cast<long long>(FCanvas.TextHeight(block->FChoices.front())) * count;

    LeaveFont(FDoc.FTextFont);
    return ClampToInt(y);
}

void TPagePainter::DrawTextLine(std::string_view s, TPoint p) {
    FX = p.x;
    FY = p.y;
    FUnseenLine = p.y >= FRowsKept;
    FLineFirstRun = FLayout.Runs.size();
    // Line calls back Piece and Switch on this painter. The modes it changes are the document's,
    // so a speech left open on this line goes on in the next.
    TTextModes(FDoc, FDoc.FTextMode, FDoc.FSavedTextMode).Line(s, *this);
    FUnseenLine = false;
}

int TPagePainter::Piece(std::string_view text, bool measure) {
    const int w = DrawPiece(text, ClampToInt(FX), FY, measure);
    FX += w;
    return w;
}

void TPagePainter::Switch(TModeSwitch change) {
    switch (change) {
    case TModeSwitch::EnterSpeech:
        EnterFont(FDoc.FSpeechFont);
        break;
    case TModeSwitch::EnterComment:
        EnterFont(FDoc.FCommentFont);
        break;
    case TModeSwitch::LeaveSpeech:
        LeaveFont(FDoc.FTextFont);
        break;
    case TModeSwitch::LeaveComment:
        // FTextMode is read as the mode returned to, so it must be up to date before Switch is
        // called.
        LeaveFont(FDoc.FTextMode == tmSpeech ? FDoc.FSpeechFont : FDoc.FTextFont);
        break;
    }
}

// Font codes take effect in narration only; in a speech or comment they are drawn as they stand.
int TPagePainter::DrawPiece(std::string_view piece, int x, int y, bool measure) {
    if (FDoc.FTextMode == tmNarration && FTraits.UserFonts)
        return TextOutFormatted(piece, TPoint{x, y}, measure);
    return Out(x, y, piece, measure);
}

// Entering a speech, a comment or a choice block saves the font it hands back
// when it ends;
// readers without the save slot fall back to fixed fonts.
void TPagePainter::EnterFont(const TFont& font) {
    if (FTraits.SavesFonts)
        SaveFont();
    SetFont(font);
}

void TPagePainter::LeaveFont(const TFont& fallback) {
    if (FTraits.SavesFonts)
        RestoreFont();
    else
        SetFont(fallback);
}

int TPagePainter::TextOutFormatted(std::string_view text, TPoint p, bool measure) {
    if (FDoc.FTextMode != tmNarration || FDoc.FUserFonts.IsEmpty() || !HasFontCode(text)) {
        return Out(p.x, p.y, text, measure);
    }

    // Draws the text between the codes at each code and switches the font.
    class TCodedOut final : public TFontCodeSink {
    public:
        TCodedOut(TPagePainter& painter, TPoint p) : FPainter(painter), FP(p) {}
        void Literal(std::string_view text) override { FPainter.FPiece.append(text); }
        void Code(std::size_t, std::size_t, bool userFont, std::string_view digits) override {
            // Raises for digits past the integers, as ForecastDrawing knows.
            const int n = !userFont ? 0 : digits.empty() ? 1 : StrToInt(digits);
            // The number is read before this flush, so one that raises leaves the text ahead of it
            // undrawn. The flush has to measure, because the next piece starts at this one's right
            // edge: from x 10, a piece 30 wide puts the next at 40.
            Flush(true);
            if (!userFont)
                FPainter.SetFont(FPainter.FDoc.FTextFont);
            else if (const TFont* font = FPainter.FDoc.FUserFonts.GetItem(n - 1); n >= 1 && font)
                FPainter.SetFont(*font);
        }
        void Flush(bool measure) {
            FSum += FPainter.Out(ClampToInt(FP.x + FSum), FP.y, FPainter.FPiece, measure);
            FPainter.FPiece.clear();
        }
        long long Sum() const { return FSum; }

    private:
        TPagePainter& FPainter;
        TPoint FP;
        long long FSum = 0;
    };

    FPiece.clear(); // its room is kept from line to line
    TCodedOut out(*this, p);
    ScanFontCodes(text, out);
    if (!FPiece.empty())
        out.Flush(measure);
    // Leaves out the width of the last piece when the caller did not ask to measure it.
    return ClampToInt(out.Sum());
}

void TPagePainter::Spend(std::size_t bytes) {
    FLayout.TextBytes += static_cast<long long>(bytes);
    // Spending exactly the budget is allowed; one byte more raises.
    if (FLayout.TextBytes > FDoc.FPageTextBudget)
        throw EQKNFileError("Too much text on this page: the lines from here on are not drawn.",
                            TErrorKind::PageTextBudget);
}

void TPagePainter::StartTextLine() {
    // The break goes before a line and not after it, so the text neither starts nor ends with one.
    if (!FLayout.Text.empty())
        FLayout.Text += '\n';
}

int TPagePainter::Out(int x, int y, std::string_view text, bool measure) {
    FCanvas.TextOut(x, y, text);
    if (text.empty())
        return 0; // nothing drawn, nothing reached
    const int height = FCanvas.TextHeight(text);
    // The run's offset is the text's size before the append below; appending first would make it
    // point past its own words.
    FLayout.Runs.push_back(
        {FLayout.Text.size(), text.size(), x, y, height, -1, FLayout.FontIndex(FCanvas.Font)});
    FLayout.Text.append(text);
    Reach(x, static_cast<long long>(y) + height);
    if (FUnseenLine) {
        // Its place follows from the widths before it, which wait as well.
        FLayout.Runs.back().Follows = FLayout.Runs.size() - 1 > FLineFirstRun;
        measure = false;
    }
    if (!measure) {
        // Shaping a text only for its width costs as much as drawing it; the
        // layout's right edge measures it when someone asks.
        FLayout.Unmeasured.push_back(FLayout.Runs.size() - 1);
        return 0;
    }
    const int w = FCanvas.TextWidth(text);
    FLayout.Runs.back().Width = w;
    Reach(static_cast<long long>(x) + w, y);
    return w;
}

int TPageLayout::FontIndex(const TFont& font) {
    constexpr std::size_t Recent = 8;
    const std::size_t n = Fonts.size();
    // Searches from the newest font back: with 12 fonts it compares indexes 11 down to 4.
    for (std::size_t i = n; i > 0 && i + Recent > n; --i) {
        if (Fonts[i - 1] == font)
            return static_cast<int>(i - 1);
    }
    Fonts.push_back(font);
    return static_cast<int>(n);
}

const TPageLayout& TQKNFile::Layout() const {
    TakeInWidths(INT_MAX);
    return FLayout;
}

// Measures the waiting runs that start above `until` and widens the right edge by them; the others
// go on waiting. Without a canvas they all wait.
void TQKNFile::TakeInWidths(int until) const {
    if (FLayout.Unmeasured.empty() || !FCanvas)
        return;
    TCanvas& canvas = *FCanvas;
    const TFont font = canvas.Font;
    std::vector<std::size_t> waiting;
    for (const std::size_t index : FLayout.Unmeasured) {
        TTextRun& run = FLayout.Runs[index];
        if (run.Y >= until) {
            waiting.push_back(index);
            continue;
        }
        if (run.Follows) { // the run before it has its width by now
            const TTextRun& before = FLayout.Runs[index - 1];
            // Pieces of one line share their y, so a run and the one it follows are never split by
            // `until`, and drawing order measures the earlier first. After a run at x 10 that is
            // 30 wide, this one moves to 40.
            run.X = ClampToInt(static_cast<long long>(before.X) + before.Width);
        }
        canvas.Font.Assign(FLayout.Fonts[static_cast<std::size_t>(run.Font)]);
        run.Width = canvas.TextWidth(std::string_view(FLayout.Text).substr(run.Offset, run.Length));
        FLayout.Right =
            std::max(FLayout.Right, ClampToInt(static_cast<long long>(run.X) + run.Width));
    }
    canvas.Font.Assign(font);
    FLayout.Unmeasured = std::move(waiting);
}

// Each call makes its own painter, so what has to last from line to line must be kept in the
// document.
int TQKNFile::DrawLine(int& line, TPoint p) {
    return TPagePainter(*this).DrawLine(line, p);
}

void TQKNFile::DrawPage() {
    TPagePainter(*this).DrawPage();
}

int TQKNFile::TextOutFormatted(std::string_view text, TPoint p) {
    return TPagePainter(*this).TextOutFormatted(text, p);
}
