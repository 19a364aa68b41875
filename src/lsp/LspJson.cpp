/*
 * Reads members out of parsed JSON and writes the protocol's small shapes back. The typed readers
 * all go through Member, so a value that is no object, a missing member and one of the wrong kind
 * come out alike as an empty optional. The writers nest: locations and workspace edits hold
 * ranges, and a range turns the two ends of a text span into positions through TPlaces.
 */
#include "lsp/LspJson.h"

#include <climits>

const TJson* Member(const TJson& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string_view> StringMember(const TJson& object, const char* name) {
    const TJson* v = Member(object, name);
    if (!v || !v->IsString())
        return std::nullopt;
    // The view points into the JSON value, so it must not outlive the document. The explicit
    // length keeps a NUL inside the string.
    return std::string_view(v->GetString(), v->GetStringLength());
}

std::optional<long long> IntMember(const TJson& object, const char* name) {
    const TJson* v = Member(object, name);
    if (!v || !v->IsInt64())
        return std::nullopt;
    return v->GetInt64();
}

std::optional<TEditorPosition> PositionMember(const TJson& object, const char* name) {
    const TJson* p = Member(object, name);
    if (!p)
        return std::nullopt;
    const std::optional<long long> line = IntMember(*p, "line");
    const std::optional<long long> character = IntMember(*p, "character");
    if (!line || !character || *line < 0 || *character < 0)
        return std::nullopt;
    // Values past int come down to INT_MAX: 2147483648 becomes 2147483647. Negative ones are
    // refused above, so only the upper end needs a check.
    const auto clamp = [](long long v) { return static_cast<int>(v > INT_MAX ? INT_MAX : v); };
    return TEditorPosition{clamp(*line), clamp(*character)};
}

void WriteString(TJsonWriter& w, std::string_view utf8) {
    w.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void WritePosition(TJsonWriter& w, TEditorPosition p) {
    w.StartObject();
    w.Key("line");
    w.Int(p.Line);
    w.Key("character");
    w.Int(p.Character);
    w.EndObject();
}

void WriteRange(TJsonWriter& w, const TPlaces& places, TTextSpan span) {
    w.StartObject();
    w.Key("start");
    WritePosition(w, places.PositionOf(span.Begin));
    w.Key("end");
    WritePosition(w, places.PositionOf(span.End));
    w.EndObject();
}

void WriteLocation(TJsonWriter& w, std::string_view uri, const TPlaces& places, TTextSpan span) {
    w.StartObject();
    w.Key("uri");
    WriteString(w, uri);
    w.Key("range");
    WriteRange(w, places, span);
    w.EndObject();
}

void WriteWorkspaceEdit(TJsonWriter& w, std::string_view uri, const TPlaces& places,
                        const std::vector<TTextEdit>& edits) {
    w.StartObject();
    w.Key("changes");
    w.StartObject();
    w.Key(uri.data(), static_cast<rapidjson::SizeType>(uri.size()));
    w.StartArray();
    // The protocol reads all these ranges against the unedited text, so no span may be shifted to
    // allow for an earlier edit.
    for (const TTextEdit& e : edits) {
        w.StartObject();
        w.Key("range");
        WriteRange(w, places, e.Span);
        w.Key("newText");
        WriteString(w, e.Text);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
}
