// The author tools against the load they start with: --check, --graph and
// --dump of the story of 100,000 pages, each taking turns with a plain load
// of the same story, in CPU time of the thread.
#include "BenchSupport.h"

#include "app/CheckStory.h"
#include "app/Dump.h"
#include "app/Graph.h"
#include "document/QKNFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

const char* const Story = "story-100k-pages.qkn";

// A tool's output goes where the tools' scripts often send it.
class TNullFile {
public:
    TNullFile() : FFile(std::fopen("/dev/null", "w")) {}
    ~TNullFile() {
        if (FFile)
            std::fclose(FFile);
    }
    TNullFile(const TNullFile&) = delete;
    TNullFile& operator=(const TNullFile&) = delete;
    std::FILE* Get() const { return FFile; }

private:
    std::FILE* FFile;
};

double Timed(const std::function<void()>& work) {
    const double t0 = ThreadSeconds();
    work();
    return ThreadSeconds() - t0;
}

void Tools(benchmark::State& state, const std::string& file) {
    TPairedTimes times({"load", "check", "graph", "dump"});
    const TNullFile out;
    for (auto _ : state) {
        times.Add(0, Timed([&] { benchmark::DoNotOptimize(CreateQKNFile(4, nullptr, file)); }));
        times.Add(1, Timed([&] { benchmark::DoNotOptimize(CheckStoryFile(file, 4).size()); }));
        times.Add(2, Timed([&] { WriteGraph(*CreateQKNFile(4, nullptr, file), out.Get()); }));
        times.Add(3, Timed([&] { WriteDump(*CreateQKNFile(4, nullptr, file), out.Get()); }));
    }
    times.Report(state, false);
}

} // namespace

int main(int argc, char** argv) {
    const std::string file = StoryPath(Story);
    if (StoryFileExists(file))
        benchmark::RegisterBenchmark("tools/100k", Tools, file)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return RunBenchmarks(
        argc, argv,
        {{"--check against the load, 100,000 pages", "tools/100k:load", "tools/100k:check", 2},
         {"--graph against the load", "tools/100k:load", "tools/100k:graph", 2},
         {"--dump against the load", "tools/100k:load", "tools/100k:dump", 2}});
}
