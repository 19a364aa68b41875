#pragma once
// What the last drawing of a page put where, in page pixels: the choice labels
// a reader can click, the words handed to the canvas and where each piece of
// them stands, and how far the drawing reached. The painter records it while
// it draws; nothing lays a page out twice.

#include "platform/Graphics.h"

#include <cstddef>
#include <string>
#include <vector>

struct TChoiceLabel {
    TRect Rect;   // the label as drawn, right and bottom exclusive
    char Key = 0; // the choice's key character; 0 when it cannot be chosen
    // The label's words in TPageLayout::Text, and how many of them are the
    // choice's own (the rest is the key in brackets).
    std::size_t TextOffset = 0;
    std::size_t TextLength = 0;
    std::size_t ChoiceLength = 0;
};

// One piece of text as the canvas drew it, in one font.
struct TTextRun {
    std::size_t Offset = 0; // in TPageLayout::Text
    std::size_t Length = 0;
    int X = 0;
    int Y = 0;
    int Height = 0;
    int Width = -1; // -1 until the layout is asked (TQKNFile::Layout)
    int Font = 0;   // in TPageLayout::Fonts
    // Drawn where no bitmap keeps it: X is taken from the run before it,
    // once the widths are taken in.
    bool Follows = false;
};

struct TPageLayout {
    std::vector<TChoiceLabel> Labels;
    // The text pieces in drawing order (Windows-1252); a new line of the page
    // starts a new line here ("\n").
    std::string Text;
    // Every piece of Text as drawn, in order; the line breaks belong to none.
    std::vector<TTextRun> Runs;
    // The fonts of the runs, each kept once however often the page returns to it.
    std::vector<TFont> Fonts;
    // The first title the page drew, empty without one.
    std::string Title;
    // Right and bottom edge of everything drawn (text, pictures), exclusive.
    int Right = 0;
    int Bottom = 0;
    // Picture pixels decoded and drawn so far, counted against the page's
    // budget for pictures.
    long long PicturePixels = 0;
    // Story text laid out so far, counted against the page's text budget.
    long long TextBytes = 0;
    // Runs drawn without their width, which the right edge has yet to take
    // in: shaping a text only for its width costs as much as drawing it, so
    // it waits until someone asks. Empty in every layout the document hands out.
    std::vector<std::size_t> Unmeasured;

    // Empty again, keeping the room the last page's text and labels took.
    void Clear() {
        Labels.clear();
        Text.clear();
        Runs.clear();
        Fonts.clear();
        Title.clear();
        Right = Bottom = 0;
        PicturePixels = 0;
        TextBytes = 0;
        Unmeasured.clear();
    }
    // The index in Fonts of that font, added when new. A page uses a few
    // fonts; only the most recent are compared, so a page of a thousand user
    // fonts costs no more than a page of ten.
    int FontIndex(const TFont& font);
};

struct TPageSize {
    int Width = 0;
    int Height = 0;
};
