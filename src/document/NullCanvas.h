#pragma once
// A canvas that draws nothing and measures nothing, for running a page's
// drawing only for what it meets: its errors, its pictures, its text. Its
// clip covers every page coordinate, so every picture counts in full.

#include "platform/Graphics.h"

#include <climits>

class TNullCanvas final : public TCanvas {
public:
    void TextOut(int, int, std::string_view) override {}
    int TextWidth(std::string_view) override { return 0; }
    int TextHeight(std::string_view) override { return 0; }
    void Rectangle(int, int, int, int) override {}
    TRect ClipRect() override { return TRect{0, 0, INT_MAX, INT_MAX}; }
    void Draw(int, int, const TBitmap&) override {}
};
