// The window, offscreen: a key release to the repainted page on a story of
// 100,000 pages beside repainting that page alone, and the time from start
// to the first painted page beside a minimal Qt Widgets window.
#include "BenchSupport.h"
#include "StartTiming.h"
#include "StoryGenerator.h"

#include "MainFormProbe.h"
#include "ui/Dialogs.h"
#include "ui/ErrorGuard.h"
#include "ui/MainForm.h"
#include "ui/NavForm.h"

#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int MiddlePage = 50000;

// The window with the story of 100,000 pages, shown once and kept until the
// application goes.
std::unique_ptr<TMainForm> GForm;

TMainForm& Form() {
    if (!GForm) {
        GForm = std::make_unique<TMainForm>(
            std::vector<std::string>{StoryPath("story-100k-pages.qkn")});
        GForm->show();
        // The first resize draws the page.
        for (int i = 0; i < 100 && TMainFormProbe::Story(*GForm).Show().RepaintCount() == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        GForm->CurrentFile()->GotoMarker(TStoryGenerator::PageName(MiddlePage));
        GForm->FitImageToPage();
        GForm->RepaintPage();
        QCoreApplication::processEvents();
    }
    return *GForm;
}

// A real key stroke through the application's event filter: the window acts
// on the release of a key it saw pressed.
void Stroke(TMainForm& form, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&form, &press);
    QCoreApplication::sendEvent(&form, &release);
}

// The Look choice, fourth of its block, leads back to the same page: the
// key release, RepaintPage alone and FitImageToPage with RepaintPage take
// turns on that page.
void KeyRelease(benchmark::State& state) {
    TMainForm& form = Form();
    const int marker = form.CurrentFile()->CurrentMarker();
    const int repaints = TMainFormProbe::Story(form).Show().RepaintCount();
    TPairedTimes times({"repaint", "fit_repaint", "key_release"});
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        form.RepaintPage();
        const double t1 = ThreadSeconds();
        form.FitImageToPage();
        form.RepaintPage();
        const double t2 = ThreadSeconds();
        Stroke(form, Qt::Key_L, QStringLiteral("l"));
        const double t3 = ThreadSeconds();
        times.Add(0, t1 - t0);
        times.Add(1, t2 - t1);
        times.Add(2, t3 - t2);
    }
    times.Report(state, false);
    if (form.CurrentFile()->CurrentMarker() != marker)
        state.SkipWithError("the key left the page");
    if (TMainFormProbe::Story(form).Show().RepaintCount() - repaints != 3 * state.iterations())
        state.SkipWithError("not every key release repainted the page");
}

// Walks on to the next page with every release: the page changes each time.
void KeyReleaseWalking(benchmark::State& state) {
    TMainForm& form = Form();
    const int marker = form.CurrentFile()->CurrentMarker();
    for (auto _ : state)
        Stroke(form, Qt::Key_N, QStringLiteral("n"));
    if (form.CurrentFile()->CurrentMarker() == marker)
        state.SkipWithError("the key did not leave the page");
    form.CurrentFile()->GotoMarker(TStoryGenerator::PageName(MiddlePage));
}

// The three programs take turns, each started anew every iteration.
void StartTime(benchmark::State& state) {
    const std::string viewer = QKN_START_VIEWER;
    const std::string reference = QKN_START_REFERENCE;
    const struct {
        const std::string& Program;
        std::vector<std::string> Args;
    } runs[] = {{reference, {}}, {reference, {"--text"}}, {viewer, {QKN_EXAMPLE_STORY}}};
    TPairedTimes times({"reference", "reference_text", "viewer"});
    for (auto _ : state) {
        double total = 0;
        for (std::size_t i = 0; i < std::size(runs); ++i) {
            const double seconds = SecondsToFirstPaint(runs[i].Program, runs[i].Args);
            if (seconds < 0) {
                state.SkipWithError(("cannot run " + runs[i].Program).c_str());
                return;
            }
            times.Add(i, seconds);
            total += seconds;
        }
        state.SetIterationTime(total);
    }
    times.Report(state, true);
}

// The navigator filled with a million marker names and shown, until its list
// has laid out and painted. Goal: under 0.5 s.
void NavigatorFill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    names.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(TStoryGenerator::PageName(i));
    TNavForm nav;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> copy = names;
        nav.SetItems({});
        state.ResumeTiming();
        nav.SetItems(std::move(copy));
        nav.show();
        nav.ListBox1->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        nav.hide();
        state.ResumeTiming();
    }
    if (nav.Count() != count)
        state.SkipWithError("not every name was listed");
}

// Shows the navigator until it has painted, then cancels it.
class TCancelNavigator : public TDialogs {
public:
    int ShowModal(QDialog& dialog) override {
        dialog.show();
        static_cast<TNavForm&>(dialog).ListBox1->repaint();
        QCoreApplication::processEvents();
        dialog.hide();
        return mrCancel;
    }
};

// Goto on a story of a million markers: the names taken from the story, the
// navigator filled and shown, the page redrawn after Abbruch.
void NavigatorGoto(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("markers.qkn"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        std::string story = "QKN V4,0\r\n<BODY>\r\n";
        for (int i = 0; i < count; ++i)
            story += "$$" + TStoryGenerator::PageName(i) + "\r\n";
        story += "<END>\r\n";
        file.write(story.data(), qint64(story.size()));
    }
    TMainForm form({QFile::encodeName(path).toStdString()});
    TCancelNavigator dialogs;
    SetDialogs(&dialogs);
    for (auto _ : state)
        form.Goto1Click();
    SetDialogs(nullptr);
    if (form.NavForm().Count() != count)
        state.SkipWithError("not every marker was listed");
}

void RegisterAll() {
    benchmark::RegisterBenchmark("navigator/goto", NavigatorGoto)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("navigator/fill", NavigatorFill)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (StoryFileExists(StoryPath("story-100k-pages.qkn"))) {
        benchmark::RegisterBenchmark("key/100k", KeyRelease)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("key/walking/100k", KeyReleaseWalking)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("start/example", StartTime)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(10);
}

} // namespace

int main(int argc, char** argv) {
    PrepareHeadlessRun();
    TViewerApplication app(argc, argv);
    RegisterAll();
    const int result = RunBenchmarks(
        argc, argv,
        {{"key release to repainted page, 100,000 pages (vs RepaintPage alone)", "key/100k:repaint",
          "key/100k:key_release", 1.05},
         {"key release to repainted page, 100,000 pages (vs FitImageToPage + RepaintPage)",
          "key/100k:fit_repaint", "key/100k:key_release", 1.05},
         {"start to first painted page, example story", "start/example:reference",
          "start/example:viewer", 1.2},
         {"start to first painted page (vs a window that also shows a line of text)",
          "start/example:reference_text", "start/example:viewer", 1.2}});
    GForm.reset();
    return result;
}
