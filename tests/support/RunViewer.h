#pragma once
// Runs the qkn-viewer executable as a user's script would and captures what it
// prints.

#include <string>
#include <vector>

struct TRunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

TRunResult RunViewer(const std::vector<std::string>& args);
