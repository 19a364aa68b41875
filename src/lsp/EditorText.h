#pragma once
// The text an editor holds, as the story's file holds it. The editor speaks
// Unicode and counts places in UTF-16 or UTF-8 units; the story is
// Windows-1252, one byte per character. Every character of the editor's text
// stays one byte here, so that places carry over character by character; a
// character the code page cannot hold becomes '?' and is remembered.

#include "document/EditorLines.h"
#include "lsp/StoryView.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A character of the editor's text that Windows-1252 cannot hold.
struct TUnmappable {
    std::size_t Offset = 0; // its byte ('?') in the story's text
    char32_t Code = 0;
};

enum class TPositionEncoding { Utf16, Utf8 };

// A place as the editor counts it: 0-based line and units into the line.
struct TEditorPosition {
    int Line = 0;
    int Character = 0;
};

class TEditorText {
public:
    TEditorText() = default;
    explicit TEditorText(std::string_view utf8) { Replace({0, 0}, utf8); }

    std::string_view Bytes() const {
        return FBytes ? std::string_view(*FBytes).substr(0, FBytes->size() - 1)
                      : std::string_view();
    }
    const std::vector<TUnmappable>& Unmappable() const { return FUnmappable; }

    // Replaces a stretch of the text with the editor's words. A check that
    // shares the text keeps the version it was given.
    void Replace(TTextSpan span, std::string_view utf8);
    // The text and the blank the loader wants after it, to check without a
    // copy (TLines::FromSharedBytes).
    std::shared_ptr<const std::string> Shared() const;

private:
    // The bytes and one blank after them; shared with the checks of this
    // version, copied before a change while they are.
    std::shared_ptr<std::string> FBytes;
    std::vector<TUnmappable> FUnmappable; // by offset
};

// Places in a text with its editor lines. A place past a line's end is its
// end; a line past the last is the text's end.
class TPlaces {
public:
    TPlaces(std::string_view text, const TEditorLines& lines,
            const std::vector<TUnmappable>& unmappable, TPositionEncoding encoding)
        : FText(text), FLines(lines), FUnmappable(unmappable), FEncoding(encoding) {}

    std::size_t OffsetOf(TEditorPosition p) const;
    TEditorPosition PositionOf(std::size_t offset) const;

private:
    int Units(std::size_t offset) const; // of the character at that byte

    std::string_view FText;
    const TEditorLines& FLines;
    const std::vector<TUnmappable>& FUnmappable;
    TPositionEncoding FEncoding;
};

// The editor's words for story text (Windows-1252 bytes), and back ('?' for
// what the code page lacks).
std::string EditorWords(std::string_view ansi);
std::string EditorWordsBack(std::string_view utf8);
