#include "web/WebCanvas.h"

#include "platform/Codepage.h"
#include "platform/FontPixels.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

// The bridge: the page's script keeps the canvas and its 2D context in
// Module.qknCanvas and Module.qknCtx. Colours come as 0x00BBGGRR.
// clang-format off
EM_JS(void, qkn_js_resize, (int width, int height, double scale, double zoom), {
    const canvas = Module.qknCanvas;
    canvas.width = Math.ceil(width * scale);
    canvas.height = Math.ceil(height * scale);
    canvas.style.width = width * zoom + "px";
    canvas.style.height = height * zoom + "px";
    Module.qknZoom = zoom;
    const ctx = Module.qknCtx;
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.textBaseline = "alphabetic";
    ctx.imageSmoothingEnabled = false;
    Module.qknFont = "";
});

EM_JS(void, qkn_js_font, (int family, int pixels, int style), {
    const font = (style & 2 ? "italic " : "") + (style & 1 ? "bold " : "") + pixels + "px " +
                 ["qkn-sans", "qkn-serif", "qkn-mono"][family];
    if (Module.qknFont !== font) {
        Module.qknCtx.font = font;
        Module.qknFont = font;
    }
});

EM_JS(void, qkn_js_metrics, (double* out), {
    const m = Module.qknCtx.measureText("Hg");
    HEAPF64[out >> 3] = m.fontBoundingBoxAscent;
    HEAPF64[(out >> 3) + 1] = m.fontBoundingBoxDescent;
});

EM_JS(double, qkn_js_width, (const char* text), {
    return Module.qknCtx.measureText(UTF8ToString(text)).width;
});

EM_JS(void, qkn_js_fill, (int x, int y, int width, int height, int colour), {
    const ctx = Module.qknCtx;
    ctx.fillStyle = "rgb(" + (colour & 255) + "," + ((colour >> 8) & 255) + "," +
                    ((colour >> 16) & 255) + ")";
    ctx.fillRect(x, y, width, height);
});

EM_JS(void, qkn_js_text, (int x, int baseline, const char* text, int colour), {
    const ctx = Module.qknCtx;
    ctx.fillStyle = "rgb(" + (colour & 255) + "," + ((colour >> 8) & 255) + "," +
                    ((colour >> 16) & 255) + ")";
    ctx.fillText(UTF8ToString(text), x, baseline);
});

EM_JS(void, qkn_js_image, (int x, int y, int width, int height, const unsigned char* rgba), {
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                                width, height);
    const picture = document.createElement("canvas");
    picture.width = width;
    picture.height = height;
    picture.getContext("2d").putImageData(image, 0, 0);
    Module.qknCtx.drawImage(picture, x, y);
});
// clang-format on

namespace {

int Clamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Texts longer than this are measured and drawn only as far as a page can
// show: a hostile line of megabytes must not be shaped whole.
constexpr std::size_t LongText = 8192;
// Widths of texts up to MaxKeptText are remembered, up to this many a face.
constexpr std::size_t MaxKeptText = 256;
constexpr std::size_t MaxWidths = 4096;
constexpr std::size_t MaxFaces = 64;

std::string FaceKey(TWebFamily family, int pixels, TFontStyles style) {
    return std::to_string(static_cast<int>(family)) + "/" + std::to_string(pixels) + "/" +
           std::to_string(style & (fsBold | fsItalic));
}

// Ascent plus descent per pixel of em of the family in that style.
double CellPerEm(TWebFamily family, TFontStyles style) {
    constexpr int Reference = 1000;
    qkn_js_font(static_cast<int>(family), Reference, style);
    double m[2] = {0, 0};
    qkn_js_metrics(m);
    const double ratio = (m[0] + m[1]) / Reference;
    return ratio > 0.5 && ratio < 4 ? ratio : 1;
}

} // namespace

TWebCanvas::TFace& TWebCanvas::Use(const TFont& font) {
    if (FCurrent && FCurrentFont.Name == font.Name && FCurrentFont.Size == font.Size &&
        FCurrentFont.Style == font.Style)
        return *FCurrent;
    const TWebFamily family = WebFamilyOf(font.Name);
    const TFontStyles style = font.Style & (fsBold | fsItalic);
    const int pixels = FontEmPixels(font.Size, [&] { return CellPerEm(family, style); });
    const std::string key = FaceKey(family, pixels, style);
    auto it = FFaces.find(key);
    if (it == FFaces.end()) {
        // A page uses a handful of faces; a story with very many user fonts
        // starts over.
        if (FFaces.size() >= MaxFaces)
            FFaces.clear();
        TFace face;
        face.Family = family;
        face.Pixels = pixels;
        face.Style = style;
        qkn_js_font(static_cast<int>(family), pixels, style);
        double m[2] = {0, 0};
        qkn_js_metrics(m);
        // Rounded up as the desktop's font engine rounds them.
        face.Ascent = static_cast<int>(std::ceil(m[0] - 1e-3));
        face.Descent = static_cast<int>(std::ceil(m[1] - 1e-3));
        it = FFaces.emplace(key, std::move(face)).first;
    }
    FCurrent = &it->second;
    FCurrentFont = font;
    qkn_js_font(static_cast<int>(family), pixels, style);
    return *FCurrent;
}

// Widths of texts up to LongText are measured whole (kerning included) and
// remembered while short; longer ones are the sum of their characters'
// advances, as the desktop measures them.
int TWebCanvas::TextWidth(std::string_view text) {
    TFace& face = Use(Font);
    if (text.size() <= LongText)
        return PieceWidth(face, text);
    if (!face.ByteAdvances) {
        std::array<double, 256> advances{};
        for (int c = 0; c < 256; ++c)
            advances[static_cast<std::size_t>(c)] =
                qkn_js_width(AnsiToUtf8(std::string(1, static_cast<char>(c))).c_str());
        face.ByteAdvances = advances;
    }
    double total = 0;
    for (const char c : text)
        total += (*face.ByteAdvances)[static_cast<unsigned char>(c)];
    return Clamp(std::llround(std::min(total, 1e18)));
}

int TWebCanvas::PieceWidth(TFace& face, std::string_view piece) {
    if (piece.empty())
        return 0;
    const bool keep = piece.size() <= MaxKeptText;
    if (keep) {
        if (auto it = face.Widths.find(std::string(piece)); it != face.Widths.end())
            return it->second;
    }
    const int w = Clamp(std::llround(qkn_js_width(AnsiToUtf8(piece).c_str())));
    if (keep) {
        if (face.Widths.size() >= MaxWidths)
            face.Widths.clear();
        face.Widths.emplace(std::string(piece), w);
    }
    return w;
}

int TWebCanvas::TextHeight(std::string_view) {
    const TFace& face = Use(Font);
    return face.Ascent + face.Descent;
}

// A text longer than LongText is drawn in pieces until the page's right edge:
// nothing past it is ever seen.
void TWebCanvas::TextOut(int x, int y, std::string_view text) {
    if (text.empty() || x >= FWidth || y >= FHeight)
        return;
    TFace& face = Use(Font);
    if (static_cast<long long>(y) + face.Ascent + face.Descent <= 0)
        return;
    long long at = x;
    for (std::size_t i = 0; i < text.size() && at < FWidth; i += LongText)
        at += DrawPiece(face, at, y, text.substr(i, LongText));
}

int TWebCanvas::DrawPiece(TFace& face, long long x, int y, std::string_view piece) {
    const int width = PieceWidth(face, piece);
    if (x + width <= 0)
        return width;
    if (Brush.Style == TBrushStyle::bsSolid)
        Fill(x, y, x + width, static_cast<long long>(y) + face.Ascent + face.Descent,
             Paper(Brush.Color));
    const int baseline = y + face.Ascent;
    qkn_js_text(Clamp(x), baseline, AnsiToUtf8(piece).c_str(), Ink(Font.Color));
    if (Font.Style & fsUnderline) {
        // Where and how thick the Liberation faces put their underline.
        const int thickness = std::max(1, static_cast<int>(std::lround(face.Pixels * 0.073)));
        const int below = std::max(1, static_cast<int>(std::lround(face.Pixels * 0.106)));
        qkn_js_fill(Clamp(x), baseline + below, width, thickness, Ink(Font.Color));
    }
    return width;
}

void TWebCanvas::Fill(long long left, long long top, long long right, long long bottom,
                      TColor colour) {
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min<long long>(right, FWidth);
    bottom = std::min<long long>(bottom, FHeight);
    if (right > left && bottom > top)
        qkn_js_fill(Clamp(left), Clamp(top), Clamp(right - left), Clamp(bottom - top), colour);
}

// Interior with the brush, then one logical pixel of edge with the pen.
void TWebCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (Brush.Style == TBrushStyle::bsSolid)
        Fill(left, top, right, bottom, Paper(Brush.Color));
    if (Pen.Style == TPenStyle::psSolid) {
        const TColor edge = Paper(Pen.Color);
        Fill(left, top, right, top + 1LL, edge);
        Fill(left, bottom - 1LL, right, bottom, edge);
        Fill(left, top, left + 1LL, bottom, edge);
        Fill(right - 1LL, top, right, bottom, edge);
    }
}

TColor TWebCanvas::Ink(TColor colour) const {
    return FReading == TReadingColours::Story ? colour : ReadingTextColour(FReading, colour);
}

TColor TWebCanvas::Paper(TColor colour) const {
    return FReading == TReadingColours::Story ? colour : ReadingBackground(FReading, colour);
}

TRect TWebCanvas::ClipRect() {
    return {0, 0, FWidth, FHeight};
}

void TWebCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const long long w = bitmap.Width;
    const long long h = bitmap.Height;
    if (w <= 0 || h <= 0 || bitmap.Pixels.size() < static_cast<std::size_t>(w * h))
        return;
    if (x >= FWidth || y >= FHeight || x + w <= 0 || y + h <= 0)
        return;
    const std::uint32_t key = static_cast<std::uint32_t>(bitmap.TransparentColor) & 0xFFFFFF;
    // The key is 0x00BBGGRR; pixels are 0xAARRGGBB.
    const std::uint32_t keyRgb = (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4));
    unsigned char* out = rgba.data();
    for (const std::uint32_t pixel : bitmap.Pixels) {
        const bool clear = bitmap.Transparent && (pixel & 0xFFFFFF) == keyRgb;
        out[0] = static_cast<unsigned char>(pixel >> 16);
        out[1] = static_cast<unsigned char>(pixel >> 8);
        out[2] = static_cast<unsigned char>(pixel);
        out[3] = clear ? 0 : static_cast<unsigned char>(pixel >> 24);
        out += 4;
    }
    qkn_js_image(x, y, bitmap.Width, bitmap.Height, rgba.data());
}

// Clipped as the desktop's page bitmap is; a huge page on a HiDPI screen
// gives up crispness before it may take gigabytes.
void TWebCanvas::SetSize(int width, int height, double ratio, double zoom) {
    FWidth = std::clamp(width, 0, MaxSide);
    FHeight = std::clamp(height, 0, MaxSide);
    if (static_cast<long long>(FWidth) * FHeight > MaxPixels)
        FWidth = static_cast<int>(MaxPixels / FHeight);
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1;
    if (!std::isfinite(zoom) || zoom <= 0)
        zoom = 1;
    // The pixels the canvas holds: the page's times ratio and zoom, within
    // the limits (a huge page then gives up crispness, not its size).
    const double area = static_cast<double>(FWidth) * FHeight;
    double scale = ratio * zoom;
    if (area > 0)
        scale = std::min({scale, MaxSide / static_cast<double>(FWidth),
                          MaxSide / static_cast<double>(FHeight),
                          std::sqrt(static_cast<double>(MaxPixels) / area)});
    qkn_js_resize(FWidth, FHeight, scale, zoom);
    FCurrent = nullptr;
}
