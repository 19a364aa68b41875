// The editor features as protocol requests: each reads the story's check of
// the version the editor has, at the place the editor names.
#include "lsp/LanguageServer.h"
#include "lsp/LspServerParts.h"
#include "lsp/SemanticLegend.h"
#include "lsp/StoryCompletion.h"
#include "lsp/StoryHover.h"
#include "lsp/StoryNavigation.h"
#include "lsp/StorySymbols.h"
#include "lsp/Uri.h"

#include <algorithm>
#include <cctype>

namespace {

// Symbol kinds by the protocol's numbers: a page is shown as a namespace, what it holds as an
// event.
constexpr int SymbolNamespace = 3;
constexpr int SymbolEvent = 24;
// Completion item kinds, in the order of TCompletionKind: reference, keyword,
// value, enum member.
constexpr int CompletionKinds[] = {18, 14, 12, 20};
// A workspace search over huge stories stops at this many.
constexpr std::size_t MaxWorkspaceSymbols = 2000;

// Writes a page with its children by calling itself for each. The recursion ends at symbols that
// are not pages, since these write no "children" at all; a page without any writes an empty array.
void WriteSymbol(TJsonWriter& w, const TSymbol& s, const TPlaces& places) {
    w.StartObject();
    w.Key("name");
    WriteString(w, EditorWords(s.Name));
    if (!s.Detail.empty()) {
        w.Key("detail");
        WriteString(w, EditorWords(s.Detail));
    }
    w.Key("kind");
    w.Int(s.Page ? SymbolNamespace : SymbolEvent);
    w.Key("range");
    WriteRange(w, places, s.Range);
    w.Key("selectionRange");
    WriteRange(w, places, s.Selection);
    if (s.Page) {
        w.Key("children");
        w.StartArray();
        for (const TSymbol& c : s.Children)
            WriteSymbol(w, c, places);
        w.EndArray();
    }
    w.EndObject();
}

// A workspace query matches a name that holds its letters in order, as
// editors' fuzzy pickers do, without regard to case.
bool Matches(std::string_view name, std::string_view query) {
    // `at` moves only forward through the name, which is what keeps the letters in order. "bm"
    // matches "Big Map" at 0 and 4; "mb" finds the M at 4 and then no b after it. An empty query
    // matches every name.
    std::size_t at = 0;
    for (const char q : query) {
        // The cast matters for letters above 0x7F: where char is signed they are negative, and
        // std::tolower is undefined for such values.
        const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
        while (at < name.size() && lower(name[at]) != lower(q))
            ++at;
        // The step past the matched letter makes a doubled letter in the query need two in the
        // name.
        if (at++ >= name.size())
            return false;
    }
    return true;
}

} // namespace

void TLanguageServer::AtPlace(
    const TRequest& r,
    const std::function<void(const TStoryView&, std::size_t, const TPlaces&)>& answer) {
    // Read before the story is asked for, so a request without a position is refused without
    // waiting for a check.
    const std::optional<TEditorPosition> position = PositionMember(r.Params, "position");
    if (!position)
        return ReplyError(r.Id, rpc::InvalidParams, "the request names no position");
    WithStory(r, [&](const TStoryView& view, const TPlaces& places) {
        // The place becomes a byte offset only here, because it must be counted in the text that
        // the check has read.
        answer(view, places.OffsetOf(*position), places);
    });
}

void TLanguageServer::WithStory(
    const TRequest& r, const std::function<void(const TStoryView&, const TPlaces&)>& answer) {
    WithAnalysis(r, [&](TOpenStory& story, const TStoryAnalysis& analysis) {
        // The view is a local of this callback and is passed on by reference, so `answer` must not
        // keep it after it returns.
        const std::optional<TStoryView> view = analysis.View();
        if (!view)
            return ReplyNull(r); // a story that does not load has nothing to show
        answer(*view, story.Places(FEncoding));
    });
}

// Registers the feature requests. They share one pattern: AtPlace or WithStory supplies the view
// and places, a function of the view computes the result in byte offsets, and the writer given to
// Reply turns offsets into editor places and Windows-1252 into UTF-8. The workspace search goes
// through the open stories itself instead.
void TLanguageServer::AddFeatureHandlers() {
    FRequests["textDocument/definition"] = [this](const TRequest& r) {
        AtPlace(r, [&](const TStoryView& v, std::size_t offset, const TPlaces& places) {
            const std::optional<TLocation> to = Definition(v, offset);
            if (!to)
                return ReplyNull(r);
            // Reply runs the writer before it returns, so the writers here and below may capture
            // locals by reference.
            Reply(r, [&](TJsonWriter& w) {
                // An empty Path means the target lies in this same story, where its span can be
                // counted with `places`.
                if (to->Path.empty())
                    return WriteLocation(w, UriIn(r.Params), places, to->Span);
                w.StartObject();
                w.Key("uri");
                WriteString(w, UriOfPath(to->Path));
                w.Key("range");
                w.StartObject();
                // The target is another file, whose lines `places` knows nothing of, so the link
                // leads to its very start with an empty range.
                w.Key("start");
                WritePosition(w, {0, 0});
                w.Key("end");
                WritePosition(w, {0, 0});
                w.EndObject();
                w.EndObject();
            });
        });
    };
    FRequests["textDocument/references"] = [this](const TRequest& r) {
        const TJson* context = Member(r.Params, "context");
        const TJson* declaration = context ? Member(*context, "includeDeclaration") : nullptr;
        // A missing context, a missing flag or one that is no boolean all count as false.
        const bool withDeclaration = declaration && declaration->IsBool() && declaration->GetBool();
        AtPlace(r, [&](const TStoryView& v, std::size_t offset, const TPlaces& places) {
            const std::vector<TTextSpan> spans = References(v, offset, withDeclaration);
            Reply(r, [&](TJsonWriter& w) {
                w.StartArray();
                for (const TTextSpan& s : spans)
                    WriteLocation(w, UriIn(r.Params), places, s);
                w.EndArray();
            });
        });
    };
    FRequests["textDocument/documentSymbol"] = [this](const TRequest& r) {
        WithStory(r, [&](const TStoryView& v, const TPlaces& places) {
            const std::vector<TSymbol> symbols = PageSymbols(v);
            Reply(r, [&](TJsonWriter& w) {
                w.StartArray();
                for (const TSymbol& s : symbols)
                    WriteSymbol(w, s, places);
                w.EndArray();
            });
        });
    };
    FRequests["workspace/symbol"] = [this](const TRequest& r) {
        // Names in the view are Windows-1252, so the query is converted to match them byte for
        // byte. A missing query becomes the empty one, which lists all pages up to the limit.
        const std::string query = EditorWordsBack(StringMember(r.Params, "query").value_or(""));
        Reply(r, [&](TJsonWriter& w) {
            w.StartArray();
            std::size_t written = 0;
            // Stories are visited in the order of their URIs, as the map sorts them, so the limit
            // cuts off the later ones.
            for (auto& [uri, story] : FStories) {
                // Takes the analyses that are ready now and waits for none, since one story still
                // being checked would hold up the answer for the others.
                const std::optional<TStoryView> v =
                    story->Ready() ? story->Analysis->View() : std::nullopt;
                if (!v)
                    continue; // its check is still to come
                // Each story needs places of its own: offsets from one text mean nothing in
                // another.
                const TPlaces places = story->Places(FEncoding);
                // Looks at the outer symbols and not at their Children, which is why the kind
                // written below is fixed.
                for (const TSymbol& s : PageSymbols(*v)) {
                    // The limit counts over all stories together. Once it is reached the remaining
                    // symbols are passed over and the array still closes properly.
                    if (written >= MaxWorkspaceSymbols || !Matches(s.Name, query))
                        continue;
                    ++written;
                    w.StartObject();
                    w.Key("name");
                    WriteString(w, EditorWords(s.Name));
                    w.Key("kind");
                    w.Int(SymbolNamespace);
                    w.Key("location");
                    WriteLocation(w, uri, places, s.Selection);
                    if (!s.Detail.empty()) {
                        w.Key("containerName");
                        WriteString(w, EditorWords(s.Detail));
                    }
                    w.EndObject();
                }
            }
            w.EndArray();
        });
    };
    FRequests["textDocument/hover"] = [this](const TRequest& r) {
        AtPlace(r, [&](const TStoryView& v, std::size_t offset, const TPlaces& places) {
            const std::optional<THover> hover = Hover(v, offset);
            // Null is the protocol's answer for a place with nothing to show, not an error.
            if (!hover)
                return ReplyNull(r);
            Reply(r, [&](TJsonWriter& w) {
                w.StartObject();
                w.Key("contents");
                w.StartObject();
                w.Key("kind");
                w.String("markdown");
                w.Key("value");
                WriteString(w, EditorWords(hover->Markdown));
                w.EndObject();
                w.Key("range");
                // The range tells the editor which stretch the hover belongs to, so it can keep
                // the box open while the pointer stays there.
                WriteRange(w, places, hover->Span);
                w.EndObject();
            });
        });
    };
    FRequests["textDocument/completion"] = [this](const TRequest& r) {
        AtPlace(r, [&](const TStoryView& v, std::size_t offset, const TPlaces& places) {
            const std::vector<TCompletion> items = Complete(v, offset);
            Reply(r, [&](TJsonWriter& w) {
                w.StartObject();
                w.Key("isIncomplete");
                // Declares the list complete, so the editor may narrow it by itself as typing goes
                // on instead of asking again.
                w.Bool(false);
                w.Key("items");
                w.StartArray();
                for (const TCompletion& c : items) {
                    w.StartObject();
                    w.Key("label");
                    WriteString(w, EditorWords(c.Label));
                    w.Key("kind");
                    // The enum's value is the index, so a new TCompletionKind needs its entry in
                    // CompletionKinds at the same position, or this reads past the table.
                    w.Int(CompletionKinds[static_cast<int>(c.Kind)]);
                    if (!c.Detail.empty()) {
                        w.Key("detail");
                        WriteString(w, EditorWords(c.Detail));
                    }
                    // An explicit edit names the stretch to replace. With a bare label the editor
                    // would go by its own idea of a word, which need not fit the names in a story.
                    w.Key("textEdit");
                    w.StartObject();
                    w.Key("range");
                    WriteRange(w, places, c.Replace);
                    w.Key("newText");
                    WriteString(w, EditorWords(c.Insert));
                    w.EndObject();
                    w.EndObject();
                }
                w.EndArray();
                w.EndObject();
            });
        });
    };
    FRequests["textDocument/semanticTokens/full"] = [this](const TRequest& r) {
        WithStory(r, [&](const TStoryView& v, const TPlaces& places) {
            const std::vector<TToken> tokens = SemanticTokens(v);
            Reply(r, [&](TJsonWriter& w) { WriteSemanticTokens(w, tokens, places); });
        });
    };
    FRequests["textDocument/semanticTokens/range"] = [this](const TRequest& r) {
        const TJson* range = Member(r.Params, "range");
        const auto start = range ? PositionMember(*range, "start") : std::nullopt;
        const auto end = range ? PositionMember(*range, "end") : std::nullopt;
        // Both ends must be readable; one alone is refused like a missing range.
        if (!start || !end)
            return ReplyError(r.Id, rpc::InvalidParams, "the request names no range");
        WithStory(r, [&](const TStoryView& v, const TPlaces& places) {
            // OffsetOf limits both ends to the text, so an end line past the last one simply means
            // the end of the story.
            const std::vector<TToken> tokens =
                SemanticTokens(v, {places.OffsetOf(*start), places.OffsetOf(*end)});
            Reply(r, [&](TJsonWriter& w) { WriteSemanticTokens(w, tokens, places); });
        });
    };
    FRequests["textDocument/prepareRename"] = [this](const TRequest& r) {
        AtPlace(r, [&](const TStoryView& v, std::size_t offset, const TPlaces& places) {
            const std::optional<TTextSpan> span = RenameSpan(v, offset);
            // Null tells the editor that nothing at this place can be renamed, so it need not ask
            // for a new name first.
            if (!span)
                return ReplyNull(r);
            Reply(r, [&](TJsonWriter& w) { WriteRange(w, places, *span); });
        });
    };
    FRequests["textDocument/rename"] = [this](const TRequest& r) {
        // Only presence is tested here; whether the name suits the story is left to RenameEdits
        // and its Error.
        const std::optional<std::string_view> newName = StringMember(r.Params, "newName");
        if (!newName)
            return ReplyError(r.Id, rpc::InvalidParams, "a rename needs a newName");
        AtPlace(r, [&](const TStoryView& v, std::size_t offset, const TPlaces& places) {
            // Converted through TEditorText because that records what the code page lacks.
            // EditorWordsBack would give '?' without a word, and the rename would write it all
            // over the story.
            const TEditorText name(*newName);
            if (!name.Unmappable().empty())
                return ReplyError(r.Id, rpc::RequestFailed,
                                  "the new name holds a character Windows-1252, the code page "
                                  "of story files, cannot hold");
            // The view from Bytes() points into `name`, which lives until this callback returns.
            const TRename rename = RenameEdits(v, offset, name.Bytes());
            // The error is in the story's code page, perhaps with names from the story in it, so
            // it is converted like other text.
            if (!rename.Error.empty())
                return ReplyError(r.Id, rpc::RequestFailed, EditorWords(rename.Error));
            std::vector<TTextEdit> edits;
            // The spans are in bytes of the story, but the new text is the editor's own UTF-8 as
            // it came, so it needs no conversion back.
            for (const TTextSpan& s : rename.Spans)
                edits.push_back({s, std::string(*newName)});
            Reply(r,
                  [&](TJsonWriter& w) { WriteWorkspaceEdit(w, UriIn(r.Params), places, edits); });
        });
    };
    FRequests["textDocument/foldingRange"] = [this](const TRequest& r) {
        WithStory(r, [&](const TStoryView& v, const TPlaces& places) {
            const std::vector<TFold> folds = Folds(v);
            Reply(r, [&](TJsonWriter& w) {
                w.StartArray();
                for (const TFold& f : folds) {
                    // PositionOf counts lines from 0, as the protocol wants them here, so the
                    // numbers are written unchanged.
                    const int first = places.PositionOf(f.Span.Begin).Line;
                    const int last = places.PositionOf(f.Span.End).Line;
                    if (last <= first)
                        continue;
                    w.StartObject();
                    w.Key("startLine");
                    w.Int(first);
                    w.Key("endLine");
                    w.Int(last);
                    w.Key("kind");
                    w.String("region");
                    w.EndObject();
                }
                w.EndArray();
            });
        });
    };
    FRequests["textDocument/documentLink"] = [this](const TRequest& r) {
        WithStory(r, [&](const TStoryView& v, const TPlaces& places) {
            const std::vector<TStoryLink> links = DocumentLinks(v);
            Reply(r, [&](TJsonWriter& w) {
                w.StartArray();
                for (const TStoryLink& l : links) {
                    w.StartObject();
                    w.Key("range");
                    WriteRange(w, places, l.Span);
                    w.Key("target");
                    // The protocol wants a URI as the target, so the link's path is converted; its
                    // range still refers to this story's text.
                    WriteString(w, UriOfPath(l.Path));
                    w.EndObject();
                }
                w.EndArray();
            });
        });
    };
}
