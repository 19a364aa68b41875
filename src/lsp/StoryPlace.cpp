/*
 * Maps offsets in the story's text to what stands there, and lines and their parts back to spans.
 * PlaceAt finds the loaded line, then tries font line, marker line, image line and choice in that
 * order; the first kind that fits the line decides, even if the offset then hits nothing. Parts of
 * a line are placed by their distance from the line's first byte, added to where LineStart puts
 * the line. The searches are binary and need markers and choice blocks sorted by line.
 */
#include "lsp/StoryPlace.h"

#include "document/Directives.h"
#include "document/ImageLine.h"

#include <algorithm>

namespace {

// Both ends count, so a cursor right behind the last character still hits the word. Two touching
// spans can both hold an offset, and then the caller's order of tests decides.
bool Holds(TTextSpan s, std::size_t offset) {
    return offset >= s.Begin && offset <= s.End;
}

// The word is copied out of the story's text, so the span must lie within it. Marker, Block and
// Choice are left for the caller to fill in.
TStoryPlace Make(const TStoryView& v, TPlaceKind kind, int line, TTextSpan span) {
    TStoryPlace p;
    p.Kind = kind;
    p.Line = line;
    p.Span = span;
    p.Word = std::string(v.Text.substr(span.Begin, span.End - span.Begin));
    return p;
}

int MarkerAtLine(const TStoryView& v, int line) {
    const auto& markers = v.Doc.Markers();
    // The search stops at the first marker on or after the line, so an exact match must still be
    // checked.
    const auto it = std::lower_bound(markers.begin(), markers.end(), line,
                                     [](const TMarkerEntry& m, int l) { return m.Line < l; });
    return it != markers.end() && it->Line == line ? static_cast<int>(it - markers.begin()) : -1;
}

// The choice block whose choices hold the line, or -1.
int BlockOfChoiceLine(const TStoryView& v, int line) {
    const auto& blocks = v.Doc.Switches();
    // The block before the one found is the only candidate, as it is the last to start above the
    // line. A block's own first line is therefore not one of its choices.
    const auto it = std::lower_bound(blocks.begin(), blocks.end(), line,
                                     [](const auto& b, int l) { return b->FLine < l; });
    if (it == blocks.begin())
        return -1;
    const TQKNSwitch& b = **std::prev(it);
    return line <= b.FLine + b.ChoiceCount() ? static_cast<int>(it - blocks.begin()) - 1 : -1;
}

TStoryPlace ChoicePlace(const TStoryView& v, int line, std::size_t offset) {
    const int block = BlockOfChoiceLine(v, line);
    if (block < 0)
        return {};
    const TQKNSwitch& b = *v.Doc.Switches()[static_cast<std::size_t>(block)];
    const int choice = line - b.FLine - 1;
    TStoryPlace p;
    // There is no target when its script cannot be cut; the key can still be found then.
    if (const std::optional<TChoiceTarget> t = ChoiceTargetOf(v, block, choice)) {
        if (Holds(t->Span, offset)) {
            p = Make(v, TPlaceKind::Target, line, t->Span);
            p.Marker = v.Doc.FindMarker(t->Word);
        } else if (t->File && Holds(*t->File, offset)) {
            p = Make(v, TPlaceKind::LinkedStory, line, *t->File);
        }
    }
    const std::size_t key = b.ChoiceKeyPos(choice);
    // Target and file win over the key. ChoiceKeyPos counts from behind the five cut characters:
    // with the line at 100 and the key at 12, the span is 117 to 118.
    if (p.Kind == TPlaceKind::None && key != std::string::npos) {
        const std::size_t at = LineStart(v, line) + DirPos.size() + key;
        if (Holds({at, at + 1}, offset))
            p = Make(v, TPlaceKind::Key, line, {at, at + 1});
    }
    // Set last, because Make returns a fresh place that would overwrite them.
    p.Block = p.Kind == TPlaceKind::None ? -1 : block;
    p.Choice = p.Kind == TPlaceKind::None ? -1 : choice;
    return p;
}

// The name is tested for being empty before its span is taken, since SpanInLine needs a view that
// points into the line.
TStoryPlace ImagePlace(const TStoryView& v, int line, std::size_t offset) {
    const std::string_view text = v.Doc.Lines()[line];
    const std::string_view name = ImageFileName(text);
    // An image line without "<" ">" names no picture.
    if (!name.empty() && Holds(SpanInLine(v, line, name), offset))
        return Make(v, TPlaceKind::Picture, line, SpanInLine(v, line, name));
    if (const auto colour = ImageColourText(text);
        colour && Holds(SpanInLine(v, line, *colour), offset))
        return Make(v, TPlaceKind::Colour, line, SpanInLine(v, line, *colour));
    return {};
}

bool IsFontSpecLine(const TStoryView& v, int line) {
    return v.Doc.IsFontSpecLine(line);
}

TStoryPlace FontPlace(const TStoryView& v, int line, std::size_t offset) {
    const auto colour = TQKNFile::FontSpecColour(v.Doc.Lines()[line]);
    if (colour && Holds(SpanInLine(v, line, *colour), offset))
        return Make(v, TPlaceKind::Colour, line, SpanInLine(v, line, *colour));
    return {};
}

} // namespace

int LoadedLineAt(const TStoryView& v, std::size_t offset) {
    // The line that holds the offset, else the last one before it (the
    // offset stands in a line break or a comment line).
    const TLines& lines = v.Doc.Lines();
    const int at = lines.LineAt(offset);
    // Comes to -1 when no loaded line stands before the offset, which PlaceAt takes as no place.
    return at >= 0 ? at : lines.LineFrom(offset) - 1;
}

TTextSpan LineSpan(const TStoryView& v, int line) {
    const std::size_t at = LineStart(v, line);
    if (at >= v.Text.size())
        return {v.Doc.Lines().StartOf(static_cast<std::size_t>(line)),
                v.Doc.Lines().StartOf(static_cast<std::size_t>(line))};
    return {at, at + v.Doc.Lines()[line].size()};
}

TTextSpan SpanInLine(const TStoryView& v, int line, std::string_view part) {
    // The part must be a view into this very line, not a copy, since its place is a pointer
    // distance. Five bytes that start 7 into a line at 200 give 207 to 212.
    const std::size_t begin =
        LineStart(v, line) + static_cast<std::size_t>(part.data() - v.Doc.Lines()[line].data());
    return {begin, begin + part.size()};
}

TTextSpan PageNameSpan(const TStoryView& v, int marker) {
    const int line = v.Doc.Markers()[static_cast<std::size_t>(marker)].Line;
    // The prefix is no part of the name: "$$Cave" at 50 gives 52 to 56.
    return {LineStart(v, line) + MarkerPrefix.size(), LineSpan(v, line).End};
}

std::optional<TChoiceTarget> ChoiceTargetOf(const TStoryView& v, int block, int choice) {
    const TQKNSwitch& b = *v.Doc.Switches()[static_cast<std::size_t>(block)];
    const int line = b.FLine + 1 + choice;
    // The choice is its line without the first five characters: the views into
    // it carry over to the line.
    const std::string_view own = b.FChoices[static_cast<std::size_t>(choice)];
    const std::size_t base = LineStart(v, line) + DirPos.size();
    // The whole target and the pieces cut from it are views into the stored choice, so one base
    // places them all.
    auto span = [&](std::string_view part) {
        const auto at = base + static_cast<std::size_t>(part.data() - own.data());
        return TTextSpan{at, at + part.size()};
    };
    const std::string_view raw = b.ChoiceTargetView(choice);
    TChoiceTarget t{span(raw), raw, std::nullopt};
    if (!v.Doc.Traits().Scripts)
        return t;
    try {
        const TScriptCut cut = TQKNFile::CutScriptView(raw);
        // From here on the span and word cover only the page part; the file name has its own span
        // so that it can be hit separately.
        t.Span = span(cut.Target);
        t.Word = cut.Target;
        if (cut.Action == saOpen && !cut.FileName.empty())
            t.File = span(cut.FileName);
    } catch (const EQKNFileError&) {
        return std::nullopt;
    }
    return t;
}

int PageOfLine(const TStoryView& v, int line) {
    const auto& markers = v.Doc.Markers();
    // The marker before the one found is the last at or above the line, so a marker line counts to
    // its own page.
    const auto it = std::upper_bound(markers.begin(), markers.end(), line,
                                     [](int l, const TMarkerEntry& m) { return l < m.Line; });
    if (it == markers.begin())
        return -1;
    const int marker = static_cast<int>(it - markers.begin()) - 1;
    // Lines behind the page's end belong to no page, even when the next marker is still to come.
    return line <= LastPageLine(v, marker) ? marker : -1;
}

int LastPageLine(const TStoryView& v, int marker) {
    const TMarkerEntry& m = v.Doc.Markers()[static_cast<std::size_t>(marker)];
    // The line that ends the page is not its own.
    return m.Line + std::max(m.PageLineCount - 1, 0);
}

TStoryPlace PlaceAt(const TStoryView& v, std::size_t offset) {
    const int line = LoadedLineAt(v, offset);
    // LoadedLineAt may have stepped back to an earlier line, so an offset past that line's end, as
    // in a comment line, is dropped here.
    if (line < 0 || offset > LineSpan(v, line).End)
        return {};
    if (IsFontSpecLine(v, line))
        return FontPlace(v, line, offset);
    if (const int marker = MarkerAtLine(v, line); marker >= 0) {
        const TTextSpan name = PageNameSpan(v, marker);
        // On the prefix there is no place, and no other kind is tried.
        if (!Holds(name, offset))
            return {};
        TStoryPlace p = Make(v, TPlaceKind::PageName, line, name);
        p.Marker = marker;
        return p;
    }
    const std::string_view text = v.Doc.Lines()[line];
    // Only image lines within a page are read as such. Others go on to ChoicePlace, which gives no
    // place when no block holds the line.
    if (ClassifyLine(text, v.Doc.Traits().ImageLines) == TLineKind::Image &&
        PageOfLine(v, line) >= 0)
        return ImagePlace(v, line, offset);
    return ChoicePlace(v, line, offset);
}
