// A page of 200 image lines that all name one small file of a big run-length
// picture (2048 x 2048 pixels in a few kilobytes): how long drawing the page
// and sizing its bitmap take, as the window does at every key and resize.
// The page's budget of picture pixels bounds both;
// QKN_BENCH_NO_PICTURE_BUDGET=1 lifts it, for comparison.
#include "BenchSupport.h"
#include "BmpFile.h"
#include "qt/BitmapCanvas.h"

#include "document/QKNFile.h"
#include "platform/Graphics.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr int Side = 2048;
constexpr int ImageLines = 200;

using drawtest::RleBmp;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The story and its picture in a fresh folder, removed at exit.
class TPictureStory {
public:
    TPictureStory() {
        std::string dir = (std::filesystem::temp_directory_path() / "qkn-bench-XXXXXX").string();
        if (!mkdtemp(dir.data()))
            std::abort();
        FDir = dir;
        WriteFile(FDir / "big.bmp", RleBmp(Side, Side));
        std::string story = "QKN V4,0\r\n<BODY>\r\n$$Start\r\nA wall of pictures.\r\n";
        for (int i = 0; i < ImageLines; ++i)
            story += "\xA7IMAGE <big.bmp> [" + std::to_string(i % 20 * 30) + "/" +
                     std::to_string(i / 20 * 30) + "]\r\n";
        story += "The end.\r\n<END>\r\n";
        WriteFile(FDir / "wall.qkn", story);
        std::printf("story: %lld bytes, picture file: %lld bytes\n",
                    static_cast<long long>(std::filesystem::file_size(FDir / "wall.qkn")),
                    static_cast<long long>(std::filesystem::file_size(FDir / "big.bmp")));
    }
    ~TPictureStory() {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    std::string Story() const { return (FDir / "wall.qkn").string(); }

private:
    std::filesystem::path FDir;
};

const TPictureStory& Story() {
    static TPictureStory story;
    return story;
}

// The window's work for the page: size the bitmap, then draw; a drawing that
// stops at the budget ends with its error, as it would in the window.
void DrawWall(benchmark::State& state) {
    TBitmapCanvas canvas(800, 600);
    auto doc = CreateQKNFile(4, &canvas, Story().Story());
    // For comparison: every picture of the page, as before the budget.
    if (qEnvironmentVariableIsSet("QKN_BENCH_NO_PICTURE_BUDGET"))
        doc->SetPicturePixelBudget(std::numeric_limits<long long>::max());
    TPairedTimes times({"extent", "draw"});
    int drawn = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        const TPageSize size = doc->PageExtent();
        const double t1 = ThreadSeconds();
        canvas.SetSize(size.Width, size.Height);
        try {
            doc->DrawPage();
        } catch (const EQKNFileError&) {
        }
        const double t2 = ThreadSeconds();
        times.Add(0, t1 - t0);
        times.Add(1, t2 - t1);
        drawn = static_cast<int>(doc->Layout().PicturePixels / (1024 * 1024));
    }
    times.Report(state, false);
    state.counters["Mpixels"] = drawn;
    benchmark::DoNotOptimize(canvas.Bits());
}

} // namespace

int main(int argc, char** argv) {
    PrepareHeadlessRun();
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("pictures/200_rle_lines", DrawWall)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return RunBenchmarks(argc, argv, {});
}
