#pragma once
// The words a page shows, for screen readers, reading aloud and the clipboard.

#include "document/PageLayout.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TQKNFile;

// The text pieces the last drawing of the page handed to the canvas, in
// order, each line of the page on a line of its own (Windows-1252, joined
// with "\n"): exactly what the bitmap shows as text. Empty before the first
// drawing and for a story without pages.
std::string PageText(const TQKNFile& doc);
// What a page is called where its words are offered as a document: its
// title, else its marker's name, else "Story page"; "No story open" without
// a story (Windows-1252).
std::string PageName(const TQKNFile* doc);

// The page's words without its choice labels, and the choices apart, as a
// voice reads them: first what the page tells, then what the reader may do.
struct TChoiceReading {
    std::string Text; // the choice's own words, without the key in brackets
    char Key = 0;     // 0 when no key chooses it
};
struct TPageReading {
    std::string Words;
    std::vector<TChoiceReading> Choices;
};
TPageReading PageReading(const TQKNFile& doc);
// A label's own words, without the key in brackets and the blanks around them
// (Windows-1252, a view into the layout's text).
std::string_view ChoiceWords(const TPageLayout& layout, const TChoiceLabel& label);

// Where the characters of PageText stand, in page pixels, as the last drawing
// put them. One object serves one drawing: a new drawing needs a new one.
// Screen readers ask for one character after another, so the edges of the
// last run asked for are kept.
class TPageTextGeometry {
public:
    explicit TPageTextGeometry(const TQKNFile& doc);

    // The character's box; a line break gets an empty box where its line
    // ends. Empty for an offset outside the text or on a line without words.
    TRect CharacterRect(std::size_t offset);
    // The offset of the character under a page point, or -1.
    long long OffsetAt(int x, int y);
    // The run that holds the offset, or null (line breaks, outside).
    const TTextRun* RunAt(std::size_t offset) const;

private:
    const std::vector<int>& EdgesOf(std::size_t run);
    int CharWidth(int font, unsigned char c);

    const TQKNFile& FDoc;
    std::size_t FRun = static_cast<std::size_t>(-1);
    // Left edge of each character of FRun, and the run's right edge.
    std::vector<int> FEdges;
    // Advance widths by font and byte; -1 until measured.
    std::vector<std::array<int, 256>> FWidths;
};
