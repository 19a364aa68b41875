// The open story is read again when its file changes on disk.
#include "UiTestSupport.h"
#include "ui/FileWatcher.h"
#include "ui/ReloadBar.h"

#include <QFile>
#include <QSaveFile>

namespace {

std::string PreviewStory(const std::string& title, std::initializer_list<const char*> pages) {
    std::string s = Crlf({"QKN V4,0", "<TITLE>", title, "<BODY>"});
    for (const char* page : pages)
        s += Crlf({std::string("$$") + page, "Text of " + std::string(page) + "."});
    return s + "<END>\r\n";
}

// Writes in place, as most editors do.
void Overwrite(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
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
        Form->CurrentFile->GotoMarker("Two");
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
    const int before = Form->RepaintCount();
    for (int i = 0; i < 5; ++i) {
        Overwrite(Path, PreviewStory("Step " + std::to_string(i), {"One", "Two"}));
        QTest::qWait(20);
    }
    ASSERT_TRUE(WaitForTitle("Step 4"));
    Settle();
    EXPECT_EQ(Form->RepaintCount(), before + 1);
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
        Form->ReloadBar->Clear();
        Overwrite(Path, row.Bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ReloadBar->isVisible(); }, 3000));
        EXPECT_EQ(Form->ReloadBar->Text(), row.Says);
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
    EXPECT_FALSE(Form->ReloadBar->isVisible());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(LivePreviewTest, AStoryDeletedAndWrittenAgainLeavesNoBoxBehind) {
    Open(PreviewStory("Old", {"One", "Two"}));
    for (const char* title : {"Back", "Again"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(QFile::remove(QString::fromStdString(Path)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ReloadBar->isVisible(); }, 3000));
        EXPECT_TRUE(
            Form->ReloadBar->Text().startsWith(QString::fromStdString(Path) + ":1: error:"));
        Replace(Path, PreviewStory(title, {"One", "Two"}));
        ASSERT_TRUE(WaitForTitle(title));
        EXPECT_FALSE(Form->ReloadBar->isVisible());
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
    ASSERT_TRUE(Form->Back1->isEnabled());
    Overwrite(Path, PreviewStory("Inserted", {"Zero", "One", "Two"}));
    ASSERT_TRUE(WaitForTitle("Inserted"));
    Form->Back1->trigger();
    EXPECT_EQ(Marker(), "One");
    // A page that is gone leaves the history.
    Overwrite(Path, PreviewStory("Shrunk", {"Zero", "Two"}));
    ASSERT_TRUE(WaitForTitle("Shrunk"));
    EXPECT_EQ(Marker(), "Zero");
    EXPECT_FALSE(Form->Back1->isEnabled());
}

TEST_F(LivePreviewTest, AClosedStoryIsNoLongerWatched) {
    Open(PreviewStory("Old", {"One", "Two"}));
    Form->Close1->trigger();
    Overwrite(Path, PreviewStory("New", {"One"}));
    Settle();
    EXPECT_FALSE(Form->CurrentFile);
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle));
}
