// The canvas fuzzer: stories drawn on the real Qt page canvas (offscreen),
// so that text shaping, font resolution and picture drawing are reached, not
// only the recording canvas of the other targets. Its first byte lets a small
// input stand for a large story, large enough to reach the costs of long
// lines and many fonts; every input must finish within a CPU time budget.
#include "FuzzTargets.h"
#include "qt/BitmapCanvas.h"

#include "document/QKNFile.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The largest story an input may stand for, and the page bitmap's limits:
// the bitmap is the canvas's own, but a fuzzer gains nothing from filling
// 128 MB at every page.
constexpr std::size_t MaxStory = 4u << 20;
constexpr int MaxPageSide = 2048;
constexpr int MaxPages = 8;
// CPU seconds per input, generous for the sanitizers; a story that takes
// longer is a finding, as it would freeze the window.
constexpr double BudgetSeconds = 3.0;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_canvas";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The input after its first byte, with the text between the first two DEL
// characters (0x7F) repeated 2^(first byte mod 16) times, within MaxStory.
std::string Expand(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t open = text.find('\x7F');
    const std::size_t close = open == std::string::npos ? open : text.find('\x7F', open + 1);
    if (close == std::string::npos)
        return text;
    const std::string piece = text.substr(open + 1, close - open - 1);
    std::size_t times = std::size_t{1} << (data[0] % 16);
    if (!piece.empty())
        times = std::min(times, MaxStory / piece.size());
    std::string story = text.substr(0, open);
    story.reserve(story.size() + piece.size() * times + text.size() - close);
    for (std::size_t i = 0; i < times; ++i)
        story += piece;
    return story + text.substr(close + 1);
}

// Image lines resolve against the working folder: an empty one, so that no
// name reaches the files of whoever runs the fuzzer.
class TScratchWorkingFolder {
public:
    TScratchWorkingFolder() : FOld(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qkn-fuzz-canvas-XXXXXX").string();
        if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0)
            std::abort();
        FPath = pattern;
    }
    ~TScratchWorkingFolder() {
        (void)::chdir(FOld.c_str());
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TScratchWorkingFolder(const TScratchWorkingFolder&) = delete;
    TScratchWorkingFolder& operator=(const TScratchWorkingFolder&) = delete;

private:
    std::filesystem::path FOld;
    std::string FPath;
};

void DrawPages(TQKNFile& doc, TBitmapCanvas& canvas) {
    const int pages = std::min(doc.MarkerCount(), MaxPages);
    for (int i = 0; i < std::max(pages, 1); ++i) {
        try {
            if (pages > 0)
                doc.GotoMarker(doc.MarkerName(i));
            canvas.SetSize(std::min(doc.PageWidth(), MaxPageSide),
                           std::min(doc.PageHeight(), MaxPageSide));
            canvas.Brush.SetColor(clBlack);
            canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
            doc.DrawPage();
        } catch (const Exception&) {
        }
    }
}

} // namespace

int FuzzCanvas(const std::uint8_t* data, std::size_t size) {
    EnsureGuiApplication();
    const double start = CpuSeconds();
    const TScratchWorkingFolder folder;
    const std::string story = Expand(data, size);
    for (int version : {2, 4}) {
        TBitmapCanvas canvas;
        std::unique_ptr<TQKNFile> doc;
        try {
            doc = CreateQKNFile(version, &canvas, TLines::FromBytes(story));
        } catch (const Exception&) {
            continue;
        }
        DrawPages(*doc, canvas);
    }
    if (CpuSeconds() - start > BudgetSeconds) {
        std::fprintf(stderr, "fuzz invariant broken: over %.1f s of CPU for one input\n",
                     BudgetSeconds);
        std::abort();
    }
    return 0;
}
