#include "lsp/SemanticLegend.h"

namespace {

// In the order of TTokenKind: a page's marker and a target naming a page
// as names, titles as types, speech as strings, the format's words as
// keywords, keys as enum members.
constexpr const char* TokenTypes[] = {"namespace", "type",       "string",  "comment",
                                      "keyword",   "enumMember", "variable"};
static_assert(std::size(TokenTypes) == static_cast<std::size_t>(TTokenKind::Target) + 1);

} // namespace

void WriteSemanticTokensOptions(TJsonWriter& w) {
    w.StartObject();
    w.Key("legend");
    w.StartObject();
    w.Key("tokenTypes");
    w.StartArray();
    for (const char* type : TokenTypes)
        w.String(type);
    w.EndArray();
    w.Key("tokenModifiers");
    w.StartArray();
    w.EndArray();
    w.EndObject();
    w.Key("full");
    w.Bool(true);
    w.Key("range");
    w.Bool(true);
    w.EndObject();
}

void WriteSemanticTokens(TJsonWriter& w, const std::vector<TToken>& tokens, const TPlaces& places) {
    w.StartObject();
    w.Key("data");
    w.StartArray();
    TEditorPosition before;
    for (const TToken& t : tokens) {
        const TEditorPosition start = places.PositionOf(t.Span.Begin);
        const TEditorPosition end = places.PositionOf(t.Span.End);
        if (end.Line != start.Line || end.Character <= start.Character)
            continue; // tokens stay inside a line; an empty one shows nothing
        w.Int(start.Line - before.Line);
        w.Int(start.Line == before.Line ? start.Character - before.Character : start.Character);
        w.Int(end.Character - start.Character);
        w.Int(static_cast<int>(t.Kind));
        w.Int(0);
        before = start;
    }
    w.EndArray();
    w.EndObject();
}
