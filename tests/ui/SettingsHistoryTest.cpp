// Years of reading: the resume pages of the stories read last are kept, the
// file stays within the size the viewer reads, and a file an older version
// let grow past it is read and brought back within it.
#include "SettingsTestSupport.h"

#include <QFileInfo>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr long long Limit = 1024 * 1024;

// A long name, as stories kept deep in folders with spaces in their names
// have; every byte of `filler` goes into it `length` times.
std::string LongPath(int number, std::size_t length = 200, char filler = ' ') {
    return "/home/reader/My Stories/" + std::to_string(number) + "/" + std::string(length, filler) +
           ".qkn";
}

class SettingsHistoryTest : public SettingsTest {
protected:
    long long FileSize() const { return QFileInfo(Q(SettingsFile())).size(); }
    // The stories of the list a new run still finds a page for.
    std::vector<int> Resumable(int count, const std::function<std::string(int)>& path) const {
        const TViewerSettings settings;
        EXPECT_TRUE(settings.Enabled());
        std::vector<int> found;
        for (int i = 0; i < count; ++i)
            if (!settings.LastMarker(path(i)).empty())
                found.push_back(i);
        return found;
    }
};

} // namespace

// Runs of 300 stories each, 12,300 in all, each run a moment after the last.
TEST_F(SettingsHistoryTest, TheStoriesReadLastAreKeptAndTheFileStaysReadable) {
    constexpr int Runs = 41, PerRun = 300, Stories = Runs * PerRun;
    for (int run = 0; run < Runs; ++run) {
        TViewerSettings settings;
        ASSERT_TRUE(settings.Enabled()) << "run " << run;
        for (int i = run * PerRun; i < (run + 1) * PerRun; ++i)
            ReadStory(settings, LongPath(i), "Hall");
        settings.Save();
        ASSERT_LE(FileSize(), Limit) << "run " << run;
        QTest::qWait(3);
    }
    const std::vector<int> kept = Resumable(Stories, [](int i) { return LongPath(i); });
    ASSERT_EQ(kept.size(), 500u);
    // All of the last run, part of the run before, none of the older ones.
    EXPECT_GE(kept.front(), (Runs - 2) * PerRun);
    EXPECT_EQ(kept.back(), Stories - 1);
    const TViewerSettings last;
    EXPECT_EQ(last.RecentStories().front(), LongPath(Stories - 1));
    EXPECT_EQ(last.RecentStories().size(), std::size_t{MaxRecentStories});
}

// Names of thousands of bytes, each written as an escape of three: fewer
// pages fit, the newest first.
TEST_F(SettingsHistoryTest, PagesOfVeryLongNamesAreDroppedOldestFirstUntilTheFileFits) {
    constexpr int Stories = 500;
    const auto path = [](int i) { return LongPath(i, 3000, '\xE9'); };
    {
        TViewerSettings settings;
        for (int i = 0; i < Stories; ++i) {
            ReadStory(settings, path(i), "Hall");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        settings.Save();
    }
    EXPECT_LE(FileSize(), Limit);
    const std::vector<int> kept = Resumable(Stories, path);
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 500u);
    EXPECT_EQ(kept.back(), Stories - 1);
    EXPECT_EQ(kept.front(), Stories - static_cast<int>(kept.size()));
}

// What an older version wrote: every name percent-encoded twice, and more
// than 1 MiB of them.
TEST_F(SettingsHistoryTest, AFileAnOlderVersionLetGrowTooLargeIsReadAndBroughtWithinBounds) {
    constexpr int Stories = 12300;
    const std::string story = CanonicalStoryPath(Write("walk.qkn", WalkStory()));
    fs::create_directories(fs::path(SettingsFile()).parent_path());
    {
        std::ofstream file(SettingsFile(), std::ios::binary);
        file << "[Files]\nRecent=@ByteArray(" << story << ")\n\n[View]\nZoom=150\n\n[LastPage]\n";
        for (int i = 0; i < Stories; ++i)
            file << QUrl::toPercentEncoding(QUrl::toPercentEncoding(Q(LongPath(i, 20))))
                        .toStdString()
                 << "=@ByteArray(Hall)\n";
    }
    ASSERT_GT(FileSize(), Limit);
    {
        TStderrCapture err;
        Start({story});
        EXPECT_EQ(View().ZoomPercent(), 150);
        EXPECT_EQ(Settings().LastMarker(LongPath(0, 20)), "Hall");
        Quit();
        EXPECT_TRUE(err.ViewerLines().empty());
    }
    EXPECT_LE(FileSize(), Limit);
    const std::vector<int> kept = Resumable(Stories, [](int i) { return LongPath(i, 20); });
    EXPECT_EQ(kept.size(), 499u); // and the story read this time
    const TViewerSettings again;
    EXPECT_EQ(again.Zoom(), 150);
    EXPECT_EQ(again.RecentStories(), std::vector<std::string>{story});
}

// A save leaves the settings file and nothing else in its folder: the text
// made on the way, its lock and the file replaced are all gone.
TEST_F(SettingsHistoryTest, ASaveLeavesTheSettingsFileAlone) {
    {
        TViewerSettings settings;
        ASSERT_TRUE(settings.Enabled());
        ReadStory(settings, LongPath(1), "Hall");
        settings.Save();
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(SettingsFile()).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"qkn-viewer.conf"});
    EXPECT_EQ(TViewerSettings().LastMarker(LongPath(1)), "Hall");
}
