// What a shell user meets: failed writes reported, Qt's standard options
// accepted, one help text that agrees with the manual page, and a plain word
// when the window cannot open.
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace {

const std::string Forest = std::string(QKN_EXAMPLES_DIR) + "/forest.qkn";
const std::string Garden = std::string(QKN_EXAMPLES_DIR) + "/garden.qkn";
const std::string ManPage = std::string(QKN_EXAMPLES_DIR) + "/../data/qkn-viewer.1";

// A story whose dump is far larger than any stdio buffer, so that the write
// fails in the middle of the output rather than at the final flush.
std::string LongStory() {
    std::string story = "QKN\r\n<BODY>\r\n$$Start\r\n";
    for (int i = 0; i < 20000; ++i)
        story += "A line of narration that is long enough to fill the buffers.\r\n";
    return story + "<END>\r\n";
}

// A window left running is ended by SIGALRM after this long; a window that
// refuses its arguments exits long before.
constexpr unsigned WindowSeconds = 2;
constexpr int KilledByAlarm = 128 + 14;

// What a window started without a desktop needs: no settings file, no speech
// server, a runtime folder of its own.
TRunSetup WindowSetup(const std::string& runtimeDir) {
    TRunSetup setup;
    setup.Env = {{"QKN_VIEWER_NO_SETTINGS", "1"},
                 {"QKN_VIEWER_NO_SPEECH", "1"},
                 {"XDG_RUNTIME_DIR", runtimeDir}};
    setup.KillAfterSeconds = WindowSeconds;
    return setup;
}

// An X display number nobody serves here.
std::string UnservedDisplay() {
    for (int n = 917;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return ":" + std::to_string(n);
}

// The entries of one section of the manual page: the word after each ".TP"
// line's ".B".
std::vector<std::string> ManEntries(const std::string& section) {
    std::istringstream page(ReadFile(ManPage));
    std::vector<std::string> entries;
    bool inside = false;
    bool afterTp = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH ", 0) == 0)
            inside = line == ".SH " + section;
        else if (inside && afterTp && line.rfind(".B ", 0) == 0)
            entries.push_back(line.substr(3));
        afterTp = line == ".TP";
    }
    return entries;
}

} // namespace

TEST(ShellManners, AFailedWriteToStandardOutputFailsTheRun) {
    TTempDir dir;
    const std::string longStory = dir.Write("long.qkn", LongStory());
    const std::vector<std::vector<std::string>> cases = {
        {"--check", Forest}, {"--dump", Forest},    {"--graph", Forest},         {"--help"},
        {"--version"},       {"--dump", longStory}, {"--check", Forest, Garden},
    };
    TRunSetup full;
    full.StdoutPath = "/dev/full";
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const TRunResult r = RunViewer(args, full);
        EXPECT_EQ(r.ExitCode, 1);
        // Said once, even when the close fails again after the report.
        EXPECT_EQ(r.Err, "qkn-viewer: standard output: No space left on device\n");
    }
}

TEST(ShellManners, QtsStandardOptionsPassInEveryMode) {
    const TRunResult plain = RunViewer({"--check", Forest});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    const std::vector<std::vector<std::string>> qtOptions = {
        {"-platform", "offscreen"},
        {"--platform", "offscreen"},
        {"-platform=offscreen"},
        {"-style", "fusion"},
        {"-style=fusion"},
        {"-geometry", "300x200+10+10"},
        {"-reverse"},
        {"-qwindowtitle", "Stories"},
        {"-widgetcount"},
    };
    for (const auto& qt : qtOptions) {
        SCOPED_TRACE(qt[0]);
        std::vector<std::string> args = qt;
        args.insert(args.begin(), "--check");
        args.push_back(Forest);
        const TRunResult r = RunViewer(args);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Out, plain.Out);
    }
    // Given to the window, not to the render: it still draws offscreen.
    TTempDir dir;
    const TRunResult render =
        RunViewer({"--render", "-platform", "xcb", "-o", dir.Path() + "/p.png", Forest});
    EXPECT_EQ(render.ExitCode, 0) << render.Err;
}

TEST(ShellManners, OptionsThatAreNotQtsAreStillRefused) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"-platfrom", "offscreen", Forest}, 2, "qkn-viewer: Unknown options: p, l, a, t, f"},
        {{"--reverse-it", Forest}, 2, "qkn-viewer: Unknown option 'reverse-it'"},
        {{"-reverse=1", Forest}, 2, "qkn-viewer: Unknown options:"},
        // After "--" every argument is a file name.
        {{"--check", "--", "-reverse"}, 1, "-reverse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const TRunResult r = RunViewer(c.args);
        EXPECT_EQ(r.ExitCode, c.exitCode);
        EXPECT_NE((r.Out + r.Err).find(c.err), std::string::npos) << r.Out << r.Err;
    }
}

TEST(ShellManners, TheWindowTakesQtsOptionsAndOneStory) {
    TTempDir runtime;
    // Without DISPLAY: -platform alone chooses where the window goes.
    const TRunResult window = RunViewer({"-platform", "offscreen", "-style", "fusion", "-reverse",
                                         "-geometry", "300x200+0+0", Forest},
                                        WindowSetup(runtime.Path()));
    EXPECT_EQ(window.ExitCode, KilledByAlarm) << window.Err;
    EXPECT_EQ(window.Err.find("qkn-viewer:"), std::string::npos) << window.Err;

    // The System menu may start on another reader.
    const TRunResult v3 = RunViewer(
        {"-platform", "offscreen", "--format-version", "3", QKN_EXAMPLES_DIR "/cellar.qkn"},
        WindowSetup(runtime.Path()));
    EXPECT_EQ(v3.ExitCode, KilledByAlarm) << v3.Err;
    EXPECT_EQ(v3.Err.find("qkn-viewer:"), std::string::npos) << v3.Err;

    const TRunResult two = RunViewer({"-platform", "offscreen", Forest, Garden, "third.qkn"},
                                     WindowSetup(runtime.Path()));
    EXPECT_EQ(two.ExitCode, KilledByAlarm) << two.Err;
    EXPECT_NE(two.Err.find("qkn-viewer: the window opens one story at a time; ignored: " + Garden +
                           " third.qkn\n"),
              std::string::npos)
        << two.Err;
}

TEST(ShellManners, AWindowThatCannotOpenSaysWhyAndExits2) {
    const std::string display = UnservedDisplay();
    const struct {
        TRunSetup::TEnv env;
        std::string err;
    } cases[] = {
        {{},
         "qkn-viewer: cannot open the window: no display (DISPLAY is not set); --dump, "
         "--render, --check and --graph work without one\n"},
        {{{"DISPLAY", display}},
         "qkn-viewer: cannot open the window: no display (no X server answers at DISPLAY=" +
             display + "); --dump, --render, --check and --graph work without one\n"},
        // What a missing platform plugin looks like.
        {{{"QT_QPA_PLATFORM", "nosuchplatform"}},
         "qkn-viewer: cannot open the window: Could not find the Qt platform plugin "
         "\"nosuchplatform\" in \"\"; --dump, --render, --check and --graph work without one\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        TTempDir runtime;
        TRunSetup setup = WindowSetup(runtime.Path());
        setup.Env.insert(setup.Env.end(), c.env.begin(), c.env.end());
        const TRunResult r = RunViewer({Forest}, setup);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_EQ(r.Err, c.err);
    }
}

// One usage block, and the exit codes and variables the manual page lists.
TEST(ShellManners, HelpAgreesWithTheManualPage) {
    const TRunResult r = RunViewer({"--help"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out.find("Usage:"), 0u) << r.Out;
    EXPECT_EQ(r.Out.find("Usage:", 1), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.find("[options] FILE"), std::string::npos) << r.Out;

    const std::vector<std::string> codes = ManEntries("EXIT STATUS");
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "1", "2"}));
    const std::size_t exitStatus = r.Out.find("\nExit status:\n");
    ASSERT_NE(exitStatus, std::string::npos) << r.Out;
    for (const std::string& code : codes)
        EXPECT_NE(r.Out.find("\n  " + code + "  ", exitStatus), std::string::npos) << code;

    const std::vector<std::string> variables = ManEntries("ENVIRONMENT");
    EXPECT_FALSE(variables.empty());
    const std::size_t environment = r.Out.find("\nEnvironment:\n");
    ASSERT_NE(environment, std::string::npos) << r.Out;
    for (const std::string& variable : variables)
        EXPECT_TRUE(std::regex_search(r.Out.substr(environment),
                                      std::regex("\n  " + variable + " +When 1, ")))
            << variable;
}
