// The window, offscreen, on long pages (about 100 KB and 1 MB of text): a
// key to a new page of another height beside repainting that page alone,
// and the repaint of such a page at 400 % beside one 60 Hz frame.
#include "BenchSupport.h"
#include "StoryGenerator.h"

#include "MainFormProbe.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/PageView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A frame at 60 Hz.
constexpr double Frame = 1.0 / 60;

std::unique_ptr<QTemporaryDir> GDir;
// One window per page size, kept until the application goes.
std::map<long long, std::unique_ptr<TMainForm>> GForms;

// The lines a page needs to hold about `bytes` of text.
int LinesFor(long long bytes) {
    int lines = 16;
    while (static_cast<long long>(TStoryGenerator({2, lines * 2, 1}).Page(0).size()) < bytes)
        lines *= 2;
    while (static_cast<long long>(TStoryGenerator({2, lines, 1}).Page(0).size()) < bytes)
        lines += lines / 16 + 1;
    return lines;
}

// Two pages that lead to each other with the Walk on key: the first of about
// `bytes`, the second an eighth shorter, so that each key changes the
// page's height.
std::string WriteStory(long long bytes) {
    if (!GDir)
        GDir = std::make_unique<QTemporaryDir>();
    const int lines = LinesFor(bytes);
    const TStoryGenerator first({2, lines, 1});
    const TStoryGenerator second({2, lines - lines / 8, 1});
    const std::string story = first.Header() + first.Page(0) + second.Page(1) + first.Footer();
    const std::string path = GDir->filePath(QStringLiteral("long-%1.qkn").arg(bytes)).toStdString();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(story.data(), 1, story.size(), out) == story.size();
    if (out)
        std::fclose(out);
    return written ? path : std::string();
}

TMainForm* Form(long long bytes) {
    std::unique_ptr<TMainForm>& form = GForms[bytes];
    if (!form) {
        const std::string path = WriteStory(bytes);
        if (path.empty())
            return nullptr;
        form = std::make_unique<TMainForm>(std::vector<std::string>{path});
        form->resize(1024, 768);
        form->show();
        for (int i = 0; i < 100 && TMainFormProbe::Story(*form).Show().RepaintCount() == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return form->CurrentFile() ? form.get() : nullptr;
}

void Stroke(TMainForm& form, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&form, &press);
    QCoreApplication::sendEvent(&form, &release);
}

// Each key leads to the other page; the page it reached is then repainted
// alone, so both take turns on the same pages.
void KeyToNewPage(benchmark::State& state) {
    TMainForm* form = Form(state.range(0));
    if (!form) {
        state.SkipWithError("the story did not open");
        return;
    }
    TMainFormProbe::Story(*form).SetZoom(100);
    TPairedTimes times({"repaint", "key"});
    int changes = 0;
    for (auto _ : state) {
        const int marker = form->CurrentFile()->CurrentMarker();
        const double t0 = ThreadSeconds();
        Stroke(*form, Qt::Key_N, QStringLiteral("n"));
        const double t1 = ThreadSeconds();
        form->RepaintPage();
        const double t2 = ThreadSeconds();
        changes += form->CurrentFile()->CurrentMarker() != marker;
        times.Add(0, t2 - t1);
        times.Add(1, t1 - t0);
    }
    times.Report(state, false);
    if (changes != state.iterations())
        state.SkipWithError("not every key led to a new page");
}

// At 400 %, scrolled to the middle of the page, the page repainted.
void Repaint400(benchmark::State& state) {
    TMainForm* form = Form(state.range(0));
    if (!form) {
        state.SkipWithError("the story did not open");
        return;
    }
    TMainFormProbe::Story(*form).SetZoom(400);
    QScrollBar* bar = form->ScrollBox1->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    TPairedTimes times({"frame", "repaint_400"});
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        form->RepaintPage();
        const double t1 = ThreadSeconds();
        times.Add(0, Frame);
        times.Add(1, t1 - t0);
    }
    times.Report(state, false);
    if (bar->value() == 0)
        state.SkipWithError("the view did not scroll into the page");
    TMainFormProbe::Story(*form).SetZoom(100);
}

} // namespace

int main(int argc, char** argv) {
    PrepareHeadlessRun();
    TViewerApplication app(argc, argv);
    for (const long long bytes : {100'000LL, 1'000'000LL}) {
        benchmark::RegisterBenchmark("long/key", KeyToNewPage)
            ->Arg(bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("long/zoom", Repaint400)
            ->Arg(bytes)
            ->Unit(benchmark::kMillisecond);
    }
    const int result =
        RunBenchmarks(argc, argv,
                      {{"key to a new page of 100 KB (vs RepaintPage alone on it)",
                        "long/key/100000:repaint", "long/key/100000:key", 1.1},
                       {"key to a new page of 1 MB (vs RepaintPage alone on it)",
                        "long/key/1000000:repaint", "long/key/1000000:key", 1.1},
                       {"repaint at 400 %, page of 100 KB, vs one 60 Hz frame (16.7 ms)",
                        "long/zoom/100000:frame", "long/zoom/100000:repaint_400", 1.0},
                       {"repaint at 400 %, page of 1 MB, vs one 60 Hz frame (16.7 ms)",
                        "long/zoom/1000000:frame", "long/zoom/1000000:repaint_400", 1.0}});
    GForms.clear();
    return result;
}
