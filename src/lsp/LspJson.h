#pragma once
// JSON as the server reads and writes it (RapidJSON), and the protocol's
// small shapes: positions, ranges, locations.

#include "lsp/EditorText.h"
#include "lsp/StoryView.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TJson = rapidjson::Value;
using TJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Members read leniently: a member of another kind is as good as none.
const TJson* Member(const TJson& object, const char* name);
std::optional<std::string_view> StringMember(const TJson& object, const char* name);
std::optional<long long> IntMember(const TJson& object, const char* name);
std::optional<TEditorPosition> PositionMember(const TJson& object, const char* name);

void WriteString(TJsonWriter& w, std::string_view utf8);
void WritePosition(TJsonWriter& w, TEditorPosition p);
void WriteRange(TJsonWriter& w, const TPlaces& places, TTextSpan span);
void WriteLocation(TJsonWriter& w, std::string_view uri, const TPlaces& places, TTextSpan span);
// A workspace edit of one story: each span replaced by its text (UTF-8).
struct TTextEdit {
    TTextSpan Span;
    std::string Text;
};
void WriteWorkspaceEdit(TJsonWriter& w, std::string_view uri, const TPlaces& places,
                        const std::vector<TTextEdit>& edits);
