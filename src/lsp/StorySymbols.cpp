/*
 * Builds an editor's outline, folds and file links from a loaded story. What it knows of pages,
 * blocks and choices comes from the document in the view, and the spans are byte offsets into the
 * story's text, mostly worked out by the helpers of StoryPlace. PageSymbols joins PageRange and
 * ChoiceSymbol into a tree of two levels, while Folds reuses PageRange so that both agree on where
 * a page ends. DocumentLinks lets AddPictures and AddLinkedStories fill one list, pictures first,
 * so the links are not in text order.
 */
#include "lsp/StorySymbols.h"

#include "document/TextModes.h"

#include "document/Directives.h"
#include "document/ImageLine.h"
#include "document/LinkedStory.h"
#include "document/PathResolver.h"
#include "lsp/StoryPlace.h"
#include "platform/SysUtils.h"
#include "session/KeyNames.h"

namespace {

TTextSpan PageRange(const TStoryView& v, int marker) {
    const int line = v.Doc.Markers()[static_cast<std::size_t>(marker)].Line;
    return {LineSpan(v, line).Begin, LineSpan(v, LastPageLine(v, marker)).End};
}

TSymbol ChoiceSymbol(const TStoryView& v, int block, int choice) {
    const TQKNSwitch& b = *v.Doc.Switches()[static_cast<std::size_t>(block)];
    TSymbol s;
    s.Page = false;
    s.Range = LineSpan(v, b.FLine + 1 + choice);
    s.Name = std::string(TrimView(b.ChoiceTextView(choice)));
    if (s.Name.empty()) // editors refuse symbols without a name
        s.Name = std::string(TrimView(b.FChoices[static_cast<std::size_t>(choice)]));
    // Reached when the raw choice is blank too, not just its text.
    if (s.Name.empty())
        s.Name = "(empty choice)";
    s.Detail = "-> " + std::string(TrimView(b.ChoiceTargetView(choice))) + "  " +
               KeyDescription(static_cast<char>(b.ChoiceKey(choice)));
    // A refused directive gives no target, so the whole line is selected. Either way the selection
    // stays inside Range, as the language server protocol demands.
    const auto target = ChoiceTargetOf(v, block, choice);
    s.Selection = target ? target->Span : s.Range;
    return s;
}

// An empty path adds no link, so callers can pass on the result of a lookup without testing it.
void AddLink(std::vector<TStoryLink>& out, TTextSpan span, std::string path) {
    if (!path.empty())
        out.push_back({span, std::move(path)});
}

void AddPictures(const TStoryView& v, std::vector<TStoryLink>& out) {
    const std::string dir = ExtractFilePath(v.Doc.FileName());
    // The image lines the painter meets on each page.
    for (const TMarkerEntry& page : v.Doc.Markers())
        WalkPage(v.Doc, page, [&](int line, std::string_view text, TLineKind kind) {
            // Other kinds of line get an empty name and drop out at the test below. The name stays
            // a view into the line, because SpanInLine needs one to find its place.
            const std::string_view name =
                kind == TLineKind::Image ? ImageFileName(text) : std::string_view();
            if (!name.empty())
                AddLink(out, SpanInLine(v, line, name), ResolveStoryPath(std::string(name), dir));
        });
}

void AddLinkedStories(const TStoryView& v, std::vector<TStoryLink>& out) {
    const std::string dir = ExtractFilePath(v.Doc.FileName());
    const auto& blocks = v.Doc.Switches();
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (int c = 0; c < blocks[b]->ChoiceCount(); ++c) {
            // Nothing comes back for a refused directive, and File is unset for a target without a
            // linked story; neither gives a link.
            const auto t = ChoiceTargetOf(v, static_cast<int>(b), c);
            if (!t || !t->File)
                continue;
            const std::string name(v.Text.substr(t->File->Begin, t->File->End - t->File->Begin));
            // An Exception from the lookup costs only this one link; the loop goes on with the
            // next choice.
            try {
                AddLink(out, *t->File, LinkedStoryPath(name, dir));
            } catch (const Exception&) {
            }
        }
}

} // namespace

std::string PageTitle(const TStoryView& v, int marker) {
    return std::string(PageTitle(v.Doc, v.Doc.Markers()[static_cast<std::size_t>(marker)]));
}

std::vector<TSymbol> PageSymbols(const TStoryView& v) {
    std::vector<TSymbol> out;
    out.reserve(static_cast<std::size_t>(v.Doc.MarkerCount()));
    for (int m = 0; m < v.Doc.MarkerCount(); ++m) {
        TSymbol& page = out.emplace_back();
        page.Name = v.Doc.MarkerName(m);
        if (page.Name.empty())
            page.Name = "(page without a name)";
        page.Detail = PageTitle(v, m);
        page.Range = PageRange(v, m);
        page.Selection = PageNameSpan(v, m);
        // The blocks before the first marker are the first page's, as the
        // reader's keys find them.
        const auto [first, last] = v.Doc.SwitchesOfMarker(m);
        // `last` is one past the page's final block. The choices of all its blocks go into one
        // flat list, in block order.
        for (int b = first; b < last; ++b)
            for (int c = 0; c < v.Doc.Switches()[static_cast<std::size_t>(b)]->ChoiceCount(); ++c)
                page.Children.push_back(ChoiceSymbol(v, b, c));
    }
    return out;
}

std::vector<TFold> Folds(const TStoryView& v) {
    std::vector<TFold> out;
    // A page that is nothing but its marker line has nothing to fold.
    for (int m = 0; m < v.Doc.MarkerCount(); ++m)
        if (LastPageLine(v, m) > v.Doc.Markers()[static_cast<std::size_t>(m)].Line)
            out.push_back({PageRange(v, m), false});
    const int lines = v.Doc.Lines().Count();
    for (const auto& b : v.Doc.Switches()) {
        // The end line follows the choices; a block never closed ends at the
        // last line.
        const int end = std::min(b->FLine + b->ChoiceCount() + 1, lines - 1);
        if (end > b->FLine)
            out.push_back({{LineSpan(v, b->FLine).Begin, LineSpan(v, end).End}, true});
    }
    return out;
}

std::vector<TStoryLink> DocumentLinks(const TStoryView& v) {
    std::vector<TStoryLink> out;
    // Each folder is listed once for all the names looked up in it.
    const TFolderListingCache listings;
    if (v.Doc.Traits().ImageLines)
        AddPictures(v, out);
    AddLinkedStories(v, out);
    return out;
}
