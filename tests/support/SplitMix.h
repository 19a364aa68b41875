#pragma once
// splitmix64: tiny, fast and the same everywhere, unlike the distributions of
// <random>, whose output the standard leaves to each library. Generated
// stories (the benchmarks', the random comparisons') come out the same bytes
// on every machine.

#include <cstdint>

class TSplitMix {
public:
    explicit TSplitMix(std::uint64_t seed) : FState(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t FState;
};
