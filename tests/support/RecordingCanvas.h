#pragma once
// A canvas for tests: it draws nothing, remembers every call, and measures
// text with metrics simple enough to work out by hand:
//
//   TextWidth(text)  = bytes of text * CharWidth(Font)
//   TextHeight(text) = LineHeight(Font), whatever the text (empty included)
//   CharWidth(font)  = |font.Size| (at least 1) pixels per byte
//   LineHeight(font) = |font.Size| (at least 1) + 4 pixels
//
// So in a size-10 font "abc" is 30 px wide and every line is 14 px high.

#include "platform/Graphics.h"

#include <string>
#include <vector>

class TRecordingCanvas : public TCanvas {
public:
    // One TextOut: where, what, and the whole font in effect.
    struct TTextCall {
        int X = 0;
        int Y = 0;
        std::string Text;
        TFont Font;
    };
    // One Draw: where, the bitmap's size and how its transparency was set.
    struct TDrawCall {
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
        bool Transparent = false;
        TColor TransparentColor = clBlack;
    };
    // One Rectangle, with the brush and pen in effect.
    struct TRectCall {
        TRect Rect;
        TBrush Brush;
        TPen Pen;
    };

    explicit TRecordingCanvas(int width = 640, int height = 480);

    static int CharWidth(const TFont& font);
    static int LineHeight(const TFont& font);

    void TextOut(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    TRect ClipRect() override;
    void Draw(int x, int y, const TBitmap& bitmap) override;

    // The calls so far, in order.
    std::vector<TTextCall> Texts;
    std::vector<TDrawCall> Draws;
    std::vector<TRectCall> Rects;

    // The texts drawn, empty pieces left out.
    std::vector<std::string> VisibleTexts() const;
    // Forgets the calls; fonts, brush and pen stay.
    void Clear();

    int Width;
    int Height;
};
