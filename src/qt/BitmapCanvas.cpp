// The page canvas: a QImage drawn on through one QPainter that stays open
// between calls and is closed whenever the image is resized or handed out.
#include "qt/BitmapCanvas.h"
#include "platform/Codepage.h"
#include "qt/FontCache_p.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Qt lays text out in 26.6 fixed point, which overflows at about 2^25 pixels.
// Runs that could come near that are measured and drawn in pieces.
constexpr long long MaxRunPixels = 1LL << 22;

qsizetype RunLength(const FontEntry& e) {
    return std::max<qsizetype>(1, MaxRunPixels / e.MaxAdvance);
}

// Advance of a piece no longer than RunLength.
long long RunAdvance(const FontEntry& e, const QChar* chars, qsizetype n) {
    if (!e.Metrics)
        return static_cast<long long>(n) * std::max(1, e.MaxAdvance / 2);
    return e.Metrics->horizontalAdvance(QString::fromRawData(chars, n));
}

// Texts longer than this many characters (a hostile line of megabytes) are
// not shaped whole: HarfBuzz takes superlinear time on long runs of some
// characters, and nothing past the page's edge is ever seen. They are
// measured by the advances of their characters and drawn in pieces of at
// most this length, without the characters that advance nothing, until the
// page's right edge.
constexpr std::size_t LongText = 8192;

long long LongTextWidth(const FontEntry& e, std::string_view text) {
    const std::array<double, 256>& advances = e.ByteAdvances();
    double total = 0;
    for (char c : text)
        total += advances[static_cast<unsigned char>(c)];
    return std::llround(std::min(total, 1e18));
}

long long TextAdvance(const FontEntry& e, const QString& text) {
    const qsizetype run = RunLength(e);
    long long total = 0;
    for (qsizetype i = 0; i < text.size(); i += run)
        total += RunAdvance(e, text.constData() + i, std::min(run, text.size() - i));
    return total;
}

int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

struct Extent {
    int Width = 0;
    int Height = 0;
    double Ratio = 1;
    int DeviceWidth = 0;
    int DeviceHeight = 0;
};

// Clips the logical size to the limits, then lowers the pixel ratio as far as
// needed to keep the backing store within them too: a huge page on a HiDPI
// screen gives up crispness before it may take gigabytes. Pages are read from
// the top, so a page too large in both directions loses width first.
Extent FitExtent(int width, int height, double ratio) {
    constexpr int MaxSide = TBitmapCanvas::MaxSide;
    constexpr long long MaxPixels = TBitmapCanvas::MaxPixels;
    Extent e;
    e.Width = std::clamp(width, 0, MaxSide);
    e.Height = std::clamp(height, 0, MaxSide);
    if (static_cast<long long>(e.Width) * e.Height > MaxPixels)
        e.Width = static_cast<int>(MaxPixels / e.Height);
    if (e.Width == 0 || e.Height == 0) {
        e.Ratio = ratio;
        return e;
    }
    const double w = e.Width, h = e.Height;
    const double r = std::max(std::min(1.0, ratio),
                              std::min({ratio, MaxSide / w, MaxSide / h,
                                        std::sqrt(static_cast<double>(MaxPixels) / (w * h))}));
    // Rounded up, the store covers the page at exactly the screen's ratio, so
    // the window shows it without resampling. The epsilon keeps integral
    // ratios exact against rounding noise.
    e.Ratio = r;
    e.DeviceWidth = static_cast<int>(std::ceil(w * r - 1e-6));
    e.DeviceHeight = static_cast<int>(std::ceil(h * r - 1e-6));
    if (e.DeviceWidth <= MaxSide && e.DeviceHeight <= MaxSide &&
        static_cast<long long>(e.DeviceWidth) * e.DeviceHeight <= MaxPixels)
        return e;
    // At the limits rounding up could overshoot them: round down and take
    // the ratio from the device size, which then still covers the page.
    e.DeviceWidth = std::clamp(static_cast<int>(w * r), e.Width, MaxSide);
    e.DeviceHeight = std::clamp(static_cast<int>(h * r), e.Height, MaxSide);
    if (static_cast<long long>(e.DeviceWidth) * e.DeviceHeight > MaxPixels)
        e.DeviceHeight = std::max(e.Height, static_cast<int>(MaxPixels / e.DeviceWidth));
    e.Ratio = std::min(e.DeviceWidth / w, e.DeviceHeight / h);
    return e;
}

// A copy with the transparent colour's pixels cleared to alpha 0.
QImage WithoutColour(const QImage& src, TColor colour) {
    QImage img = src.copy();
    const QRgb key = ToQColor(colour).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
        }
    }
    return img;
}

} // namespace

struct TBitmapCanvas::Impl {
    QImage Image;
    // The memory under Image when it was made for a drawing anew, kept for
    // the next page of about the same size: a new store of tens of megabytes
    // costs a page fault per 4 KB when it is first drawn on.
    std::unique_ptr<uchar[]> Store;
    std::size_t StoreBytes = 0;
    int Width = 0;
    int Height = 0;
    double RequestedRatio = 1;
    // The part of the page the store holds, in device pixels, when windowed.
    bool Windowed = false;
    QRect Window;
    QPainter Painter;
    FontCache Fonts;
    QString TextBuffer;
    // What the open painter holds, to skip redundant state changes.
    std::uint64_t PainterFontSerial = 0;
    QRgb PainterPenColour = 0;
    bool PainterPenSet = false;
    TReadingColours Reading = TReadingColours::Story;

    // Null while the image is empty: there is nothing to paint on.
    QPainter* BeginPaint() {
        if (Image.isNull())
            return nullptr;
        if (!Painter.isActive()) {
            if (!Painter.begin(&Image))
                return nullptr;
            // Qt scales painters only for ratios above 1; a page zoomed out
            // is drawn smaller all the same.
            if (const double r = Image.devicePixelRatio(); r < 1)
                Painter.scale(r, r);
            // A whole number of device pixels: the window's pixels are those
            // of the whole page's drawing at the same place.
            if (Windowed)
                Painter.translate(-Window.left() / Image.devicePixelRatio(),
                                  -Window.top() / Image.devicePixelRatio());
            PainterFontSerial = 0;
            PainterPenSet = false;
        }
        return &Painter;
    }
    void EndPaint() {
        if (Painter.isActive())
            Painter.end();
    }
    void UseFont(const FontEntry& e) {
        if (PainterFontSerial != e.Serial) {
            Painter.setFont(e.Font);
            PainterFontSerial = e.Serial;
        }
    }
    void UsePen(TColor colour) {
        const QRgb rgb = ToQColor(colour).rgb();
        if (!PainterPenSet || PainterPenColour != rgb) {
            Painter.setPen(QColor::fromRgb(rgb));
            PainterPenColour = rgb;
            PainterPenSet = true;
        }
    }
    // What the pixels get for a font colour and for a background colour.
    TColor Ink(TColor colour) const {
        return Reading == TReadingColours::Story ? colour : ReadingTextColour(Reading, colour);
    }
    TColor Paper(TColor colour) const {
        return Reading == TReadingColours::Story ? colour : ReadingBackground(Reading, colour);
    }
    void Resize(int width, int height, double ratio, bool keepDrawing = true);
    QImage Reused(int width, int height);
    // The store's window in logical page pixels; the whole page unwindowed.
    QRect LogicalWindow() const;
    void ResizeWindow(double ratio);
    void DrawRun(const FontEntry& e, const TCanvas& c, long long x, long long y, const QChar* s,
                 qsizetype n, long long advance);
    void DrawLongText(const FontEntry& e, const TCanvas& c, long long x, long long y,
                      std::string_view text);
};

void TBitmapCanvas::Impl::DrawLongText(const FontEntry& e, const TCanvas& c, long long x,
                                       long long y, std::string_view text) {
    const std::array<double, 256>& advances = e.ByteAdvances();
    const qsizetype pieceLength = std::min<qsizetype>(RunLength(e), LongText);
    QString piece;
    double cx = static_cast<double>(x);
    std::size_t i = 0;
    while (i < text.size() && cx < Width) {
        piece.clear();
        double advance = 0;
        for (; i < text.size() && piece.size() < pieceLength; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (advances[byte] > 0) {
                piece += QChar(AnsiCharToUnicode(byte));
                advance += advances[byte];
            }
        }
        // A piece that reaches into the page is shaped, so that its box
        // and the next piece's place include its kerning.
        if (cx + advance > 0 && !piece.isEmpty()) {
            advance = static_cast<double>(RunAdvance(e, piece.constData(), piece.size()));
            DrawRun(e, c, std::llround(cx), y, piece.constData(), piece.size(),
                    static_cast<long long>(advance));
        }
        cx += advance;
    }
}

void TBitmapCanvas::Impl::Resize(int width, int height, double ratio, bool keepDrawing) {
    const Extent e = FitExtent(width, height, ratio);
    Width = e.Width;
    Height = e.Height;
    if (Windowed) {
        ResizeWindow(ratio);
        return;
    }
    if (e.DeviceWidth == Image.width() && e.DeviceHeight == Image.height() &&
        e.Ratio == Image.devicePixelRatio())
        return;
    EndPaint();
    if (!keepDrawing) {
        Image = Reused(e.DeviceWidth, e.DeviceHeight);
        Image.setDevicePixelRatio(e.Ratio);
        return;
    }
    QImage next(e.DeviceWidth, e.DeviceHeight, QImage::Format_ARGB32_Premultiplied);
    next.setDevicePixelRatio(e.Ratio);
    next.fill(0xFF000000);
    if (!Image.isNull() && !next.isNull()) {
        if (Image.devicePixelRatio() == e.Ratio) {
            const int rows = std::min(Image.height(), next.height());
            const int bytes = std::min(Image.bytesPerLine(), next.bytesPerLine());
            for (int y = 0; y < rows; ++y)
                std::memcpy(next.scanLine(y), Image.constScanLine(y), bytes);
        } else {
            QPainter p(&next);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(0, 0), Image);
        }
    }
    Image = std::move(next);
    Store.reset();
    StoreBytes = 0;
}

// A store of that size on the memory of the last one when it is large
// enough and not more than twice as large; the pixels are left as they were.
QImage TBitmapCanvas::Impl::Reused(int width, int height) {
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    Image = QImage(); // nothing may see the memory while it changes hands
    if (bytes == 0)
        return {};
    if (!Store || bytes > StoreBytes || bytes * 2 < StoreBytes) {
        Store.reset();
        Store.reset(new (std::nothrow) uchar[bytes]);
        StoreBytes = Store ? bytes : 0;
        if (!Store)
            return {};
    }
    return QImage(Store.get(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
}

QRect TBitmapCanvas::Impl::LogicalWindow() const {
    if (!Windowed)
        return QRect(0, 0, Width, Height);
    const double r = Image.isNull() ? RequestedRatio : Image.devicePixelRatio();
    const int left = static_cast<int>(std::floor(Window.left() / r));
    const int top = static_cast<int>(std::floor(Window.top() / r));
    const int right = static_cast<int>(std::ceil((Window.left() + Window.width()) / r));
    const int bottom = static_cast<int>(std::ceil((Window.top() + Window.height()) / r));
    return QRect(left, top, right - left, bottom - top);
}

// The caller draws the window anew after any change, so the store's pixels
// need not be kept; only its memory is, which spares the page faults of a new one.
void TBitmapCanvas::Impl::ResizeWindow(double ratio) {
    const int w = std::clamp(Window.width(), 0, TBitmapCanvas::MaxSide);
    const int h = std::clamp(Window.height(), 0, TBitmapCanvas::MaxSide);
    if (w != Image.width() || h != Image.height()) {
        EndPaint();
        Image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        Image.fill(0xFF000000);
        Store.reset();
        StoreBytes = 0;
    }
    if (!Image.isNull() && Image.devicePixelRatio() != ratio) {
        EndPaint();
        Image.setDevicePixelRatio(ratio);
    }
}

// Draws one piece at most RunLength long. Its advance is measured only when a
// background box needs it, and only if the caller does not know it already.
void TBitmapCanvas::Impl::DrawRun(const FontEntry& e, const TCanvas& c, long long x, long long y,
                                  const QChar* s, qsizetype n, long long advance) {
    if (c.Brush.Style == TBrushStyle::bsSolid) {
        if (advance < 0)
            advance = RunAdvance(e, s, n);
        Painter.fillRect(QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(advance),
                               e.Ascent + e.Descent),
                         ToQColor(Paper(c.Brush.Color)));
    }
    if (!e.Metrics)
        return;
    UseFont(e);
    UsePen(Ink(c.Font.Color));
    Painter.drawText(QPoint(static_cast<int>(x), static_cast<int>(y) + e.Ascent),
                     QString::fromRawData(s, n));
}

TBitmapCanvas::TBitmapCanvas(int width, int height) : d(new Impl) {
    d->Resize(width, height, 1);
}

TBitmapCanvas::~TBitmapCanvas() {
    d->EndPaint();
}

void TBitmapCanvas::TextOut(int x, int y, std::string_view text) {
    const FontEntry& e = d->Fonts.Get(Font);
    const long long height = e.Ascent + e.Descent;
    if (text.empty() || x >= d->Width || y >= d->Height || y + height <= 0)
        return;
    // Outside the part of the page the store holds nothing shows; a line's
    // height either side leaves room for glyphs that reach past their box.
    if (const QRect band = d->LogicalWindow();
        y >= static_cast<long long>(band.top()) + band.height() + height ||
        y + 2 * height <= band.top())
        return;
    // A text cannot reach further than its length in widest glyphs (twice
    // that, for kerning and fallback faces).
    if (x + static_cast<long long>(text.size()) * e.MaxAdvance * 2 <= 0)
        return;
    if (!d->BeginPaint())
        return;
    if (text.size() > LongText) {
        d->DrawLongText(e, *this, x, y, text);
        return;
    }
    AnsiToQString(text, d->TextBuffer);
    const QString& s = d->TextBuffer;
    const qsizetype run = RunLength(e);
    if (s.size() <= run) { // the usual case
        d->DrawRun(e, *this, x, y, s.constData(), s.size(), -1);
        return;
    }
    long long cx = x;
    for (qsizetype i = 0; i < s.size() && cx < d->Width; i += run) {
        const qsizetype n = std::min(run, s.size() - i);
        const long long advance = RunAdvance(e, s.constData() + i, n);
        if (cx + advance > 0)
            d->DrawRun(e, *this, cx, y, s.constData() + i, n, advance);
        cx += advance;
    }
}

int TBitmapCanvas::TextWidth(std::string_view text) {
    const FontEntry& e = d->Fonts.Get(Font);
    if (text.empty())
        return 0;
    const bool keep = text.size() <= FontEntry::MaxWidthText;
    if (keep) {
        if (auto it = e.Widths.find(text); it != e.Widths.end())
            return it->second;
    }
    int width = 0;
    if (text.size() > LongText) {
        width = ClampToInt(LongTextWidth(e, text));
    } else {
        AnsiToQString(text, d->TextBuffer);
        width = ClampToInt(TextAdvance(e, d->TextBuffer));
    }
    if (keep) {
        if (e.Widths.size() >= FontEntry::MaxWidths)
            e.Widths.clear();
        e.Widths.emplace(text, width);
    }
    return width;
}

int TBitmapCanvas::TextHeight(std::string_view) {
    const FontEntry& e = d->Fonts.Get(Font);
    return e.Ascent + e.Descent;
}

void TBitmapCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Clipped in 64 bits: far-off coordinates must not overflow the sizes.
    auto clipped = [&](long long l, long long t, long long r, long long b) {
        l = std::max<long long>(l, 0);
        t = std::max<long long>(t, 0);
        r = std::min<long long>(r, d->Width);
        b = std::min<long long>(b, d->Height);
        if (l >= r || t >= b)
            return QRect();
        return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                     static_cast<int>(b - t));
    };
    if (right == left || bottom == top || !d->BeginPaint())
        return;
    QPainter& p = d->Painter;
    if (Brush.Style == TBrushStyle::bsSolid) {
        const QRect r = clipped(left, top, right, bottom);
        if (!r.isEmpty())
            p.fillRect(r, ToQColor(d->Paper(Brush.Color)));
    }
    if (Pen.Style == TPenStyle::psSolid) {
        // One logical pixel wide edges, filled rather than stroked so that they
        // cover whole device pixels at any pixel ratio.
        const QColor colour = ToQColor(d->Paper(Pen.Color));
        const QRect edges[] = {
            clipped(left, top, right, top + 1LL), clipped(left, bottom - 1LL, right, bottom),
            clipped(left, top, left + 1LL, bottom), clipped(right - 1LL, top, right, bottom)};
        for (const QRect& r : edges) {
            if (!r.isEmpty())
                p.fillRect(r, colour);
        }
    }
}

TRect TBitmapCanvas::ClipRect() {
    return {0, 0, d->Width, d->Height};
}

void TBitmapCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const long long w = bitmap.Width;
    const long long h = bitmap.Height;
    if (w <= 0 || h <= 0 || w > INT_MAX / 4 ||
        bitmap.Pixels.size() < static_cast<std::size_t>(w * h))
        return;
    if (x >= d->Width || y >= d->Height || x + w <= 0 || y + h <= 0 || !d->BeginPaint())
        return;
    const QImage pixels(reinterpret_cast<const uchar*>(bitmap.Pixels.data()), bitmap.Width,
                        bitmap.Height, bitmap.Width * 4, QImage::Format_ARGB32);
    if (bitmap.Transparent)
        d->Painter.drawImage(QPoint(x, y), WithoutColour(pixels, bitmap.TransparentColor));
    else
        d->Painter.drawImage(QPoint(x, y), pixels);
}

void TBitmapCanvas::SetSize(int width, int height, bool keepDrawing) {
    d->Resize(width, height, d->RequestedRatio, keepDrawing);
}

int TBitmapCanvas::Width() const {
    return d->Width;
}
int TBitmapCanvas::Height() const {
    return d->Height;
}

void TBitmapCanvas::SetDevicePixelRatio(double ratio) {
    // Screens report 1 to about 4, and a zoomed view asks for up to four
    // times that, or half of it; anything else is a caller's mistake.
    if (!std::isfinite(ratio))
        ratio = 1;
    d->RequestedRatio = std::clamp(ratio, 0.5, 16.0);
    d->Resize(d->Width, d->Height, d->RequestedRatio);
}

void TBitmapCanvas::SetWindow(int deviceLeft, int deviceTop, int deviceWidth, int deviceHeight) {
    const QRect window(deviceLeft, deviceTop, std::max(0, deviceWidth), std::max(0, deviceHeight));
    if (d->Windowed && window == d->Window)
        return;
    d->EndPaint();
    d->Windowed = true;
    d->Window = window;
    d->Resize(d->Width, d->Height, d->RequestedRatio);
}

void TBitmapCanvas::ClearWindow() {
    if (!d->Windowed)
        return;
    d->EndPaint();
    d->Windowed = false;
    d->Window = QRect();
    d->Image = QImage();
    d->Resize(d->Width, d->Height, d->RequestedRatio);
}

bool TBitmapCanvas::Windowed() const {
    return d->Windowed;
}
int TBitmapCanvas::DeviceLeft() const {
    return d->Windowed ? d->Window.left() : 0;
}
int TBitmapCanvas::DeviceTop() const {
    return d->Windowed ? d->Window.top() : 0;
}

void TBitmapCanvas::SetReadingColours(TReadingColours scheme) {
    d->Reading = scheme;
}
TReadingColours TBitmapCanvas::ReadingColours() const {
    return d->Reading;
}

double TBitmapCanvas::DevicePixelRatio() const {
    return d->Image.isNull() ? d->RequestedRatio : d->Image.devicePixelRatio();
}

const std::uint8_t* TBitmapCanvas::Bits() const {
    d->EndPaint();
    return d->Image.constBits();
}

int TBitmapCanvas::DeviceWidth() const {
    return d->Image.width();
}
int TBitmapCanvas::DeviceHeight() const {
    return d->Image.height();
}
int TBitmapCanvas::BytesPerLine() const {
    return d->Image.isNull() ? 0 : static_cast<int>(d->Image.bytesPerLine());
}

std::string TBitmapCanvas::EncodePng() const {
    d->EndPaint();
    if (d->Image.isNull())
        throw EInOutError("the page is empty");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(d->Image))
        throw EInOutError(writer.errorString().toStdString());
    return png.toStdString();
}

void TBitmapCanvas::SaveToPng(const std::string& fileName) const {
    std::string png;
    try {
        png = EncodePng();
    } catch (const EInOutError& e) {
        throw EInOutError("Cannot write \"" + fileName + "\": " + e.Message());
    }
    QFile out(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(png.data(), static_cast<qint64>(png.size())) != static_cast<qint64>(png.size()))
        throw EInOutError("Cannot write \"" + fileName + "\": " + out.errorString().toStdString());
}
