#pragma once
// The command line: the window's one story argument and the headless modes
// that authors script against. Parsed before any GUI object exists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file name --check reads from standard input.
inline constexpr char StdinFile[] = "-";

enum class TRunMode {
    Window,
    Dump,
    Render,
    Check,
    Graph,
    ExportWeb,
    Lsp,
    Help,
    Version,
    UsageError
};

struct TOptions {
    TRunMode Mode = TRunMode::Window;
    int FormatVersion = 4;
    std::vector<std::uint16_t> Keys;
    std::string Page;
    bool HasPage = false;
    int Width = 684;
    int Height = 422;
    std::string Output;
    std::vector<std::string> Files; // native paths
    // --stdin-name: how the story read from standard input is named, and
    // where its pictures and linked stories are found.
    std::optional<std::string> StdinName;
    std::string Message;        // help, version or usage text
    std::string Notice;         // said on stderr before the run
    bool PlatformNamed = false; // Qt's -platform option was given
};

TOptions ParseCommandLine(const std::vector<std::string>& args);

// A key for --keys: one letter or digit as its key (letters upper-cased, digits
// of the main keyboard), or a virtual-key code in decimal or 0x hex.
bool ParseKeyName(const std::string& text, std::uint16_t& key);

// Runs a headless mode; returns the exit code.
int RunHeadless(const TOptions& options, int& argc, char** argv);
