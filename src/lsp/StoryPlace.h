#pragma once
// What stands at a byte of the story's text: a page name, a choice's target,
// key or linked story, a picture's name or a colour. Every answer comes from
// what the document made of the line.

#include "lsp/StoryView.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TPlaceKind { None, PageName, Target, Key, LinkedStory, Picture, Colour };

struct TStoryPlace {
    TPlaceKind Kind = TPlaceKind::None;
    // The word itself: the name after "$$", the target (without directive and
    // without the blank before " #"), the key character, the file name inside
    // "<" ">", the colour's text.
    TTextSpan Span;
    int Line = -1;   // loaded line the place stands on
    int Marker = -1; // PageName: its marker; Target: the page it names (-1: none)
    int Block = -1;  // Target/Key/LinkedStory: the choice block and the choice in it
    int Choice = -1;
    std::string Word; // as written (Windows-1252)
};

// The place at `offset`, which may stand inside the word or just after it.
TStoryPlace PlaceAt(const TStoryView& v, std::size_t offset);

// The loaded line whose text holds `offset` or ends at it; -1 before the
// first line. Found by halving, however long the story.
int LoadedLineAt(const TStoryView& v, std::size_t offset);
// The text of a loaded line; the blank of an empty line's second entry stands
// beyond the text and gets the empty span where the empty line stands.
TTextSpan LineSpan(const TStoryView& v, int line);

// The span of `part`, a view into the text of the loaded line `line`.
TTextSpan SpanInLine(const TStoryView& v, int line, std::string_view part);
// The name after "$$" on a marker's line.
TTextSpan PageNameSpan(const TStoryView& v, int marker);

// A choice's target as the reader looks it up, with the linked story's name
// of an "%%OPEN <file>" directive.
struct TChoiceTarget {
    TTextSpan Span;
    std::string_view Word;
    std::optional<TTextSpan> File;
};
// Nothing when the choice's directive is refused: it names no target then.
std::optional<TChoiceTarget> ChoiceTargetOf(const TStoryView& v, int block, int choice);

// The marker whose page holds the loaded line (its marker line included), or
// -1 for lines before the first marker or past the body.
int PageOfLine(const TStoryView& v, int line);
// The last loaded line of a marker's page.
int LastPageLine(const TStoryView& v, int marker);
