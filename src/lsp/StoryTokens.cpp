/*
 * Walks the loaded lines in order and collects the stretches an editor colours. Run steps back to
 * the start of the page its range begins on, so that the text modes are right when the first
 * wanted line comes. For each line, Line combines two answers: what the loader read there and
 * whether the painter draws it as text. Add gathers the tokens of one line in FLine, and Flush
 * sorts them, removes overlaps and moves them to FOut. The modes and the painter's position carry
 * over between lines, so no line of a page may be left out of the walk.
 */
#include "lsp/StoryTokens.h"

#include "document/Directives.h"
#include "document/FontCodes.h"
#include "document/TextModes.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <string>

namespace {

// Acts as its own sink: TTextModes reports pieces of text to Piece, and ScanFontCodes reports
// codes to Code. An object serves for one Run, which moves the result out and leaves the walking
// state used.
class TTokenizer final : private TModeSink, private TFontCodeSink {
public:
    TTokenizer(const TStoryView& v, TTextSpan range) : FView(v), FDoc(v.Doc), FRange(range) {}

    std::vector<TToken> Run() {
        const TLines& lines = FDoc.Lines();
        const int first = lines.LineFrom(FRange.Begin);
        // The modes of the range's first line depend on the page's lines before it.
        const int page = PageOf(first);
        // The walk starts on this page's marker line, so FollowPainter must expect that marker
        // next. Before the first page it waits for marker 0.
        FNextMarker = page < 0 ? 0 : page;
        for (int line = page < 0 ? first : Marker(page).Line; line < lines.Count(); ++line) {
            const std::size_t start = lines.Offset(line);
            if (start >= FView.Text.size())
                continue; // the blank that stands for an empty line's second half
            // The first line is taken even for an empty range. Tokens are not clipped to the
            // range: a line that starts before its end is given whole.
            if (line > first && start >= FRange.End)
                break;
            // Earlier lines of the page are walked for their modes only; Add drops their tokens.
            FEmit = line >= first;
            Line(line, lines[line]);
        }
        return std::move(FOut);
    }

private:
    const TMarkerEntry& Marker(int m) const { return FDoc.Markers()[static_cast<std::size_t>(m)]; }

    // The last page whose marker line stands at or before the line; -1 before the first.
    int PageOf(int line) const {
        const auto& markers = FDoc.Markers();
        const auto it = std::upper_bound(markers.begin(), markers.end(), line,
                                         [](int l, const TMarkerEntry& m) { return l < m.Line; });
        return static_cast<int>(it - markers.begin()) - 1;
    }

    void Line(int line, std::string_view s) {
        FLine.clear();
        // Must run for every line, muted or not, because it moves the painter's position on and
        // resets the modes at a marker.
        const bool drawnAsText = FollowPainter(line, s);
        const TSectionRun read = FDoc.LineRead(line);
        if (read.Tag)
            TagLine(s);
        else if (read.Section == TSection::Title)
            Add(s, TTokenKind::Title);
        else if (read.Section == TSection::Body)
            BodyLine(line, s);
        if (drawnAsText) {
            // The painter draws the last line of a block that does not start
            // with its word as text: the modes go on, the choice keeps its colours.
            const bool emit = FEmit;
            FEmit = emit && !FDoc.ChoiceAtLine(line).first;
            TextLine(s);
            FEmit = emit;
        }
        Flush();
    }

    // Walks the pages as the painter does; true for a line it draws as text.
    bool FollowPainter(int line, std::string_view s) {
        if (FNextMarker < FDoc.MarkerCount() && Marker(FNextMarker).Line == line) {
            FPageEnd = static_cast<long long>(line) + Marker(FNextMarker).PageLineCount;
            FNextDrawn = line + 1;
            FMode = FSaved = tmNarration;
            ++FNextMarker;
            return false;
        }
        // The painter can jump ahead, and the lines it passes over never equal FNextDrawn, so they
        // are not text.
        if (line != FNextDrawn || line >= FPageEnd)
            return false;
        const TLineKind kind = ClassifyLine(s, FDoc.Traits().ImageLines);
        FNextDrawn = NextPageLine(FDoc, line, kind);
        return kind == TLineKind::Text;
    }

    void TagLine(std::string_view s) {
        const std::string_view end = "<END>";
        // "<END>" is tried first and so wins over another tag on the same line.
        const std::string_view tag = Contains(s, end) ? end : KnownTag(s, FDoc.Traits().UserFonts);
        if (!tag.empty())
            AddWord(s, tag, TTokenKind::Directive);
    }

    void BodyLine(int line, std::string_view s) {
        // The loader's findings come before the line's own words: a line it took as a choice is
        // coloured as one, whatever it starts with.
        if (const auto [block, index] = FDoc.ChoiceAtLine(line); block) {
            ChoiceLine(s, *block, index);
        } else if (PageOf(line) >= 0 && Marker(PageOf(line)).Line == line) {
            Add(s, TTokenKind::Marker);
        } else if (FDoc.SwitchAtLine(line)) {
            AddWord(s, WordSelect, TTokenKind::Directive);
        } else {
            // Lines that belong to no marker or block of the document are judged by their words
            // alone, so a stray choice or block end still gets its word coloured.
            switch (ClassifyLine(s, FDoc.Traits().ImageLines)) {
            case TLineKind::Title:
                AddWord(s, WordTitle, TTokenKind::Directive);
                Add(s.substr(DirTitle.size()), TTokenKind::Title);
                break;
            case TLineKind::Image:
                AddWord(s, WordImage, TTokenKind::Directive);
                break;
            case TLineKind::ChoiceBlock:
                AddWord(s, WordSelect, TTokenKind::Directive);
                break;
            case TLineKind::ChoiceOrEnd:
                AddWord(s, s.starts_with(DirPos) ? WordPos : DirBlockEnd, TTokenKind::Directive);
                break;
            case TLineKind::Text:
                break;
            }
        }
    }

    void ChoiceLine(std::string_view s, const TQKNSwitch& block, int index) {
        AddWord(s, WordPos, TTokenKind::Directive);
        // The choice is the line without its first five characters.
        const std::string_view line = s.substr(std::min(s.size(), DirPos.size()));
        // The target view is measured against this entry, but Add needs a view into the story's
        // text. So only the offset is carried over: a target 3 bytes into the entry starts 3 bytes
        // into `line`.
        const std::string_view choice = block.FChoices[static_cast<std::size_t>(index)];
        const std::string_view target = line.substr(
            static_cast<std::size_t>(block.ChoiceTargetView(index).data() - choice.data()),
            block.ChoiceTargetView(index).size());
        TargetTokens(target);
        const std::size_t hash = line.find('#');
        // The key is the one byte after the first '#': in "Page2 #A" the '#' is at 6 and the key
        // at 7. A '#' that ends the line gives no token.
        if (block.ChoiceKey(index) != 0 && hash != std::string_view::npos && hash + 1 < line.size())
            Add(line.substr(hash + 1, 1), TTokenKind::Key);
    }

    // A directive word, then what the reader looks up as the page.
    void TargetTokens(std::string_view target) {
        // CutScript gets a copy to work on, while `target` stays a view into the story's text,
        // from which the tokens are cut.
        std::string cut(target);
        std::string file;
        std::uint8_t action = saNone;
        if (FDoc.Traits().Scripts) {
            try {
                action = TQKNFile::CutScript(cut, file);
            } catch (const EQKNFileError&) {
                action = saOpen; // refused for its file name, still the word
            }
        }
        if (action == saNone)
            return Add(target, TTokenKind::Target);
        const std::string_view word = action == saOpen    ? ScriptOpen
                                      : action == saClose ? ScriptClose
                                                          : ScriptEnd;
        const std::size_t at = target.find(word);
        Add(target.substr(at, word.size()), TTokenKind::Directive);
        // Skips the word and the one character after it. For saOpen the page starts after the file
        // name instead: with '>' at 9, at 10.
        std::size_t rest = at + word.size() + 1;
        if (action == saOpen)
            rest = target.find('>', rest) + 1; // npos + 1: nothing left
        // A missing '>' has wrapped `rest` round to 0, which the first test turns away; the second
        // covers a directive with no page after it.
        if (rest > 0 && rest < target.size())
            Add(target.substr(rest), TTokenKind::Target);
    }

    // The helper lives for one line only; the modes are kept in this object and go on to the next
    // line.
    void TextLine(std::string_view s) { TTextModes(FDoc, FMode, FSaved).Line(s, *this); }

    // FMode tells what the piece is. Speech and comments are coloured whole, so font codes get
    // their own tokens only in the remaining text.
    int Piece(std::string_view text, bool) override {
        if (FMode == tmSpeech)
            Add(text, TTokenKind::Speech);
        else if (FMode == tmComment)
            Add(text, TTokenKind::Comment);
        else if (FDoc.Traits().UserFonts && !FDoc.UserFonts().IsEmpty() && HasFontCode(text)) {
            // Code receives offsets into the piece, not the piece itself, so it is kept here for
            // the scan.
            FPiece = text;
            ScanFontCodes(text, *this);
        }
        return 0;
    }
    void Switch(TModeSwitch) override {}
    void Literal(std::string_view) override {}
    void Code(std::size_t at, std::size_t length, bool, std::string_view) override {
        Add(FPiece.substr(at, length), TTokenKind::Directive);
    }

    // A word where the line first holds it.
    void AddWord(std::string_view s, std::string_view word, TTokenKind kind) {
        const std::size_t at = s.find(word);
        if (at != std::string_view::npos)
            Add(s.substr(at, word.size()), kind);
    }

    // A stretch of the line (a view into the story's text).
    void Add(std::string_view part, TTokenKind kind) {
        if (!FEmit || part.empty())
            return;
        // `part` must point into FView.Text: its position is a difference of pointers, which means
        // nothing for a copied string.
        const auto begin = static_cast<std::size_t>(part.data() - FView.Text.data());
        FLine.push_back({{begin, std::min(begin + part.size(), FView.Text.size())}, kind});
    }

    // The line's tokens in order, each cut at the line breaks an editor sees
    // inside a loaded line.
    void Flush() {
        // Stable, so that of two tokens starting at the same byte the one added first keeps its
        // place and wins the overlap below.
        std::stable_sort(FLine.begin(), FLine.end(), [](const TToken& a, const TToken& b) {
            return a.Span.Begin < b.Span.Begin;
        });
        std::size_t reached = 0;
        for (const TToken& t : FLine) {
            // Drops what earlier tokens already cover: after [0, 10), a token [5, 15) becomes [10,
            // 15) and one at [2, 6) vanishes.
            std::size_t begin = std::max(t.Span.Begin, reached);
            while (begin < t.Span.End) {
                const std::size_t brk = FView.Text.find_first_of("\r\n", begin);
                const std::size_t end = std::min(brk, t.Span.End);
                // Between the two bytes of a "\r\n" the stretch is empty and gives no token.
                if (end > begin)
                    FOut.push_back({{begin, end}, t.Kind});
                begin = end + 1;
            }
            reached = std::max(reached, t.Span.End);
        }
    }

    // Held by reference, so the view must outlive the tokenizer.
    const TStoryView& FView;
    const TQKNFile& FDoc;
    TTextSpan FRange;
    bool FEmit = false;
    int FNextMarker = 0;
    // First line past the current page; 0 until a marker is met, so that nothing before it counts
    // as drawn.
    long long FPageEnd = 0;
    int FNextDrawn = -1;
    std::uint8_t FMode = tmNarration;
    std::uint8_t FSaved = tmNarration;
    std::string_view FPiece;
    std::vector<TToken> FLine;
    std::vector<TToken> FOut;
};

} // namespace

std::vector<TToken> SemanticTokens(const TStoryView& v) {
    return TTokenizer(v, {0, v.Text.size()}).Run();
}

std::vector<TToken> SemanticTokens(const TStoryView& v, TTextSpan range) {
    return TTokenizer(v, range).Run();
}
