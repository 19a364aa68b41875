// The open story is read again when its file changes on disk.
#include "UiTestSupport.h"
#include "ui/FileWatcher.h"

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

TEST_F(LivePreviewTest, AStoryThatNoLongerLoadsStaysAndItsErrorIsShownOnce) {
    Open(PreviewStory("Old", {"One", "Two"}));
    Overwrite(Path, "not a story\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorder.Messages.empty(); }, 3000));
    EXPECT_EQ(Recorder.Errors().size(), 1u);
    // The same mistake saved again says nothing new.
    Overwrite(Path, "not a story either\r\n");
    Settle();
    EXPECT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle) + " Old");
    EXPECT_EQ(Marker(), "Two");
    // Fixed, it shows again; the next mistake is reported once more.
    Overwrite(Path, PreviewStory("Fixed", {"One", "Two"}));
    ASSERT_TRUE(WaitForTitle("Fixed"));
    EXPECT_EQ(Marker(), "Two");
    Overwrite(Path, "not a story\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Recorder.Messages.size() == 2; }, 3000));
}

TEST_F(LivePreviewTest, AClosedStoryIsNoLongerWatched) {
    Open(PreviewStory("Old", {"One", "Two"}));
    Form->Close1->trigger();
    Overwrite(Path, PreviewStory("New", {"One"}));
    Settle();
    EXPECT_FALSE(Form->CurrentFile);
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle));
}
