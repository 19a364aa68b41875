// Mends for what the check found: the marker name it suggests for a
// misspelt target, or the missing page added at the story's end.
#include "lsp/LanguageServer.h"
#include "lsp/LspServerParts.h"

#include "app/CheckText.h"
#include "document/Directives.h"
#include "document/Lines.h"

namespace {

struct TEdit {
    TTextSpan Span;
    std::string Text; // Windows-1252
};

// Where a new page goes: after the last page, before whatever ends the body
// ("<END>", another section), so that the loader reads it as a page.
TEdit AddedPage(const TStoryView& v, std::string_view name) {
    const TLines& lines = v.Doc.Lines();
    // The new lines end as the story's own lines do.
    const std::string_view eol = lines.LineFeedOnly() ? "\n" : "\r\n";
    std::string page = std::string(MarkerPrefix) + std::string(name);
    if (!v.Doc.Markers().empty()) {
        const TMarkerEntry& last = v.Doc.Markers().back();
        const int end = last.Line + last.PageLineCount;
        if (end < lines.Count() && lines.Offset(end) < v.Text.size())
            return {{lines.Offset(end), lines.Offset(end)}, page + std::string(eol)};
    }
    // Reached when the story has no markers or its last page runs to the end of the text. An
    // unfinished last line gets a line break first, or the marker would be glued to its words.
    const bool ended = v.Text.empty() || v.Text.back() == '\n' || v.Text.back() == '\r';
    return {{v.Text.size(), v.Text.size()},
            (ended ? "" : std::string(eol)) + page + std::string(eol)};
}

} // namespace

void TLanguageServer::AddActionHandlers() {
    FRequests["textDocument/codeAction"] = [this](const TRequest& r) {
        const TJson* range = Member(r.Params, "range");
        const auto start = range ? PositionMember(*range, "start") : std::nullopt;
        const auto end = range ? PositionMember(*range, "end") : std::nullopt;
        // Refused before WithAnalysis, so a malformed request does not wait for a check.
        if (!start || !end)
            return ReplyError(r.Id, rpc::InvalidParams, "a code action needs a range");
        const std::string uri = UriIn(r.Params);
        WithAnalysis(r, [&](TOpenStory& story, const TStoryAnalysis& analysis) {
            const std::optional<TStoryView> view = analysis.View();
            const TPlaces places = story.Places(FEncoding);
            Reply(r, [&](TJsonWriter& w) {
                w.StartArray();
                for (const TFinding& f : analysis.Findings()) {
                    if (!view || f.Line < start->Line + 1 || f.Line > end->Line + 1)
                        continue;
                    std::vector<std::pair<std::string, TEdit>> mends;
                    // A replacement needs a stretch to replace, so a finding of zero length offers
                    // none. One finding can give both mends, the replacement first.
                    if (!f.Replacement.empty() && f.Length > 0)
                        mends.push_back({"did you mean " + Quoted(f.Replacement) + "?",
                                         {{f.Offset, f.Offset + f.Length}, f.Replacement}});
                    if (!f.NewPage.empty() && true)
                        mends.push_back({"add the page " + Quoted(f.NewPage) + " at the end",
                                         AddedPage(*view, f.NewPage)});
                    for (const auto& [title, edit] : mends) {
                        w.StartObject();
                        w.Key("title");
                        WriteString(w, EditorWords(title));
                        w.Key("kind");
                        w.String("quickfix");
                        w.Key("edit");
                        // The span is in bytes of the story and becomes editor places through
                        // `places`; the text goes from Windows-1252 to UTF-8.
                        WriteWorkspaceEdit(w, uri, places, {{edit.Span, EditorWords(edit.Text)}});
                        w.EndObject();
                    }
                }
                w.EndArray();
            });
        });
    };
}
