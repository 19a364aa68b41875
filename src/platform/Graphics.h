#pragma once
// Fonts, brushes, pens, bitmaps and the canvas interface the document draws on.
// Plain C++: the Qt canvas behind it lives in the implementation files.

#include "platform/ReadingColours.h"
#include "platform/SysUtils.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBtnFace = 0xF0F0F0;

using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;

// A font as a value. Size is in points; a negative size is a pixel height.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    TFontStyles Style = 0;
    TColor Color = clBlack;

    void Assign(const TFont& other) { *this = other; }
    bool operator==(const TFont&) const = default;
};

enum class TBrushStyle { bsSolid, bsClear };
enum class TPenStyle { psSolid, psClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    // Giving a clear brush a colour makes it solid, as callers expect.
    void SetColor(TColor c) {
        Color = c;
        if (Style == TBrushStyle::bsClear)
            Style = TBrushStyle::bsSolid;
    }
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = TPenStyle::psSolid;
};

struct TPoint {
    int x = 0;
    int y = 0;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Pixels as 0xAARRGGBB (not premultiplied), row by row.
class TBitmap {
public:
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    bool Transparent = false;
    TColor TransparentColor = clBlack;
};

// A picture file loaded into its bitmap form. BMP, PNG, JPEG and GIF are read;
// corrupt files and absurd sizes raise EInvalidGraphic.
//
// A picture file is decoded once and reused while the file stays the same
// (device, inode, size and modification time): a page repainted again and
// again, or naming one picture many times, costs one decode. A changed file
// is loaded again; a file changed in the last two seconds is not kept. The pixels of a loaded
// picture are the cache's: read them, do not change them.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    ~TPicture();

    void LoadFromFile(const std::string& fileName);
    TBitmap& Bitmap() { return FBitmap; }

    // Largest picture accepted, in pixels per side and in total.
    static constexpr int MaxSide = 16384;
    static constexpr long long MaxPixels = 64LL * 1024 * 1024;
    // Decoded pixels kept for reuse, in all; larger pictures are not kept.
    static constexpr long long MaxCachedPixels = 32LL * 1024 * 1024;

    // What identifies one version of a file.
    struct TFileStamp {
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        long long Size = 0;
        long long ModifiedSeconds = 0;
        long long ModifiedNanoseconds = 0;
        bool operator==(const TFileStamp&) const = default;
    };

private:
    TBitmap FBitmap;
    // Where the pixels go back to when the picture is freed.
    std::string FFileName;
    TFileStamp FStamp;
    bool FKeep = false;
};

// Keeps the pictures of the page on show decoded, whatever their size, up to
// MaxPixels in all: a zoomed page redraws a part of itself at every scroll
// step, and a picture too large for the cache would otherwise be decoded
// again at each. The window holds one while it shows pages.
class TPicturesOnShow {
public:
    TPicturesOnShow();
    ~TPicturesOnShow();
    TPicturesOnShow(const TPicturesOnShow&) = delete;
    TPicturesOnShow& operator=(const TPicturesOnShow&) = delete;

    // A drawing of the whole page begins: the pictures it loads are kept from
    // now on, those only the drawing before used are not.
    void NewDrawing();
    // The drawing has ended: what is no longer on show goes as the cache's
    // own limit asks.
    void Drawn();
};

// Names what a canvas measures at one time: no two canvases share a stamp,
// a copy takes a stamp of its own, and a canvas takes a new one whenever its
// measures change. A measure kept with its stamp holds while the canvas
// still shows that stamp, even for a new canvas at an old one's address.
class TMeasureStamp {
public:
    TMeasureStamp() : FValue(Next()) {}
    TMeasureStamp(const TMeasureStamp&) : FValue(Next()) {}
    TMeasureStamp& operator=(const TMeasureStamp&) {
        FValue = Next();
        return *this;
    }
    void Renew() { FValue = Next(); }
    std::uint64_t Value() const { return FValue; }

private:
    static std::uint64_t Next() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
    std::uint64_t FValue;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;

    TFont Font;
    TBrush Brush;
    TPen Pen;

    // Puts the text's top-left corner at (x, y), in Font.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Advance width of the text in Font.
    virtual int TextWidth(std::string_view text) = 0;
    // Ascent plus descent of Font; the text itself does not matter.
    virtual int TextHeight(std::string_view text) = 0;
    // Interior with the brush (unless clear), outline with the pen (unless clear);
    // right and bottom are exclusive.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual TRect ClipRect() = 0;
    // Draws the bitmap with its top-left corner at (x, y), leaving out the
    // transparent colour when the bitmap asks for it.
    virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;

    // Changes whenever TextWidth or TextHeight may answer otherwise for the
    // same text in the same Font.
    std::uint64_t MeasureStamp() const { return FMeasureStamp.Value(); }

protected:
    // For a canvas whose measures change: another source of faces, another
    // scale of its text.
    void MeasuresChanged() { FMeasureStamp.Renew(); }

private:
    TMeasureStamp FMeasureStamp;
};
