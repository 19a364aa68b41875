// The window, offscreen, on long pages (about 100 KB and 1 MB of text): a
// key to a page of another height, one never shown before or one shown
// before, beside repainting that page alone, and the repaint of such a page
// at 400 % beside one 60 Hz frame.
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

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// A frame at 60 Hz.
constexpr double Frame = 1.0 / 60;

std::unique_ptr<QTemporaryDir> GDir;
// One window per page size and story length, kept until the application goes.
std::map<std::pair<long long, int>, std::unique_ptr<TMainForm>> GForms;
// The pages each window has shown.
std::map<const TMainForm*, std::set<int>> GSeen;

// Keys per repetition of the walk to unseen pages, and repetitions the
// story has room for before the walk would come back to its first page.
int UnseenKeys(long long bytes) {
    return bytes >= 1'000'000 ? 6 : 16;
}
constexpr int UnseenRepetitions = 5;
int UnseenPages(long long bytes) {
    return UnseenKeys(bytes) * UnseenRepetitions + 1;
}

// Spread over the repetitions, beside their median.
void AddSpread(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics(
        "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// The most lines a page can hold and stay within about `bytes` of text
// (pages of the same shape differ by a fraction of a percent), so that the
// pages of 1 MB stay within the page's budget for text.
int LinesFor(long long bytes) {
    const auto size = [](int lines) {
        return static_cast<long long>(TStoryGenerator({2, lines, 1}).Page(0).size());
    };
    int low = 4;
    int high = 8;
    while (size(high) <= bytes)
        high *= 2;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (size(middle) <= bytes ? low : high) = middle;
    }
    return low;
}

// `pages` pages in a row, each leading to the next with the Walk on key:
// the even ones of about `bytes`, the odd ones an eighth shorter, so that
// each key changes the page's height. Every page has text of its own.
std::string WriteStory(long long bytes, int pages) {
    if (!GDir)
        GDir = std::make_unique<QTemporaryDir>();
    const int lines = LinesFor(bytes);
    const TStoryGenerator even({pages, lines, 1});
    const TStoryGenerator odd({pages, lines - lines / 8, 1});
    const QString name = QStringLiteral("long-%1-%2.qkn").arg(bytes).arg(pages);
    const std::string path = GDir->filePath(name).toStdString();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool written = out && std::fputs(even.Header().c_str(), out) >= 0;
    for (int i = 0; written && i < pages; ++i) {
        const std::string page = (i % 2 == 0 ? even : odd).Page(i);
        written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    }
    written = written && std::fputs(even.Footer().c_str(), out) >= 0;
    if (out)
        std::fclose(out);
    return written ? path : std::string();
}

// The window on a story of `pages` pages of about `bytes`, made once.
TMainForm* Form(long long bytes, int pages) {
    std::unique_ptr<TMainForm>& form = GForms[{bytes, pages}];
    if (!form) {
        const std::string path = WriteStory(bytes, pages);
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

// Keys on with Walk on, each beside `RepaintPage` alone on the page it
// reached, taking turns. With `fresh` every page the walk reaches must be
// one it has not shown before.
void Walk(benchmark::State& state, TMainForm& form, bool fresh) {
    TMainFormProbe::Story(form).SetZoom(100);
    std::set<int>& seen = GSeen[&form];
    seen.insert(form.CurrentFile()->CurrentMarker());
    TPairedTimes times({"repaint", "key"});
    int changes = 0;
    bool again = false;
    for (auto _ : state) {
        const int marker = form.CurrentFile()->CurrentMarker();
        const double t0 = ThreadSeconds();
        Stroke(form, Qt::Key_N, QStringLiteral("n"));
        const double t1 = ThreadSeconds();
        form.RepaintPage();
        const double t2 = ThreadSeconds();
        const int reached = form.CurrentFile()->CurrentMarker();
        changes += reached != marker;
        again = again || !seen.insert(reached).second;
        times.Add(0, t2 - t1);
        times.Add(1, t1 - t0);
    }
    times.Report(state, false);
    if (changes != state.iterations())
        state.SkipWithError("not every key led to a new page");
    else if (fresh && again)
        state.SkipWithError("the walk came back to a page it had shown");
}

// Two pages that lead to each other: after the first key both pages are
// ones the window has shown, so this measures a page read again.
void KeyToPageSeen(benchmark::State& state) {
    if (TMainForm* form = Form(state.range(0), 2))
        Walk(state, *form, false);
    else
        state.SkipWithError("the story did not open");
}

// A long chain of pages: every key reaches a page never shown before.
void KeyToPageUnseen(benchmark::State& state) {
    if (TMainForm* form = Form(state.range(0), UnseenPages(state.range(0))))
        Walk(state, *form, true);
    else
        state.SkipWithError("the story did not open");
}

// At 400 %, scrolled to the middle of the page, the page repainted.
void Repaint400(benchmark::State& state) {
    TMainForm* form = Form(state.range(0), 2);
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
        AddSpread(benchmark::RegisterBenchmark("long/key_unseen", KeyToPageUnseen)
                      ->Arg(bytes)
                      ->Iterations(UnseenKeys(bytes))
                      ->Unit(benchmark::kMillisecond));
        AddSpread(benchmark::RegisterBenchmark("long/key_seen", KeyToPageSeen)
                      ->Arg(bytes)
                      ->Unit(benchmark::kMillisecond));
        benchmark::RegisterBenchmark("long/zoom", Repaint400)
            ->Arg(bytes)
            ->Unit(benchmark::kMillisecond);
    }
    const int result =
        RunBenchmarks(argc, argv,
                      {{"key to a page never shown, 100 KB (vs RepaintPage alone on it)",
                        "long/key_unseen/100000/iterations:16:repaint",
                        "long/key_unseen/100000/iterations:16:key", 1.1},
                       {"key to a page never shown, 1 MB (vs RepaintPage alone on it)",
                        "long/key_unseen/1000000/iterations:6:repaint",
                        "long/key_unseen/1000000/iterations:6:key", 1.1},
                       {"key to a page shown before, 100 KB (vs RepaintPage alone on it)",
                        "long/key_seen/100000:repaint", "long/key_seen/100000:key", 1.1},
                       {"key to a page shown before, 1 MB (vs RepaintPage alone on it)",
                        "long/key_seen/1000000:repaint", "long/key_seen/1000000:key", 1.1},
                       {"repaint at 400 %, page of 100 KB, vs one 60 Hz frame (16.7 ms)",
                        "long/zoom/100000:frame", "long/zoom/100000:repaint_400", 1.0},
                       {"repaint at 400 %, page of 1 MB, vs one 60 Hz frame (16.7 ms)",
                        "long/zoom/1000000:frame", "long/zoom/1000000:repaint_400", 1.0}});
    GForms.clear();
    return result;
}
