// Two windows at once share the settings file: each keeps what the other
// wrote. A lock that stays taken, or cannot be removed, costs a save a
// moment and one line on stderr, and never hangs the window.
#include "SettingsTestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string Older = "/stories/older.qkn";
const std::string First = "/stories/first.qkn";
const std::string Second = "/stories/second.qkn";

// Once the deadline has passed, removes a folder, so that whoever waits for
// it to go goes on.
class TFolderGuard {
public:
    explicit TFolderGuard(std::string folder)
        : FFolder(std::move(folder)), FThread([this] { Watch(); }) {}
    ~TFolderGuard() {
        {
            const std::lock_guard lock(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    TFolderGuard(const TFolderGuard&) = delete;
    TFolderGuard& operator=(const TFolderGuard&) = delete;

private:
    void Watch() {
        std::unique_lock lock(FMutex);
        if (!FWake.wait_for(lock, 20s, [this] { return FDone; }))
            ::rmdir(FFolder.c_str());
    }
    std::string FFolder;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    std::thread FThread;
};

class SettingsSharingTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Begin(SettingsDir.Path());
    }
    // Settings in the folder, with one story read before.
    void Begin(const std::string& folder) {
        PointSettingsAt(folder);
        TViewerSettings start;
        ReadStory(start, Older, "Start");
    }
    std::string LockPath() const { return SettingsFile() + ".lock"; }
};

} // namespace

// Window A opens a story, window B another a moment later; whichever saves
// last, both stay, the later first, each on its own page.
TEST_F(SettingsSharingTest, TwoRunsKeepEachOthersStoriesAndPages) {
    for (const bool firstSavesFirst : {true, false}) {
        SCOPED_TRACE(firstSavesFirst);
        const TTempDir folder;
        Begin(folder.Path());
        auto a = std::make_unique<TViewerSettings>();
        auto b = std::make_unique<TViewerSettings>();
        ReadStory(*a, First, "Forest");
        a->SetZoom(150);
        QTest::qWait(5);
        ReadStory(*b, Second, "Hall");
        b->SetReadingColours(TReadingColours::DarkOnWhite);
        (firstSavesFirst ? a : b)->Save();
        (firstSavesFirst ? b : a)->Save();

        const TViewerSettings after;
        EXPECT_EQ(after.RecentStories(), (std::vector<std::string>{Second, First, Older}));
        EXPECT_EQ(after.LastMarker(First), "Forest");
        EXPECT_EQ(after.LastMarker(Second), "Hall");
        EXPECT_EQ(after.LastMarker(Older), "Start");
        EXPECT_EQ(after.Zoom(), 150);
        EXPECT_EQ(after.ReadingColours(), TReadingColours::DarkOnWhite);
    }
}

// A story one run drops from its list stays out, unless the other read it
// since; the same setting changed by both is the last saver's.
TEST_F(SettingsSharingTest, WhatOneRunDroppedStaysOutAndTheLastSaverWinsASetting) {
    const std::string again = "/stories/again.qkn";
    {
        TViewerSettings start;
        ReadStory(start, again, "Start");
    }
    TViewerSettings a, b;
    std::vector<std::string> recent = a.RecentStories();
    std::erase(recent, Older);
    std::erase(recent, again);
    a.SetRecentStories(recent);
    a.SetZoom(150);
    QTest::qWait(5);
    ReadStory(b, First, "Forest");
    b.SetLastMarker(again, "Hall");
    b.SetZoom(200);
    a.Save();
    b.Save();
    const TViewerSettings after;
    EXPECT_EQ(after.RecentStories(), (std::vector<std::string>{First, again}));
    EXPECT_EQ(after.LastMarker(again), "Hall");
    EXPECT_EQ(after.Zoom(), 200);
}

// A lock file nobody can remove, fresh or left long ago: the first save
// gives up after a moment and says so once; later ones do not try again,
// and Ctrl+Q still quits.
TEST_F(SettingsSharingTest, ALockThatCannotBeRemovedNeverHangsTheWindow) {
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "left long ago" : "fresh");
        const TTempDir folder;
        Begin(folder.Path());
        fs::create_directory(LockPath());
        if (old)
            fs::last_write_time(LockPath(), fs::file_time_type::clock::now() - 1h);
        const std::string before = ReadFile(SettingsFile());
        const TFolderGuard guard(LockPath());
        TStderrCapture err;
        Start({Write("walk.qkn", WalkStory())});
        const auto started = std::chrono::steady_clock::now();
        View().SetZoom(200);
        QTest::qWait(4000); // the save a moment after a change
        QTest::keyClick(Form.get(), Qt::Key_F);
        QTest::keySequence(Form.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        EXPECT_FALSE(Form->isVisible());
        Form.reset();
        // A hang check, not a speed goal: the wait, twice over, and slack.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s + 2s + 5s);
        EXPECT_TRUE(fs::is_directory(LockPath())) << "the guard had to step in";
        const std::vector<std::string> lines = err.ViewerLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0],
                  "qkn-viewer: " + LockPath() +
                      ": still taken after 1000 ms; settings are not written this time\n");
        EXPECT_EQ(ReadFile(SettingsFile()), before);
        fs::remove(LockPath());
    }
}
