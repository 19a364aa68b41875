// Loading and parsing big stories beside the plain cost of reading the file
// and splitting it into lines; choosing by key on a story of 100,000 pages.
#include "BenchSupport.h"
#include "StoryGenerator.h"

#include "document/QKNFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const Sizes[] = {"1MB", "10MB", "100MB"};

std::string SizedStory(const std::string& size) {
    return StoryPath("story-" + size + ".qkn");
}

// The physical reference: the file read in one go, then split at its line
// breaks with memchr into one string per line, as a careful program without
// any format knowledge would do.
std::vector<std::string> ReadLines(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f)
        return {};
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::string data(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    data.resize(got);

    std::vector<std::string> lines;
    const char* p = data.data();
    const char* const end = p + data.size();
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        const char* stop = cr ? cr : end;
        lines.emplace_back(p, stop);
        if (!cr)
            break;
        p = cr + 1;
        if (p < end && *p == '\n')
            ++p;
    }
    return lines;
}

long long FileSize(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// Reading and splitting, then loading and parsing, in turns. Freeing what
// was loaded is left out of the time, for both.
void Load(benchmark::State& state, const std::string& file) {
    TPairedTimes times({"reference", "ours"});
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        auto lines = std::make_unique<std::vector<std::string>>(ReadLines(file));
        const double t1 = ThreadSeconds();
        std::unique_ptr<TQKNFile> doc = CreateQKNFile(4, nullptr, file);
        const double t2 = ThreadSeconds();
        benchmark::DoNotOptimize(lines->data());
        benchmark::DoNotOptimize(doc.get());
        state.PauseTiming();
        lines.reset();
        doc.reset();
        state.ResumeTiming();
        times.Add(0, t1 - t0);
        times.Add(1, t2 - t1);
    }
    times.Report(state, false);
    state.SetBytesProcessed(state.iterations() * FileSize(file));
}

// The document of 100,000 pages, loaded once for the key benchmarks.
TQKNFile& PagesStory() {
    static std::unique_ptr<TQKNFile> doc =
        CreateQKNFile(4, nullptr, StoryPath("story-100k-pages.qkn"));
    return *doc;
}

constexpr int MiddlePage = 50000;

// The Look choice is the fourth of its block and leads back to the same page:
// the whole scan and a marker lookup, every time on the same page.
void SelectByKey(benchmark::State& state, char key) {
    TQKNFile& doc = PagesStory();
    doc.GotoMarker(TStoryGenerator::PageName(MiddlePage));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SelectByKey(static_cast<std::uint16_t>(key)));
}

void GotoMarker(benchmark::State& state) {
    TQKNFile& doc = PagesStory();
    const std::string name = TStoryGenerator::PageName(MiddlePage);
    for (auto _ : state)
        doc.GotoMarker(name);
    benchmark::DoNotOptimize(doc.CurrentMarker());
}

void RegisterAll() {
    for (const char* size : Sizes) {
        const std::string file = SizedStory(size);
        if (StoryFileExists(file))
            benchmark::RegisterBenchmark((std::string("load/") + size).c_str(), Load, file)
                ->Unit(benchmark::kMillisecond);
    }
    if (StoryFileExists(StoryPath("story-100k-pages.qkn"))) {
        benchmark::RegisterBenchmark("key/select_look/100k", SelectByKey, TStoryGenerator::LookKey);
        benchmark::RegisterBenchmark("key/select_wait/100k", SelectByKey, TStoryGenerator::WaitKey);
        benchmark::RegisterBenchmark("key/goto_marker/100k", GotoMarker);
    }
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    std::vector<TRatio> ratios;
    for (const char* size : Sizes)
        ratios.push_back({std::string("load + parse, ") + size,
                          std::string("load/") + size + ":reference",
                          std::string("load/") + size + ":ours", 1.5});
    return RunBenchmarks(argc, argv, ratios);
}
