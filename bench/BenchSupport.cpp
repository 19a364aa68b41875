/*
 * Runs the registered benchmarks and ends the output with a table that sets one result against
 * another. RunBenchmarks gives Google Benchmark a reporter that keeps the usual console output and
 * also stores times and counters by name; after the runs PrintRatios looks up both names of each
 * TRatio there. TPairedTimes feeds the same store from inside a benchmark: its sums become
 * counters, filed under "benchmark:counter". The other functions locate story files, read a CPU
 * clock and set up the environment.
 */
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sys/stat.h>

namespace {

// Remembers the time per iteration and the counters of every benchmark; the
// medians when the runs are repeated.
class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    struct TValue {
        double Seconds = 0;
        bool Wall = false;
    };

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            // CPU time, unless the benchmark measures wall time on purpose: on
            // a shared machine the wall time of a busy loop mostly tells how
            // busy the others are.
            const bool wall = !r.run_name.time_type.empty();
            // Both calls give the time per iteration in the run's own unit; dividing by the unit's
            // multiplier below makes it seconds, so 5 ms / 1e3 = 0.005.
            const double t = wall ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            // A benchmark run with several arguments is found by its name with
            // them ("long/zoom/100000"), the others by their name alone.
            for (const std::string& name : Names(r.run_name))
                Keep(name, median, {t / benchmark::GetTimeUnitMultiplier(r.time_unit), wall},
                     r.counters);
        }
    }
    // "long/key_unseen" with argument 100000 and 16 fixed iterations yields that bare name and
    // "long/key_unseen/100000/iterations:16". Runs that differ only in arguments share the bare
    // name, where a later value can replace an earlier one.
    static std::vector<std::string> Names(const benchmark::BenchmarkName& n) {
        std::string full = n.function_name;
        for (const std::string* part : {&n.args, &n.iterations})
            if (!part->empty())
                full += "/" + *part;
        if (full == n.function_name)
            return {full};
        return {n.function_name, full};
    }
    void Keep(const std::string& name, bool median, TValue value,
              const benchmark::UserCounters& counters) {
        // Once a name has a median, single runs no longer replace it; without one, the last run
        // stored wins.
        if (!median && FMedians.count(name))
            return;
        if (median)
            FMedians[name] = true;
        FValues[name] = value;
        // TPairedTimes::Report sets this counter, and it decides the clock label for all counters
        // of the run.
        auto counterWall = counters.find("wall");
        const bool countersWall = counterWall != counters.end() && counterWall->second > 0;
        for (const auto& [counter, v] : counters)
            FValues[name + ":" + counter] = {v, countersWall};
    }
    const TValue* Find(const std::string& name) const {
        auto it = FValues.find(name);
        return it == FValues.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, TValue> FValues;
    std::map<std::string, bool> FMedians;
};

std::string Duration(double seconds) {
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
    return text;
}

void PrintRatios(const TCollectingReporter& results, const std::vector<TRatio>& ratios) {
    bool header = false;
    for (const TRatio& r : ratios) {
        const auto* ref = results.Find(r.Reference);
        const auto* ours = results.Find(r.Ours);
        // A benchmark that the command line filtered out has no value, so its row is dropped; a
        // reference of zero would break the division.
        if (!ref || !ours || ref->Seconds <= 0)
            continue;
        if (!header) {
            std::printf("\n| comparison | clock | reference | ours | ratio | goal | met |\n");
            std::printf("|---|---|---|---|---|---|---|\n");
            header = true;
        }
        // Ours 3 ms against reference 2 ms gives 1.500x; the goal is a strict bound, so with a
        // goal of 1.5 that is a "NO".
        const double ratio = ours->Seconds / ref->Seconds;
        std::printf("| %s | %s | %s | %s | %.3fx | < %.2fx | %s |\n", r.Label.c_str(),
                    ours->Wall ? "wall" : "CPU", Duration(ref->Seconds).c_str(),
                    Duration(ours->Seconds).c_str(), ratio, r.Goal, ratio < r.Goal ? "yes" : "NO");
    }
    std::fflush(stdout);
}

} // namespace

std::string StoriesDir() {
    const char* env = std::getenv("QKN_BENCH_STORIES");
    // An empty variable counts as unset.
    return env && *env ? env : QKN_BENCH_STORIES_DIR;
}

std::string StoryPath(const std::string& name) {
    return StoriesDir() + "/" + name;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// FSums takes its size from FNames, which works because FNames is declared first in the class.
TPairedTimes::TPairedTimes(std::vector<std::string> names)
    : FNames(std::move(names)), FSums(FNames.size(), 0.0) {}

void TPairedTimes::Report(benchmark::State& state, bool wall) const {
    // kAvgIterations makes the library divide each sum by the iteration count: 0.5 s over 100
    // iterations is reported as 0.005.
    for (std::size_t i = 0; i < FNames.size(); ++i)
        state.counters[FNames[i]] =
            benchmark::Counter(FSums[i], benchmark::Counter::kAvgIterations);
    state.counters["wall"] = wall ? 1 : 0;
}

bool StoryFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RunBenchmarks(int argc, char** argv, const std::vector<TRatio>& ratios) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever remains is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatios(reporter, ratios);
    return 0;
}

void PrepareHeadlessRun() {
    // The last argument is the overwrite flag: 0 keeps a value already in the environment, 1
    // replaces it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QKN_VIEWER_NO_SETTINGS", "1", 1);
}
