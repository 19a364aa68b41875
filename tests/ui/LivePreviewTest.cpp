// The open story is read again when its file changes on disk.
#include "UiTestSupport.h"
#include "ui/FileWatcher.h"
#include "ui/ReloadBar.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string PreviewStory(const std::string& title, std::initializer_list<const char*> pages) {
    std::string s = Crlf({"QKN V4,0", "<TITLE>", title, "<BODY>"});
    for (const char* page : pages)
        s += Crlf({std::string("$$") + page, "Text of " + std::string(page) + "."});
    return s + "<END>\r\n";
}

// Writes in place, as most editors do; the name is the system's bytes.
void Overwrite(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Writes a new copy and renames it over the old file, as careful editors do.
void Replace(const std::string& path, const std::string& bytes) {
    QSaveFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    ASSERT_TRUE(file.commit());
}

class LivePreviewTest : public UiTest {
protected:
    std::string Path;

    void Open(const std::string& story) {
        Path = Write("live.qkn", story);
        Start({Path});
        Form->CurrentFile()->GotoMarker("Two");
        Form->FitImageToPage();
        Form->RepaintPage();
    }
    // Waits for the caption to show this title.
    bool WaitForTitle(const char* title) {
        const QString caption = QString::fromLatin1(AppTitle) + u' ' + QString::fromLatin1(title);
        return QTest::qWaitFor([&] { return Caption() == caption; }, 3000);
    }
    // Long enough for a change to be noticed and settle.
    static void Settle() { QTest::qWait(3 * TFileWatcher::SettleTime); }
};

} // namespace

TEST_F(LivePreviewTest, ASavedStoryIsShownAgainOnTheSamePageOrTheFirst) {
    struct Row {
        const char* Name;
        void (*Save)(const std::string&, const std::string&);
        std::string Story;
        const char* Title;
        const char* Page;
    };
    const Row rows[] = {
        {"written in place", Overwrite, PreviewStory("New", {"One", "Two"}), "New", "Two"},
        {"page moved", Overwrite, PreviewStory("Moved", {"Zero", "One", "Two"}), "Moved", "Two"},
        {"page gone", Overwrite, PreviewStory("Gone", {"First", "One"}), "Gone", "First"},
        {"replaced by a new file", Replace, PreviewStory("Renamed", {"One", "Two"}), "Renamed",
         "Two"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Open(PreviewStory("Old", {"One", "Two"}));
        row.Save(Path, row.Story);
        ASSERT_TRUE(WaitForTitle(row.Title));
        EXPECT_EQ(Marker(), row.Page);
        // Still watched: a second save is seen too.
        Overwrite(Path, PreviewStory("Again", {"Two"}));
        EXPECT_TRUE(WaitForTitle("Again"));
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(LivePreviewTest, ABurstOfWritesGivesOneReload) {
    Open(PreviewStory("Old", {"One", "Two"}));
    const int before = View().Show().RepaintCount();
    for (int i = 0; i < 5; ++i) {
        Overwrite(Path, PreviewStory("Step " + std::to_string(i), {"One", "Two"}));
        QTest::qWait(20);
    }
    ASSERT_TRUE(WaitForTitle("Step 4"));
    Settle();
    EXPECT_EQ(View().Show().RepaintCount(), before + 1);
}

// Saving half-done work is what authors do: the story on show stays, and the
// bar above the page says where and why as the story check would, without a
// box that waits for an answer.
TEST_F(LivePreviewTest, ASaveThatDoesNotLoadKeepsTheStoryAndTheBarSaysWhereAndWhy) {
    Open(PreviewStory("Old", {"One", "Two"}));
    const QString file = QString::fromStdString(Path);
    struct Row {
        const char* Name;
        std::string Bytes;
        QString Says;
    };
    const Row rows[] = {
        {"not a story", "not a story\r\n", file + ":1: error: Invalid File Type!"},
        {"bad data header",
         Crlf({"QKN V4,0", "<TITLE>", "Broken", "<DATA>", "me", "x", "y", "<BODY>", "$$One",
               "Text.", "<END>"}),
         file + ":6: error: Fields in Data-Header invalid!"},
        {"no pages", PreviewStory("Empty", {}),
         file + ":1: error: the story has no pages: no body line begins with \"$$\""},
        {"the same again", PreviewStory("Empty", {}),
         file + ":1: error: the story has no pages: no body line begins with \"$$\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        View().ReloadBar()->Clear();
        Overwrite(Path, row.Bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return View().ReloadBar()->isVisible(); }, 3000));
        EXPECT_EQ(View().ReloadBar()->Text(), row.Says);
        EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle) + " Old");
        EXPECT_EQ(Marker(), "Two");
        // Keys still work on the story on show.
        QTest::keyClick(Form.get(), Qt::Key_X);
        EXPECT_TRUE(Recorder.Messages.empty());
    }
    // Fixed, the story shows again on the reader's page and the bar goes.
    Overwrite(Path, PreviewStory("Fixed", {"One", "Two"}));
    ASSERT_TRUE(WaitForTitle("Fixed"));
    EXPECT_EQ(Marker(), "Two");
    EXPECT_FALSE(View().ReloadBar()->isVisible());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(LivePreviewTest, AStoryDeletedAndWrittenAgainLeavesNoBoxBehind) {
    Open(PreviewStory("Old", {"One", "Two"}));
    for (const char* title : {"Back", "Again"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(QFile::remove(QString::fromStdString(Path)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return View().ReloadBar()->isVisible(); }, 3000));
        EXPECT_TRUE(
            View().ReloadBar()->Text().startsWith(QString::fromStdString(Path) + ":1: error:"));
        Replace(Path, PreviewStory(title, {"One", "Two"}));
        ASSERT_TRUE(WaitForTitle(title));
        EXPECT_FALSE(View().ReloadBar()->isVisible());
        EXPECT_EQ(Marker(), "Two");
    }
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(Form.get()));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w != Form.get()) << w->metaObject()->className();
}

// History keeps pages by name: a page inserted before the ones seen does not
// make Back show a page the reader never saw.
TEST_F(LivePreviewTest, BackAfterAReloadReturnsToThePageSeen) {
    Open(PreviewStory("Old", {"One", "Two"}));
    ASSERT_TRUE(Menus().Back1->isEnabled());
    Overwrite(Path, PreviewStory("Inserted", {"Zero", "One", "Two"}));
    ASSERT_TRUE(WaitForTitle("Inserted"));
    Menus().Back1->trigger();
    EXPECT_EQ(Marker(), "One");
    // A page that is gone leaves the history.
    Overwrite(Path, PreviewStory("Shrunk", {"Zero", "Two"}));
    ASSERT_TRUE(WaitForTitle("Shrunk"));
    EXPECT_EQ(Marker(), "Zero");
    EXPECT_FALSE(Menus().Back1->isEnabled());
}

TEST_F(LivePreviewTest, AClosedStoryIsNoLongerWatched) {
    Open(PreviewStory("Old", {"One", "Two"}));
    Form->Close1->trigger();
    Overwrite(Path, PreviewStory("New", {"One"}));
    Settle();
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle));
}

// The watch follows the name: a link pointed at another story, a folder made
// anew, a name that is not UTF-8. Each save under the name is shown, and a
// file that no longer has the name is no longer heard.
TEST_F(LivePreviewTest, TheWatchFollowsTheName) {
    const std::string first = Write("a/first.qkn", PreviewStory("First", {"One", "Two"}));
    const std::string second = Write("b/second.qkn", PreviewStory("Second", {"One", "Two"}));
    const std::string link = Dir.Path() + "/link.qkn";
    ASSERT_EQ(::symlink(first.c_str(), link.c_str()), 0);
    Start({link});
    ASSERT_TRUE(WaitForTitle("First"));
    // Pointed elsewhere as `ln -sf` does: a new link renamed over the old.
    const std::string fresh = Dir.Path() + "/link.new";
    ASSERT_EQ(::symlink(second.c_str(), fresh.c_str()), 0);
    ASSERT_EQ(std::rename(fresh.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WaitForTitle("Second"));
    Overwrite(second, PreviewStory("Second saved", {"One"}));
    ASSERT_TRUE(WaitForTitle("Second saved"));
    Overwrite(first, PreviewStory("Not ours", {"One"}));
    Settle();
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle) + " Second saved");

    // The story's folder removed and made again, the story written anew.
    const std::string inFolder = Write("c/story.qkn", PreviewStory("Old", {"One"}));
    View().OpenFile(inFolder);
    ASSERT_TRUE(WaitForTitle("Old"));
    fs::remove_all(Dir.Path() + "/c");
    Write("c/story.qkn", PreviewStory("Made again", {"One"}));
    ASSERT_TRUE(WaitForTitle("Made again"));
    Overwrite(inFolder, PreviewStory("Saved again", {"One"}));
    ASSERT_TRUE(WaitForTitle("Saved again"));

    // A name Qt cannot spell.
    const std::string odd = Write("st\xFFory.qkn", PreviewStory("Odd", {"One"}));
    View().OpenFile(odd);
    ASSERT_TRUE(WaitForTitle("Odd"));
    Overwrite(odd, PreviewStory("Odd saved", {"One"}));
    EXPECT_TRUE(WaitForTitle("Odd saved"));
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Saves that fail to load in turn, each with another error: every one is
// said in the bar, and no box ever opens inside another (with the real
// boxes; a box would be closed and counted here).
TEST_F(LivePreviewTest, SavesThatFailInTurnNeverOpenABox) {
    Open(PreviewStory("Old", {"One", "Two"}));
    SetDialogs(nullptr);
    const auto recordAgain = qScopeGuard([this] { SetDialogs(&Recorder); });
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++boxes;
            box->close();
        }
    });
    closer.start(50);
    const std::string bad[2] = {Crlf({"QKN V4,0", "<DATA>", "x"}),
                                Crlf({"QKN V4,0", "<DATA>", "x", "y"})};
    QString last;
    for (int save = 0; save < 12; ++save) {
        Overwrite(Path, bad[save % 2]);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return View().ReloadBar()->isVisible() && View().ReloadBar()->Text() != last; },
            3000))
            << save;
        last = View().ReloadBar()->Text();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle) + " Old");
}
