/*
 * Parses the command line into options, hands control to the window, the language server or a
 * headless command, and makes the outcome the exit status of the process. The status of the run
 * passes through CloseStdout last, so standard output must stay usable until Run returns.
 */
#include "app/CommandLine.h"
#include "app/HeadlessOutput.h"
#include "app/StdoutWrite.h"
#include "lsp/LanguageServer.h"
#include "ui/Viewer.h"

#include <cstdio>

namespace {

int PrintMessage(const std::string& text) {
    try {
        WriteOutput(stdout, text);
        // Flushing inside the try matters: buffered text may meet its write error only here.
        FlushOutput(stdout);
        return 0;
    } catch (const EOutputError& e) {
        std::fprintf(stderr, "qkn-viewer: %s: %s\n", e.File().c_str(), e.what());
        return 1;
    }
}

int Run(int& argc, char** argv, const TOptions& options) {
    std::fputs(options.Notice.c_str(), stderr);
    switch (options.Mode) {
    case TRunMode::Window:
        return RunViewerWindow(argc, argv, options.Files, options.PlatformNamed,
                               options.FormatVersion);
    case TRunMode::Lsp:
        return RunLanguageServer({options.FormatVersion});
    case TRunMode::Help:
    case TRunMode::Version:
        return PrintMessage(options.Message);
    case TRunMode::UsageError:
        std::fputs(options.Message.c_str(), stderr);
        // Status 2 sets a bad command line apart from the 1 of a failed message.
        return 2;
    default:
        return RunHeadless(options, argc, argv);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Decide what to do before any GUI object exists: the headless modes must
    // run where no display is.
    const TOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return CloseStdout(Run(argc, argv, options));
}
