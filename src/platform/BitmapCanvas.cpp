// Placeholder until the Qt canvas lands.
#include "platform/Graphics.h"

// The size is the only state; the clip rectangle, device size and row length are all worked out
// from it.
struct TBitmapCanvas::Impl {
    int w = 0, h = 0;
};
TBitmapCanvas::TBitmapCanvas(int width, int height) : d(new Impl{width, height}) {}
TBitmapCanvas::~TBitmapCanvas() = default;
void TBitmapCanvas::TextOut(int, int, std::string_view) {}
// Counts 8 pixels for each byte, whatever the character: "abc" is 24 wide.
int TBitmapCanvas::TextWidth(std::string_view t) { return static_cast<int>(t.size()) * 8; }
int TBitmapCanvas::TextHeight(std::string_view) { return 16; }
void TBitmapCanvas::Rectangle(int, int, int, int) {}
TRect TBitmapCanvas::ClipRect() { return {0, 0, d->w, d->h}; }
void TBitmapCanvas::Draw(int, int, const TBitmap&) {}
void TBitmapCanvas::SetSize(int width, int height) { d->w = width, d->h = height; }
int TBitmapCanvas::Width() const { return d->w; }
int TBitmapCanvas::Height() const { return d->h; }
void TBitmapCanvas::SetDevicePixelRatio(double) {}
// A fixed ratio of 1 matches DeviceWidth and DeviceHeight, which return the plain size.
double TBitmapCanvas::DevicePixelRatio() const { return 1; }
const std::uint8_t* TBitmapCanvas::Bits() const { return nullptr; }
int TBitmapCanvas::DeviceWidth() const { return d->w; }
int TBitmapCanvas::DeviceHeight() const { return d->h; }
// Four bytes a pixel without padding: a width of 100 gives 400.
int TBitmapCanvas::BytesPerLine() const { return d->w * 4; }
void TBitmapCanvas::SaveToPng(const std::string&) const {}
