#include "lsp/StoryNavigation.h"

#include "document/Directives.h"
#include "document/ImageLine.h"
#include "document/LinkedStory.h"
#include "document/PathResolver.h"
#include "lsp/StoryPlace.h"
#include "platform/SysUtils.h"

namespace {

std::string StoryDir(const TStoryView& v) {
    return ExtractFilePath(v.Doc.FileName());
}

// The page a page name or a target stands for; -1: none.
int PageAt(const TStoryPlace& p) {
    return p.Kind == TPlaceKind::PageName || p.Kind == TPlaceKind::Target ? p.Marker : -1;
}

// Every choice target the reader takes to that page: a target leads where
// the first marker of its name stands. One pass over the choices.
void TargetsOf(const TStoryView& v, int marker, std::vector<TTextSpan>& out) {
    const auto& blocks = v.Doc.Switches();
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (int c = 0; c < blocks[b]->ChoiceCount(); ++c) {
            const auto t = ChoiceTargetOf(v, static_cast<int>(b), c);
            if (t && v.Doc.FindMarker(t->Word) == marker)
                out.push_back(t->Span);
        }
}

std::optional<TLocation> FileLocation(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    return TLocation{path, {0, 0}};
}

} // namespace

std::optional<TLocation> Definition(const TStoryView& v, std::size_t offset) {
    const TStoryPlace p = PlaceAt(v, offset);
    switch (p.Kind) {
    case TPlaceKind::PageName:
    case TPlaceKind::Target:
        if (p.Marker < 0)
            return std::nullopt;
        return TLocation{{}, LineSpan(v, v.Doc.Markers()[static_cast<std::size_t>(p.Marker)].Line)};
    case TPlaceKind::LinkedStory:
        try {
            return FileLocation(LinkedStoryPath(p.Word, StoryDir(v)));
        } catch (const Exception&) {
            return std::nullopt;
        }
    case TPlaceKind::Picture:
        return FileLocation(ResolveStoryPath(p.Word, StoryDir(v)));
    default:
        return std::nullopt;
    }
}

std::vector<TTextSpan> References(const TStoryView& v, std::size_t offset, bool withDeclaration) {
    const int marker = PageAt(PlaceAt(v, offset));
    std::vector<TTextSpan> out;
    if (marker < 0)
        return out;
    if (withDeclaration)
        out.push_back(PageNameSpan(v, marker));
    TargetsOf(v, marker, out);
    return out;
}

std::optional<TTextSpan> RenameSpan(const TStoryView& v, std::size_t offset) {
    const TStoryPlace p = PlaceAt(v, offset);
    if (PageAt(p) < 0)
        return std::nullopt;
    return p.Span;
}

TRename RenameEdits(const TStoryView& v, std::size_t offset, std::string_view newName) {
    const int marker = PageAt(PlaceAt(v, offset));
    if (marker < 0)
        return {{}, "Only a page's name, or a choice's target that names a page, can be renamed."};
    if (std::string problem = PageNameProblem(newName); !problem.empty())
        return {{}, std::move(problem)};
    const int taken = v.Doc.FindMarker(newName);
    if (taken >= 0 && taken != marker)
        return {{}, "Another page is already named \"" + std::string(newName) + "\"."};
    TRename r;
    r.Spans.push_back(PageNameSpan(v, marker));
    TargetsOf(v, marker, r.Spans);
    return r;
}

std::string PageNameProblem(std::string_view name) {
    if (name.empty())
        return "A page needs a name.";
    // The lines of the file end at CR or LF, and 0x1A ends the whole text.
    if (name.find_first_of("\r\n\x1A") != std::string_view::npos)
        return "A page name cannot hold a line break.";
    // Targets of "%%OPEN" are trimmed, and a blank before " #" is part of the
    // target: a name with blanks at its ends is not found the same way.
    if (TrimView(name).size() != name.size())
        return "A page name cannot begin or end with a blank.";
    // A line with both "<" and ">" is a tag line, never a marker line.
    if (name.find('<') != std::string_view::npos && name.find('>') != std::string_view::npos)
        return "A page name cannot hold both \"<\" and \">\".";
    // " ?= " parts a choice into text and target; the key follows the first
    // "#" of the choice line, so a "#" in a target takes the key's place.
    if (name.find("?=") != std::string_view::npos || name.find('#') != std::string_view::npos)
        return "A page name cannot hold \"?=\" or \"#\".";
    // A choice line holding "§&" closes its block.
    if (name.find(DirBlockEnd) != std::string_view::npos)
        return "A page name cannot hold \"\xA7&\".";
    // Directive words in a target are cut off as a script.
    for (const std::string_view word : {ScriptOpen, ScriptClose, ScriptEnd})
        if (name.find(word) != std::string_view::npos)
            return "A page name cannot hold \"" + std::string(word) + "\".";
    // The target "." keeps the reader on the page.
    if (name == ".")
        return "A page cannot be named \".\": that target stays on the page.";
    return {};
}
