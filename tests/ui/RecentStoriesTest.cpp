// Recent Stories and the page to resume, kept by the bytes of the names:
// names that are not UTF-8 stay apart and open again, only the ten newest of
// a list are read, and what older versions kept still counts.
#include "SettingsTestSupport.h"

#include <QFileInfo>
#include <QMenu>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class RecentStoriesFileTest : public SettingsTest {
protected:
    // As the menu's entry does it.
    void OpenFromRecent(int index) {
        Menus().Recent1->actions().at(index)->trigger();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(RecentStoriesFileTest, NamesThatAreNotUtf8KeepTheirOwnEntriesAndPages) {
    // Two names that differ in a byte that is not UTF-8; each is read to
    // another page.
    const struct {
        const char* Name;
        Qt::Key Key;
        const char* Page;
    } stories[] = {{"st\xFEory.qkn", Qt::Key_F, "Forest"}, {"st\xFFory.qkn", Qt::Key_H, "Hall"}};
    Start();
    for (const auto& s : stories) {
        View().OpenFile(Write(s.Name, WalkStory()));
        QTest::keyClick(Form.get(), s.Key);
        ASSERT_EQ(Marker(), s.Page);
    }
    Quit();

    Start();
    ASSERT_EQ(Menus().Recent1->actions().size(), 2);
    // Newest first; the one opened stays first.
    for (int i = 0; i < 2; ++i) {
        const auto& s = stories[1 - i];
        SCOPED_TRACE(s.Page);
        OpenFromRecent(i);
        ASSERT_TRUE(Form->CurrentFile());
        EXPECT_TRUE(Form->CurrentFile()->FileName().ends_with(std::string("/") + s.Name));
        Menus().Resume1->trigger();
        EXPECT_EQ(Marker(), s.Page);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(Menus().Recent1->actions().size(), 2);
}

TEST_F(RecentStoriesFileTest, OnlyTheTenNewestOfAHugeListAreRead) {
    // Written as the file's own text: Qt's writer takes minutes for this
    // list under AddressSanitizer, whose realloc always copies.
    std::string list;
    for (int i = 0; i < 100000; ++i)
        list += (i ? ", /" : "/") + QByteArray::number(i, 16).toStdString();
    fs::create_directories(fs::path(SettingsFile()).parent_path());
    std::ofstream(SettingsFile(), std::ios::binary) << "[Files]\nRecent=" << list << "\n";
    ASSERT_EQ(Remembered("Files/Recent").toStringList().size(), 100000);
    ASSERT_LE(QFileInfo(Q(SettingsFile())).size(), 1024 * 1024);
    Start();
    const QList<QAction*> items = Menus().Recent1->actions();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.front()->text(), "&1 /0");
    EXPECT_EQ(items.back()->text(), "1&0 /9");
    OpenThroughMenu(Write("walk.qkn", WalkStory()));
    Quit();
    const QVariantList kept = Remembered("Files/Recent").toList();
    ASSERT_EQ(kept.size(), 10);
    EXPECT_TRUE(kept.front().toByteArray().endsWith("/walk.qkn"));
    EXPECT_EQ(kept.back().toByteArray(), "/8");
}

// Older versions kept the list as text, and the resume page by the name as
// text; a name in UTF-8 finds both.
TEST_F(RecentStoriesFileTest, WhatOlderVersionsKeptStillCounts) {
    const std::string story = Write("Gef\xC3\xA4hrte.qkn", WalkStory());
    const QString path = QFileInfo(QString::fromUtf8(story)).canonicalFilePath();
    Remember("Files/Recent", QStringList{path, "/gone/story.qkn"});
    Remember("LastPage/" + QString::fromLatin1(QUrl::toPercentEncoding(path)), QByteArray("Hall"));
    Start();
    ASSERT_EQ(Menus().Recent1->actions().size(), 2);
    EXPECT_EQ(Menus().Recent1->actions().front()->text(), "&1 " + path);
    OpenFromRecent(0);
    ASSERT_TRUE(Form->CurrentFile());
    Menus().Resume1->trigger();
    EXPECT_EQ(Marker(), "Hall");
    EXPECT_TRUE(Recorder.Messages.empty());
}
