// The error guard and the start without a display.
#include "UiTestSupport.h"
#include "ui/Viewer.h"

#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>

// Checks the last line of defence for errors. An exception is turned into display text, a throwing
// callable is run under Guard, and the viewer is started with no display to open. ExceptionText is
// checked on its own first, and the Guard test then finds the same kind of text in the recorded
// error boxes. The viewer test clears the display variables before the start and lets a destructor
// put them back.
TEST(ErrorGuardTest, MessagesAreDecodedFromStoryTextOrFileNames) {
    struct Row {
        std::exception_ptr Error;
        QString Text;
    };
    const Row rows[] = {
        {std::make_exception_ptr(EQKNFileError("SELECT broken!")), "SELECT broken!"},
        {std::make_exception_ptr(EFOpenError("Linked File (k\xE4se) \x80")),
         QString::fromUtf8("Linked File (käse) €")},
        {std::make_exception_ptr(EFOpenError("Cannot open /tmp/k\xC3\xA4se.qkn")),
         QString::fromUtf8("Cannot open /tmp/käse.qkn")},
        {std::make_exception_ptr(std::bad_alloc()), "Out of memory"},
        {std::make_exception_ptr(std::runtime_error("plain")), "plain"},
        {std::make_exception_ptr(42), "Unknown error"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExceptionText(row.Error), row.Text);
}

TEST(ErrorGuardTest, GuardShowsTheErrorBoxAndGoesOn) {
    TRecordingDialogs recorder;
    bool after = false;
    // The recorder has to exist before this call, since both messages are read back from it in the
    // order thrown.
    Guard([] { throw std::bad_alloc(); });
    Guard([] { throw EAccessViolation("Index out of Range"); });
    Guard([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(recorder.Errors(), std::vector<QString>({"Out of memory", "Index out of Range"}));
}

namespace {
// Sets or clears environment variables for one test and puts them back.
class TEnvironment {
public:
    ~TEnvironment() {
        // A name that was not set before holds nullopt and is unset again, so it does not come
        // back as an empty variable.
        for (auto& [name, value] : FSaved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    void Unset(const char* name) {
        const char* old = std::getenv(name);
        // The value is copied into a string before unsetenv, because the pointer from getenv may
        // not outlive a change to the environment.
        FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};
} // namespace

TEST(ViewerTest, WithoutADisplayItSaysSoAndFails) {
    TEnvironment env;
    env.Unset("QT_QPA_PLATFORM");
    env.Unset("DISPLAY");
    env.Unset("WAYLAND_DISPLAY");
    int argc = 1;
    // A writable array, since argv holds char* and a string literal would not convert to it.
    char name[] = "qkn-viewer";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    const int code = RunViewerWindow(argc, argv, {}, false, 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, "qkn-viewer: cannot open the window: no display (DISPLAY is not set); "
                   "--dump, --render, --check and --graph work without one\n");
}
