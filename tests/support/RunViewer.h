#pragma once
// Runs the qkn-viewer executable as a user's script would and captures what it
// prints.

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TRunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// How the program is started. The headless modes must not need a display, so
// it runs without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unless Env
// sets them (a value) or clears more (no value).
struct TRunSetup {
    using TEnv = std::vector<std::pair<std::string, std::optional<std::string>>>;
    TEnv Env;
    std::string StdoutPath;        // standard output goes there instead of Out
    std::string StdinPath;         // standard input comes from there; else it is empty
    unsigned KillAfterSeconds = 0; // SIGALRM ends a window left running: exit 142
};

TRunResult RunViewer(const std::vector<std::string>& args, const TRunSetup& setup = {});
