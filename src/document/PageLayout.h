#pragma once
// What the last drawing of a page put where, in page pixels: the choice labels
// a reader can click, the words handed to the canvas, and how far the drawing
// reached. The painter records it while it draws; nothing lays a page out twice.

#include "platform/Graphics.h"

#include <string>
#include <vector>

struct TChoiceLabel {
    TRect Rect;   // the label as drawn, right and bottom exclusive
    char Key = 0; // the choice's key character; 0 when it cannot be chosen
};

struct TPageLayout {
    std::vector<TChoiceLabel> Labels;
    // The text pieces in drawing order (Windows-1252); a new line of the page
    // starts a new line here ("\n").
    std::string Text;
    // Right and bottom edge of everything drawn (text, pictures), exclusive.
    int Right = 0;
    int Bottom = 0;
    // Picture pixels decoded and drawn so far, counted against the page's
    // budget for pictures.
    long long PicturePixels = 0;
    // Story text laid out so far, counted against the page's text budget.
    long long TextBytes = 0;

    // Empty again, keeping the room the last page's text and labels took.
    void Clear() {
        Labels.clear();
        Text.clear();
        Right = Bottom = 0;
        PicturePixels = 0;
        TextBytes = 0;
    }
};

struct TPageSize {
    int Width = 0;
    int Height = 0;
};
