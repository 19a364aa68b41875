// Every input a fuzzer ever failed on, replayed through the same target
// function, so that a fixed fault stays fixed. Each folder under
// fuzz/regressions is named after its target.

#include "FuzzTargets.h"
#include "StoryText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Inputs(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressions, EveryFolderNamesATarget) {
    for (const auto& entry : fs::directory_iterator(QKN_FUZZ_REGRESSIONS_DIR)) {
        // The language server's inputs are replayed by the server's own
        // suite, which links the server.
        if (entry.is_directory() && entry.path().filename() != "lsp") {
            EXPECT_NE(FindFuzzTarget(entry.path().filename().c_str()), nullptr) << entry.path();
        }
    }
}

TEST(FuzzRegressions, KeptInputsRunClean) {
    for (const auto& entry : fs::directory_iterator(QKN_FUZZ_REGRESSIONS_DIR)) {
        if (!entry.is_directory())
            continue;
        const TFuzzTarget target = FindFuzzTarget(entry.path().filename().c_str());
        if (!target)
            continue;
        for (const fs::path& file : Inputs(entry.path())) {
            SCOPED_TRACE(file.string());
            const std::string bytes = ReadFile(file);
            EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }
}

// The seed stories go through every target too: they are what the fuzzers
// start from, so they must run clean themselves.
TEST(FuzzRegressions, ExampleStoriesRunClean) {
    for (const auto& file : Inputs(QKN_EXAMPLES_DIR)) {
        if (file.extension() != ".qkn")
            continue;
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadFile(file);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        for (const char* name : {"parse", "draw", "keys"})
            EXPECT_EQ(FindFuzzTarget(name)(data, bytes.size()), 0) << name;
    }
}

} // namespace
