#pragma once
// A story as an editor holds it, for the editor features: its text as the
// file holds it (Windows-1252 bytes), the editor's lines of it, and the
// document the reader's own loader made of it. The features speak in byte
// spans of that text; the server turns them into the editor's positions.

#include "document/EditorLines.h"
#include "document/QKNFile.h"

#include <cstddef>
#include <string>
#include <string_view>

// A stretch of the story's text: bytes [Begin, End) from its start.
struct TTextSpan {
    std::size_t Begin = 0;
    std::size_t End = 0;
    bool operator==(const TTextSpan&) const = default;
};

struct TStoryView {
    // Loaded as the story check loads it: a load error it can step over
    // leaves the rest of the story readable.
    const TQKNFile& Doc;
    // The file's text: Doc.Lines().Text().
    std::string_view Text;
    const TEditorLines& Editor;
};

// Where a loaded line of the document starts in the text.
inline std::size_t LineStart(const TStoryView& v, int loadedLine) {
    return v.Doc.Lines().Offset(loadedLine);
}
