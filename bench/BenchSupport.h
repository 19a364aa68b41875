#pragma once
// What every benchmark binary shares: where the generated stories are, a CPU
// clock for paired measurements, and a main that runs Google Benchmark and
// then sets each result beside its reference.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// One line of the summary: ours against its reference, with the goal for the
// ratio ours / reference. Each side names a benchmark ("load/ours/1MB"),
// whose time per iteration counts, or a counter of one ("draw/again:ours").
struct TRatio {
    std::string Label;
    std::string Reference;
    std::string Ours;
    double Goal = 0;
};

// The folder of the generated stories: $QKN_BENCH_STORIES, else the build's.
std::string StoriesDir();
std::string StoryPath(const std::string& name);
bool StoryFileExists(const std::string& path);

// Before the application object: offscreen unless a platform is chosen, and
// the reader's settings neither read nor written.
void PrepareHeadlessRun();

// CPU time of the calling thread, in seconds.
double ThreadSeconds();

// Times several ways of doing the same work inside one benchmark, taking
// turns in every iteration, so that whatever else the machine does weighs
// on all of them alike. Each way becomes a counter: seconds per iteration.
class TPairedTimes {
public:
    explicit TPairedTimes(std::vector<std::string> names);
    // Adds seconds to way `index`.
    void Add(std::size_t index, double seconds) { FSums[index] += seconds; }
    // Publishes the counters; `wall` marks wall-clock times.
    void Report(benchmark::State& state, bool wall) const;

private:
    std::vector<std::string> FNames;
    std::vector<double> FSums;
};

// Runs the benchmarks the command line selects, then prints the ratios as a
// Markdown table (lines starting with "|"). Returns the process exit code.
int RunBenchmarks(int argc, char** argv, const std::vector<TRatio>& ratios);
