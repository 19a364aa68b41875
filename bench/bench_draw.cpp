// Drawing a text-heavy page on the Qt canvas, beside drawing the very same
// strings in the same fonts at the same points with plain QPainter::drawText.
#include "BenchSupport.h"
#include "StoryGenerator.h"
#include "qt/BitmapCanvas.h"

#include "document/QKNFile.h"
#include "platform/Graphics.h"
#include "qt/FontCache_p.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace {

// A page of 60 text lines plus its title and choice block.
constexpr int TextLines = 60;
// More pages than any cache of the canvas holds the texts of, in any font.
constexpr int NewPages = 1000;

// Passes every call on to the Qt canvas and writes down each text drawn.
class TTracingCanvas : public TCanvas {
public:
    struct TCall {
        int X;
        int Y;
        std::string Text;
        TFont Font;
    };
    explicit TTracingCanvas(TBitmapCanvas& target) : FTarget(target) {}
    std::vector<TCall> Calls;

    void TextOut(int x, int y, std::string_view text) override {
        Sync();
        Calls.push_back({x, y, std::string(text), Font});
        FTarget.TextOut(x, y, text);
    }
    int TextWidth(std::string_view text) override {
        Sync();
        return FTarget.TextWidth(text);
    }
    int TextHeight(std::string_view text) override {
        Sync();
        return FTarget.TextHeight(text);
    }
    void Rectangle(int left, int top, int right, int bottom) override {
        Sync();
        FTarget.Rectangle(left, top, right, bottom);
    }
    TRect ClipRect() override { return FTarget.ClipRect(); }
    void Draw(int x, int y, const TBitmap& bitmap) override { FTarget.Draw(x, y, bitmap); }

private:
    void Sync() {
        FTarget.Font = Font;
        FTarget.Brush = Brush;
        FTarget.Pen = Pen;
    }
    TBitmapCanvas& FTarget;
};

// `pages` text-heavy pages, the first of them current.
std::unique_ptr<TQKNFile> TextHeavyStory(TCanvas* canvas, int pages) {
    const TStoryGenerator story({pages, TextLines, 7});
    auto doc = CreateQKNFile(4, canvas, TLines::FromBytes(story.Story()));
    doc->GotoMarker(TStoryGenerator::PageName(0));
    return doc;
}

// The page bitmap sized to the largest of the pages, as the window would.
// Measured once, on a canvas of its own, so that the measuring leaves
// nothing behind in the canvas that draws.
void FitCanvas(TBitmapCanvas& canvas, int pages) {
    static std::map<int, std::pair<int, int>> extents;
    if (!extents.count(pages)) {
        TBitmapCanvas measuring;
        auto doc = TextHeavyStory(&measuring, pages);
        int width = 0;
        int height = 0;
        for (int i = 0; i < pages; ++i) {
            doc->GotoMarker(TStoryGenerator::PageName(i));
            width = std::max(width, doc->PageWidth());
            height = std::max(height, doc->PageHeight());
        }
        extents[pages] = {width, height};
    }
    canvas.SetSize(extents[pages].first, extents[pages].second);
    canvas.Brush.Style = TBrushStyle::bsClear;
}

// What one drawText needs, prepared before the clock runs.
struct TPrepared {
    QPoint Baseline;
    QString Text;
    int Font;
    QColor Colour;
};

struct TPreparedPages {
    std::vector<QFont> Fonts;
    std::vector<std::vector<TPrepared>> Pages;
    int Width = 0;
    int Height = 0;
};

// Draws the pages once through the tracing canvas and keeps every text drawn,
// with its point and font, converted to what QPainter takes.
TPreparedPages PreparePages(int pages) {
    TPreparedPages out;
    TBitmapCanvas canvas;
    TTracingCanvas tracer(canvas);
    auto doc = TextHeavyStory(&tracer, pages);
    FitCanvas(canvas, pages);
    tracer.Brush.Style = TBrushStyle::bsClear;
    out.Width = canvas.DeviceWidth();
    out.Height = canvas.DeviceHeight();

    std::vector<TFont> seen;
    std::vector<int> ascents;
    for (int page = 0; page < pages; ++page) {
        tracer.Calls.clear();
        doc->GotoMarker(TStoryGenerator::PageName(page));
        doc->DrawPage();
        std::vector<TPrepared>& calls = out.Pages.emplace_back();
        for (const TTracingCanvas::TCall& c : tracer.Calls) {
            if (c.Text.empty())
                continue;
            TFont face = c.Font;
            face.Color = clBlack; // the colour goes to the pen
            std::size_t f = 0;
            while (f < seen.size() && !(seen[f] == face))
                ++f;
            if (f == seen.size()) {
                seen.push_back(face);
                out.Fonts.push_back(MakeQFont(face));
                ascents.push_back(QFontMetrics(out.Fonts.back()).ascent());
            }
            QString text;
            AnsiToQString(c.Text, text);
            calls.push_back(
                {QPoint(c.X, c.Y + ascents[f]), text, static_cast<int>(f), ToQColor(c.Font.Color)});
        }
    }
    return out;
}

const TPreparedPages& Prepared(int pages) {
    // Repetitions share the tracing, which takes a while for many pages.
    static std::map<int, TPreparedPages> cache;
    if (!cache.count(pages))
        cache.emplace(pages, PreparePages(pages));
    return cache.at(pages);
}

// The reference: the page's strings with plain QPainter::drawText.
void DrawStrings(QPainter& painter, const TPreparedPages& prepared, std::size_t page) {
    int font = -1;
    QColor colour;
    for (const TPrepared& c : prepared.Pages[page]) {
        if (c.Font != font) {
            painter.setFont(prepared.Fonts[static_cast<std::size_t>(c.Font)]);
            font = c.Font;
        }
        if (c.Colour != colour) {
            painter.setPen(c.Colour);
            colour = c.Colour;
        }
        painter.drawText(c.Baseline, c.Text);
    }
}

// One page drawn again and again (a resize, a key that stays on the page), or
// a new page every time out of more than any cache of the canvas keeps; the
// reference and DrawPage take turns on the same page.
void DrawPage(benchmark::State& state, int pages) {
    const TPreparedPages& prepared = Prepared(pages);
    QImage image(prepared.Width, prepared.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);

    TBitmapCanvas canvas;
    auto doc = TextHeavyStory(&canvas, pages);
    FitCanvas(canvas, pages);
    std::vector<std::string> names;
    for (int i = 0; i < pages; ++i)
        names.push_back(TStoryGenerator::PageName(i));

    TPairedTimes times({"reference", "ours"});
    std::size_t page = 0;
    for (auto _ : state) {
        doc->GotoMarker(names[page]);
        const double t0 = ThreadSeconds();
        DrawStrings(painter, prepared, page);
        const double t1 = ThreadSeconds();
        doc->DrawPage();
        const double t2 = ThreadSeconds();
        times.Add(0, t1 - t0);
        times.Add(1, t2 - t1);
        page = (page + 1) % names.size();
    }
    painter.end();
    times.Report(state, false);
    state.counters["texts"] = static_cast<double>(prepared.Pages[0].size());
    benchmark::DoNotOptimize(image.constBits());
    benchmark::DoNotOptimize(canvas.Bits());
}

// Both ways must give the same picture, or the comparison means nothing.
void CheckSamePicture() {
    const TPreparedPages prepared = PreparePages(1);
    QImage reference(prepared.Width, prepared.Height, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::black);
    {
        QPainter painter(&reference);
        for (const TPrepared& c : prepared.Pages[0]) {
            painter.setFont(prepared.Fonts[static_cast<std::size_t>(c.Font)]);
            painter.setPen(c.Colour);
            painter.drawText(c.Baseline, c.Text);
        }
    }
    TBitmapCanvas canvas;
    auto doc = TextHeavyStory(&canvas, 1);
    FitCanvas(canvas, 1);
    canvas.Brush.SetColor(clBlack);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.Brush.Style = TBrushStyle::bsClear;
    doc->DrawPage();
    const QImage ours(canvas.Bits(), canvas.DeviceWidth(), canvas.DeviceHeight(),
                      canvas.BytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    long long differ = 0;
    long long lit = 0;
    for (int y = 0; y < ours.height() && y < reference.height(); ++y) {
        for (int x = 0; x < ours.width() && x < reference.width(); ++x) {
            differ += ours.pixel(x, y) != reference.pixel(x, y);
            lit += ours.pixel(x, y) != 0xFF000000u;
        }
    }
    std::printf("picture check: %lld of %d x %d pixels differ; %lld pixels lit\n", differ,
                ours.width(), ours.height(), lit);
}

// A whole render of a story's first page, as --render does it: the page
// measured, the bitmap sized to it, the page drawn.
double RenderSeconds(const std::string& story) {
    const double t0 = ThreadSeconds();
    TBitmapCanvas canvas;
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(story));
    canvas.SetSize(doc->PageWidth(), doc->PageHeight());
    doc->DrawPage();
    benchmark::DoNotOptimize(canvas.Bits());
    return ThreadSeconds() - t0;
}

// One line of `bytes` times the same character, which has no advance when it
// is a soft hyphen, NUL or an unassigned code: the canvas must still stop
// early. Reported in seconds per render; the goal is below 2 s.
void ZeroWidthLine(benchmark::State& state, char c, std::size_t bytes) {
    const std::string story = "QKN V4,0\r\n<BODY>\r\n$$A\r\n" + std::string(bytes, c) + "\r\n";
    for (auto _ : state)
        state.SetIterationTime(RenderSeconds(story));
}

// A page that uses each of `count` distinct user fonts once: names, sizes
// and styles all differ. The goal for 100,000 is below 2 s per render.
void DistinctUserFonts(benchmark::State& state, int count) {
    std::string story = "QKN V4,0\r\n<UFONT>\r\n";
    for (int i = 0; i < count; ++i)
        story += "User Face " + std::to_string(i) + "/" + std::to_string(8 + i % 40) + "/" +
                 "BIU"[i % 3] + "/" + std::to_string(i % 10) + "00000\r\n";
    story += "<BODY>\r\n$$A\r\n";
    for (int i = 1; i <= count; ++i)
        story += "\xA7$" + std::to_string(i) + "a" + (i % 100 == 0 ? "\r\n" : "");
    story += "\r\n";
    for (auto _ : state)
        state.SetIterationTime(RenderSeconds(story));
}

// One family in every pixel size and style: each is a font of its own for
// Qt. Not bounded yet; measured to know what it costs.
void DistinctFontSizes(benchmark::State& state) {
    std::string story = "QKN V4,0\r\n<UFONT>\r\n";
    int count = 0;
    for (const char* style : {"", "B", "I", "BI"}) {
        for (int px = 1; px <= 2000; ++px, ++count)
            story += "Arial/-" + std::to_string(px) + "/" + style + "/0\r\n";
    }
    story += "<BODY>\r\n$$A\r\n";
    for (int i = 1; i <= count; ++i)
        story += "\xA7$" + std::to_string(i) + "a" + (i % 100 == 0 ? "\r\n" : "");
    story += "\r\n";
    for (auto _ : state)
        state.SetIterationTime(RenderSeconds(story));
}

// A page holding a 2000 x 1500 JPEG, drawn again and again as the window
// repaints it; the first draw, which decodes, is left out. The goal is one
// 60 Hz frame, 16 ms of CPU, per repaint.
// At a pixel ratio of 2 the canvas draws every page pixel as 2 x 2, as a
// zoom of 200 % will.
void PictureRepaint(benchmark::State& state, double ratio) {
    const QTemporaryDir dir;
    QImage photo(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x * 255 / 2000, y * 255 / 1500, (x ^ y) & 0xFF);
    }
    const QString path = dir.filePath("photo.jpg");
    if (!photo.save(path, "JPEG", 90)) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    // A picture that has been on disk for a while, as a story's pictures are.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path.toLocal8Bit().constData(), old, 0);
    const std::string story = "QKN V4,0\r\n<BODY>\r\n$$A\r\nAbove the picture.\r\n\xA7IMAGE <" +
                              path.toStdString() + "> [10/30]\r\nOver the picture.\r\n";
    TBitmapCanvas canvas(2100, 1600);
    canvas.SetDevicePixelRatio(ratio);
    auto doc = CreateQKNFile(4, &canvas, TLines::FromBytes(story));
    doc->DrawPage();
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        canvas.Brush.SetColor(clBlack);
        canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
        doc->DrawPage();
        state.SetIterationTime(ThreadSeconds() - t0);
    }
    if (qEnvironmentVariableIsSet("QKN_BENCH_SAVE_PICTURE"))
        canvas.SaveToPng(qEnvironmentVariable("QKN_BENCH_SAVE_PICTURE").toStdString());
    benchmark::DoNotOptimize(canvas.Bits());
}

} // namespace

int main(int argc, char** argv) {
    PrepareHeadlessRun();
    QGuiApplication app(argc, argv);
    CheckSamePicture();
    benchmark::RegisterBenchmark("draw/again", DrawPage, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("draw/new_pages", DrawPage, NewPages)
        ->Unit(benchmark::kMicrosecond);
    for (const auto& [name, c, bytes] :
         {std::tuple{"hostile/zero_width/AD/400KB", '\xAD', std::size_t{400000}},
          std::tuple{"hostile/zero_width/AD/20MB", '\xAD', std::size_t{20000000}},
          std::tuple{"hostile/zero_width/00/20MB", '\0', std::size_t{20000000}},
          std::tuple{"hostile/zero_width/9D/20MB", '\x9D', std::size_t{20000000}},
          std::tuple{"hostile/plain/x/400KB", 'x', std::size_t{400000}}})
        benchmark::RegisterBenchmark(name, ZeroWidthLine, c, bytes)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hostile/user_fonts/100000", DistinctUserFonts, 100000)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hostile/font_sizes/2000x4", DistinctFontSizes)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("picture/repaint/2000x1500_jpeg/ratio1", PictureRepaint, 1.0)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("picture/repaint/2000x1500_jpeg/ratio2", PictureRepaint, 2.0)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::string lines = std::to_string(TextLines) + " lines";
    return RunBenchmarks(argc, argv,
                         {{"DrawPage, text-heavy page (" + lines + "), drawn again",
                           "draw/again:reference", "draw/again:ours", 1.3},
                          {"DrawPage, text-heavy page (" + lines + "), a new page each time",
                           "draw/new_pages:reference", "draw/new_pages:ours", 1.3}});
}
