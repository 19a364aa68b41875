#include "app/CommandLine.h"
#include "ui/Viewer.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Decide what to do before any GUI object exists: the headless modes must
    // run where no display is.
    const TOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.Mode) {
    case TRunMode::Window:
        return RunViewerWindow(argc, argv, options.Files);
    case TRunMode::Help:
    case TRunMode::Version:
        std::fputs(options.Message.c_str(), stdout);
        return 0;
    case TRunMode::UsageError:
        std::fputs(options.Message.c_str(), stderr);
        return 2;
    default:
        return RunHeadless(options, argc, argv);
    }
}
