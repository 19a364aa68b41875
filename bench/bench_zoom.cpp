// The window, offscreen: zooming a text-heavy page in and out, each time
// drawn again at the new density, beside one 60 Hz frame.
#include "BenchSupport.h"
#include "StoryGenerator.h"
#include "qt/BitmapCanvas.h"

#include "MainFormProbe.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PageView.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// A frame at 60 Hz, rounded down: the repaint must fit in it.
constexpr double Frame = 0.016;

std::unique_ptr<QTemporaryDir> GDir;
std::unique_ptr<TMainForm> GForm;

// The window showing the first of two text-heavy pages (60 text lines).
TMainForm& Form() {
    if (!GForm) {
        GDir = std::make_unique<QTemporaryDir>();
        const std::string path = GDir->filePath(QStringLiteral("heavy.qkn")).toStdString();
        const TStoryGenerator story({2, 60, 7});
        std::FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out && story.Write(out) >= 0;
        if (out)
            std::fclose(out);
        if (!written)
            return *GForm;
        GForm = std::make_unique<TMainForm>(std::vector<std::string>{path});
        GForm->resize(1280, 900);
        GForm->show();
        for (int i = 0; i < 100 && TMainFormProbe::Story(*GForm).Show().RepaintCount() == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return *GForm;
}

// Zooming in to 400 % and back out to 300 % take turns with repainting at
// 400 % alone; every change of zoom refits and draws the page anew.
void Zoom(benchmark::State& state) {
    TMainForm& form = Form();
    if (!GForm || !form.CurrentFile()) {
        state.SkipWithError("the story did not open");
        return;
    }
    TPairedTimes times({"frame", "zoom_in_400", "repaint_400", "zoom_out_300"});
    const int repaints = TMainFormProbe::Story(form).Show().RepaintCount();
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        TMainFormProbe::Story(form).SetZoom(400);
        const double t1 = ThreadSeconds();
        form.RepaintPage();
        const double t2 = ThreadSeconds();
        TMainFormProbe::Story(form).SetZoom(300);
        const double t3 = ThreadSeconds();
        times.Add(0, Frame);
        times.Add(1, t1 - t0);
        times.Add(2, t2 - t1);
        times.Add(3, t3 - t2);
    }
    times.Report(state, false);
    if (TMainFormProbe::Story(form).Show().RepaintCount() - repaints != 3 * state.iterations())
        state.SkipWithError("not every zoom repainted the page");
    const TBitmapCanvas& canvas = form.Image1->Canvas();
    if (canvas.DevicePixelRatio() < 3)
        state.SkipWithError("the page was not drawn at the zoomed density");
    // Zoomed in, the bitmap keeps the part in view: it must cover the view
    // and hold the page's text, or the times measure an empty drawing.
    const QSize view = form.ScrollBox1->viewport()->size() * form.devicePixelRatioF();
    if (canvas.DeviceWidth() < view.width() || canvas.DeviceHeight() < view.height())
        state.SkipWithError("the bitmap does not cover the view");
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(canvas.Bits());
    const std::size_t count = std::size_t(canvas.BytesPerLine() / 4) * canvas.DeviceHeight();
    if (!pixels ||
        std::all_of(pixels, pixels + count, [](std::uint32_t p) { return p == 0xFF000000u; }))
        state.SkipWithError("nothing of the page was drawn in view");
}

} // namespace

int main(int argc, char** argv) {
    PrepareHeadlessRun();
    TViewerApplication app(argc, argv);
    benchmark::RegisterBenchmark("zoom/heavy", Zoom)->Unit(benchmark::kMillisecond);
    const int result =
        RunBenchmarks(argc, argv,
                      {{"zoom in to 400 %, text-heavy page, vs one 60 Hz frame (16 ms)",
                        "zoom/heavy:frame", "zoom/heavy:zoom_in_400", 1.0},
                       {"repaint at 400 %, text-heavy page, vs one 60 Hz frame (16 ms)",
                        "zoom/heavy:frame", "zoom/heavy:repaint_400", 1.0},
                       {"zoom out to 300 %, text-heavy page, vs one 60 Hz frame (16 ms)",
                        "zoom/heavy:frame", "zoom/heavy:zoom_out_300", 1.0}});
    GForm.reset();
    return result;
}
