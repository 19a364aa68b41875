#pragma once
// The page bitmap the desktop window and the tools draw on, through Qt.

#include "platform/Graphics.h"
#include "platform/ReadingColours.h"

#include <memory>
#include <string>
#include <string_view>

// A canvas on an in-memory page bitmap. It stays valid across resizes.
class TBitmapCanvas : public TCanvas {
public:
    TBitmapCanvas(int width = 0, int height = 0);
    ~TBitmapCanvas() override;

    void TextOut(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    TRect ClipRect() override;
    void Draw(int x, int y, const TBitmap& bitmap) override;

    // Keeps what was drawn where it still fits; new areas are black. Without
    // `keepDrawing` the caller draws the whole page anew right after, so the
    // pixels are left undefined and the store's memory is reused where it can be.
    void SetSize(int width, int height, bool keepDrawing = true);
    int Width() const;
    int Height() const;
    // Device pixels per logical pixel, for crisp pages on HiDPI screens.
    // Coordinates stay logical.
    void SetDevicePixelRatio(double ratio);
    double DevicePixelRatio() const;
    // Colours for low-vision readers, from the next drawing on: the caller
    // draws the page anew. Only the pixels change: Font, Brush and Pen keep
    // the colours the story set, and pictures are drawn as they are.
    void SetReadingColours(TReadingColours scheme);
    TReadingColours ReadingColours() const;
    // Keeps only a window of the page in the store: the given device pixels
    // of the page drawn at the current ratio. Coordinates and the logical size
    // stay those of the whole page; drawing outside the window costs nothing
    // in memory. The store is reused while the window's size stays the same.
    void SetWindow(int deviceLeft, int deviceTop, int deviceWidth, int deviceHeight);
    // The store holds the whole page again; the caller draws it anew.
    void ClearWindow();
    bool Windowed() const;
    // Where the store's top left lies on the page, in device pixels.
    int DeviceLeft() const;
    int DeviceTop() const;

    // The backing store, 32-bit premultiplied ARGB, in device pixels.
    const std::uint8_t* Bits() const;
    int DeviceWidth() const;
    int DeviceHeight() const;
    int BytesPerLine() const;

    // The bitmap as the bytes of a PNG file, encoded in memory; raises
    // EInOutError for an empty bitmap.
    std::string EncodePng() const;
    // Writes the bitmap as a PNG; raises EInOutError on failure.
    void SaveToPng(const std::string& fileName) const;

    // Pages taller or wider than this are clipped rather than allocated.
    static constexpr int MaxSide = 32767;
    static constexpr long long MaxPixels = 32LL * 1024 * 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
