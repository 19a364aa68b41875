#pragma once
// The page canvas of the browser: an HTML canvas drawn on through a thin
// JavaScript bridge, at the screen's device pixel ratio, with text measured
// by the same canvas that draws it in the faces the page embeds.

#include "platform/Graphics.h"
#include "platform/WebFonts.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

class TWebCanvas final : public TCanvas {
public:
    void TextOut(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    TRect ClipRect() override;
    void Draw(int x, int y, const TBitmap& bitmap) override;

    // The page's size in page pixels, shown `zoom` times larger on a screen
    // of that pixel ratio; the canvas's own pixels are the page's times both.
    // What was drawn is gone: the page is drawn anew.
    void SetSize(int width, int height, double ratio, double zoom);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Colours for low-vision readers, from the next drawing on: the font,
    // brush and pen keep the story's colours, only the pixels change;
    // pictures are drawn as they are.
    void SetReadingColours(TReadingColours scheme) { FReading = scheme; }

    // Pages larger than this are clipped rather than allocated.
    static constexpr int MaxSide = 32767;
    static constexpr long long MaxPixels = 32LL * 1024 * 1024;

private:
    // One face at one size and style, as the canvas measures it.
    struct TFace {
        TWebFamily Family = TWebFamily::Sans;
        int Pixels = 0;
        TFontStyles Style = 0;
        int Ascent = 0;
        int Descent = 0;
        std::unordered_map<std::string, int> Widths;
        // Each character's own advance, for texts too long to measure whole.
        std::optional<std::array<double, 256>> ByteAdvances;
    };
    // The face for the font, made the canvas's current font.
    TFace& Use(const TFont& font);
    int PieceWidth(TFace& face, std::string_view piece);
    // Draws a piece of text at most LongText long; its width.
    int DrawPiece(TFace& face, long long x, int y, std::string_view piece);
    void Fill(long long left, long long top, long long right, long long bottom, TColor colour);
    // What the pixels get for a font colour and for a background colour.
    TColor Ink(TColor colour) const;
    TColor Paper(TColor colour) const;

    std::unordered_map<std::string, TFace> FFaces; // by family, pixels and style
    TFace* FCurrent = nullptr;
    TFont FCurrentFont;
    int FWidth = 0;
    int FHeight = 0;
    TReadingColours FReading = TReadingColours::Story;
};
