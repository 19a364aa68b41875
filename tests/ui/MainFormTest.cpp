// The main window: menus, version selection, opening, closing and the
// information boxes.
#include "UiTestSupport.h"
#include "ui/Announcer.h"
#include "ui/PageAccess.h"

#include <QAccessible>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

namespace {

// The title and author go into the file as raw bytes, so a caller can pass Windows-1252 bytes and
// test their decoding. The data block holds author, version and mode in that order: with author
// "abc" the File Info box reads Author: abc, Version: 4, Filemode: 1. The single page, Start, has
// no choices.
std::string TitledStory(std::string_view title, std::string_view author = "abc") {
    return Crlf({"QKN V4,0", "<DATA>", author, "4,0", "1", "<TITLE>", title, "<BODY>", "$$Start",
                 "Hello", "<END>"});
}

} // namespace

// Three passes: a table for caption, shortcut and enabled state, then the order of the classic
// items, then the position of each addition. An item moved or inserted in a menu shifts the
// indexes of those after it, so the tables below must change with it.
TEST_F(UiTest, MenusHaveTheirCaptionsShortcutsAndSeparators) {
    Start();
    struct Row {
        QAction* Item;
        const char* Caption;
        QKeySequence Shortcut;
    };
    // An empty QKeySequence is a demand too: the version items must have no shortcut at all.
    const Row rows[] = {
        {Form->Open1, "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Form->Close1, "&Close", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {Form->Quit1, "&Quit", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X)},
        {Form->Fileinfo1, "&Fileinfo", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {Form->Programinfo1, "&Programinfo", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {Form->Begin1, "&Begin", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {Form->Goto1, "&Goto...", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {Form->V1, "Version &1.0", QKeySequence()},
        {Form->V2, "Version &2.0", QKeySequence()},
        {Form->V3, "Version &3.0", QKeySequence()},
        {Form->V4, "Version &4.0", QKeySequence()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Caption);
        EXPECT_EQ(row.Item->text(), QString::fromUtf8(row.Caption));
        EXPECT_EQ(row.Item->shortcut(), row.Shortcut);
        EXPECT_TRUE(row.Item->isEnabled());
    }

    // The classic menus and items keep their order; the reader's additions
    // follow them, behind a separator of their own.
    QStringList menus;
    for (QAction* menu : Form->MainMenu1->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Info", "&Navigation", "&View", "&System"}));
    // Only the first n actions are compared, so additions behind them do not disturb the classic
    // order. Separators are actions as well and count towards n: the File menu's four are Open,
    // N1, Close and Quit.
    auto classicPart = [](QMenu* menu, qsizetype n) { return menu->actions().mid(0, n); };
    EXPECT_EQ(classicPart(Form->File1, 4),
              QList<QAction*>({Form->Open1, Form->N1, Form->Close1, Form->Quit1}));
    EXPECT_TRUE(Form->N1->isSeparator());
    EXPECT_EQ(classicPart(Form->Info1, 2), QList<QAction*>({Form->Fileinfo1, Form->Programinfo1}));
    EXPECT_EQ(classicPart(Form->Navigation, 3),
              QList<QAction*>({Form->Begin1, Form->N2, Form->Goto1}));
    EXPECT_TRUE(Form->N2->isSeparator());
    // System1 is compared whole, not by its first items, so an entry added to this menu fails
    // here.
    EXPECT_EQ(Form->System1->actions(), QList<QAction*>({Form->V1, Form->V2, Form->V3, Form->V4}));

    struct Addition {
        QMenu* Menu;
        qsizetype Index;
        QAction* Item;
        const char* Caption;
        QList<QKeySequence> Shortcuts;
    };
    // Index counts all actions of the menu, separators included. File has its classic items at 0
    // to 3 and the new separator at 4, so Recent Stories sits at 5. Recent Stories is a submenu;
    // what its parent lists is the submenu's menuAction, hence that pointer.
    const Addition additions[] = {
        {Form->File1, 5, Menus().Recent1->menuAction(), "Recent &Stories", {}},
        {Form->File1,
         6,
         Menus().ReopenClosed1,
         "&Reopen Closed Story",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}},
        {Form->Info1, 3, Menus().Keys1, "&Keys", {QKeySequence(Qt::Key_F1)}},
        {Form->Info1,
         4,
         Menus().CopyPageText1,
         "Copy Page &Text",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}},
        {Form->Navigation, 4, Menus().Back1, "Bac&k", {QKeySequence(Qt::ALT | Qt::Key_Left)}},
        {Form->Navigation,
         5,
         Menus().Forward1,
         "&Forward",
         {QKeySequence(Qt::ALT | Qt::Key_Right)}},
        {Form->Navigation, 6, Menus().Resume1, "&Resume", {QKeySequence(Qt::CTRL | Qt::Key_R)}},
        {Menus().View1,
         0,
         Menus().ZoomIn1,
         "Zoom &In",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {Menus().View1, 1, Menus().ZoomOut1, "Zoom &Out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {Menus().View1,
         2,
         Menus().ActualSize1,
         "&Actual Size",
         {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {Menus().View1, 4, Menus().FullScreen1, "&Full Screen", {QKeySequence(Qt::Key_F11)}},
    };
    for (const Addition& a : additions) {
        SCOPED_TRACE(a.Caption);
        // Checked with ASSERT because the next line indexes the list, and an index past its end is
        // undefined behaviour in QList.
        ASSERT_LT(a.Index, a.Menu->actions().size());
        EXPECT_EQ(a.Menu->actions()[a.Index], a.Item);
        EXPECT_EQ(a.Item->text(), QString::fromUtf8(a.Caption));
        // The whole list is compared, in order. Zoom In must have Ctrl+Plus first and Ctrl+Equal
        // second, and an item with an empty list must have no shortcut.
        EXPECT_EQ(a.Item->shortcuts(), a.Shortcuts);
    }
    const std::pair<QMenu*, qsizetype> separators[] = {
        {Form->File1, 4}, {Form->Info1, 2}, {Form->Navigation, 3}, {Menus().View1, 3}};
    // value() gives a null pointer for an index out of range, so a menu that is too short fails
    // the check before operator[] is reached.
    for (const auto& [menu, index] : separators)
        EXPECT_TRUE(menu->actions().value(index) && menu->actions()[index]->isSeparator())
            << menu->title().toStdString() << " " << index;
}

TEST_F(UiTest, VersionItemsFormOneRadioGroupStartingOnVersion4) {
    Start();
    const QList<QAction*> items = {Form->V1, Form->V2, Form->V3, Form->V4};
    // Gathers the checked items in menu order. Comparing the result with a one-item list proves
    // two things at once: the expected item is on and the other three are off.
    auto checked = [&] {
        QList<QAction*> on;
        for (QAction* item : items)
            if (item->isChecked())
                on << item;
        return on;
    };
    EXPECT_EQ(checked(), QList<QAction*>({Form->V4}));
    EXPECT_EQ(View().Session().ReaderVersion(), 4);
    // The sequence goes up, down and to the same item twice. The second 1 checks that triggering
    // the item already chosen neither unchecks it nor changes the version. Version v lives at
    // items[v - 1].
    for (int v : {3, 4, 1, 1, 2, 4}) {
        items[v - 1]->trigger();
        EXPECT_EQ(checked(), QList<QAction*>({items[v - 1]}));
        EXPECT_EQ(View().Session().ReaderVersion(), v);
    }
}

// The version picks the class that reads a file at the moment it is opened. The class name of the
// open story shows which one was used.
TEST_F(UiTest, TheSelectedVersionReadsTheNextStoryOnly) {
    Start();
    const char* classes[] = {"TQKNFileV1", "TQKNFileV2", "TQKNFileV3", "TQKNFileV4"};
    // A "QKN V4,0" file is too new for the older classes; plain "QKN" suits all.
    const std::string any = Write("any.qkn", Crlf({"QKN", "<BODY>", "$$A", "<END>"}));
    for (int v = 1; v <= 4; ++v) {
        // The version has to be triggered before the open; the other way round, the file would be
        // read by the class of the previous round.
        QList<QAction*>({Form->V1, Form->V2, Form->V3, Form->V4})[v - 1]->trigger();
        OpenThroughMenu(any);
        ASSERT_TRUE(Form->CurrentFile());
        EXPECT_STREQ(Form->CurrentFile()->ClassName(), classes[v - 1]);
    }
    // The loop ends with a story read by version 4. Choosing version 1 now must leave that story
    // as it is, so its class name stays TQKNFileV4.
    Form->V1->trigger();
    EXPECT_STREQ(Form->CurrentFile()->ClassName(), "TQKNFileV4");
    EXPECT_TRUE(Recorder.Errors().empty());
}

TEST_F(UiTest, StartOpensTheOneArgumentWithVersion4) {
    const std::string path = Write("story.qkn", TitledStory("The Forest"));
    const std::string old = Write("old.qkn", Crlf({"QKN V3,0", "<BODY>", "$$A", "<END>"}));
    struct Row {
        std::vector<std::string> Args;
        bool Opens;
        QString Caption;
        QString FileName;
    };
    // No argument and two arguments both leave the window empty, without a message. The V3,0 file
    // is still read by TQKNFileV4, since the reader follows the window's selection and not the
    // file's header. That file has no title, so its caption is the program name with the
    // separating space left at the end.
    const Row rows[] = {
        {{}, false, "QKN-Viewer V4.0", ""},
        {{path, path}, false, "QKN-Viewer V4.0", ""},
        {{path}, true, "QKN-Viewer V4.0 The Forest", "story.qkn"},
        {{old}, true, "QKN-Viewer V4.0 ", "old.qkn"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Args.size());
        Start(row.Args);
        EXPECT_EQ(bool(Form->CurrentFile()), row.Opens);
        if (row.Opens) {
            EXPECT_STREQ(Form->CurrentFile()->ClassName(), "TQKNFileV4");
        }
        EXPECT_EQ(Caption(), row.Caption);
        EXPECT_EQ(Form->CurrentFileName(), row.FileName);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, StartWithAMissingOrBrokenFileShowsOneErrorAndNoStory) {
    const std::string broken = Write("broken.qkn", Crlf({"not a story"}));
    for (const std::string& arg : {Dir.Path() + "/missing.qkn", broken}) {
        // Cleared for each argument so that the count below is one per start. It also means that
        // the check after the loop sees the error of the broken file, which comes last, and not
        // that of the missing one.
        Recorder.Messages.clear();
        Start({arg});
        EXPECT_FALSE(Form->CurrentFile());
        EXPECT_EQ(Caption(), "QKN-Viewer V4.0");
        EXPECT_TRUE(Form->CurrentFileName().isEmpty());
        EXPECT_EQ(Recorder.Errors().size(), 1u);
    }
    EXPECT_EQ(Recorder.Errors().front(), "Invalid File Type!");
}

TEST_F(UiTest, OpenReplacesTheStoryAndRemembersTheDialogsFile) {
    const std::string first = Write("first.qkn", TitledStory("One"));
    const std::string second = Write("second.qkn", TitledStory("Two"));
    Start();
    OpenThroughMenu(first);
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 One");
    OpenThroughMenu(second);
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Two");
    EXPECT_EQ(Form->CurrentFileName(), "second.qkn");
    // The two recorded starts are indexed next, so their number is asserted first.
    ASSERT_EQ(Recorder.OpenStarts.size(), 2u);
    EXPECT_TRUE(Recorder.OpenStarts[0].endsWith("/*.qkn"));
    EXPECT_EQ(Recorder.OpenStarts[1], Q(first));

    // Cancel changes nothing.
    const TQKNFile* before = Form->CurrentFile();
    // Taken just before the cancelled dialog. Together with the unchanged story pointer it shows
    // that Cancel neither reloads the story nor redraws the page.
    const int repaints = View().Show().RepaintCount();
    Form->Open1->trigger();
    EXPECT_EQ(Form->CurrentFile(), before);
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Two");
    EXPECT_EQ(View().Show().RepaintCount(), repaints);
}

// The old story is given up even though the new one cannot be read: no story, the bare caption and
// one error. The file name is the exception, as it keeps the last story that did open, here
// good.qkn.
TEST_F(UiTest, AFailedOpenLeavesTheWindowAsCloseDoes) {
    const std::string good = Write("good.qkn", TitledStory("Good"));
    const std::string bad = Write("bad.qkn", Crlf({"QKN V9,0", "<BODY>"}));
    Start();
    OpenThroughMenu(good);
    OpenThroughMenu(bad);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0");
    EXPECT_EQ(Form->CurrentFileName(), "good.qkn");
    ASSERT_EQ(Recorder.Errors().size(), 1u);
    EXPECT_EQ(Recorder.Errors()[0], "Version incompartible! QKN-File is newer than viewer!");

    // No story: File Info and keys do nothing.
    Form->Fileinfo1->trigger();
    QTest::keyClick(Form.get(), Qt::Key_A);
    // Still the one message from the failed open, so neither File Info nor the key added a box.
    EXPECT_EQ(Recorder.Messages.size(), 1u);
}

TEST_F(UiTest, CloseAndQuitFreeTheStory) {
    const std::string path = Write("s.qkn", TitledStory("S"));
    Start({path});
    Form->Close1->trigger();
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0");
    // Closing clears the story and the caption but not the file name, which stays on the last
    // story opened.
    EXPECT_EQ(Form->CurrentFileName(), "s.qkn");
    Form->Close1->trigger(); // again, with nothing open
    EXPECT_TRUE(Recorder.Messages.empty());

    // A story is opened again first, since Quit has to be seen freeing one and not just hiding an
    // empty window.
    OpenThroughMenu(path);
    Form->Quit1->trigger();
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_FALSE(Form->isVisible());

    Start({path});
    Form->close(); // the close box
    EXPECT_FALSE(Form->CurrentFile());
}

// Ctrl+W and Ctrl+Q work beside the classic keys, which the menu still shows.
TEST_F(UiTest, TheDesktopsCloseAndQuitKeysWorkToo) {
    const std::string path = Write("s.qkn", TitledStory("S"));
    // Each key gets a fresh start with the story open, so the second cannot pass on what the first
    // one did. Close must leave the window visible; Quit, further down, must hide it.
    for (const QKeySequence& close :
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(close.toString().toStdString());
        Start({path});
        QTest::keySequence(Form.get(), close);
        EXPECT_FALSE(Form->CurrentFile());
        EXPECT_TRUE(Form->isVisible());
    }
    for (const QKeySequence& quit :
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        SCOPED_TRACE(quit.toString().toStdString());
        Start({path});
        QTest::keySequence(Form.get(), quit);
        EXPECT_FALSE(Form->CurrentFile());
        EXPECT_FALSE(Form->isVisible());
    }
    // QAction::shortcut() returns the first entry of the shortcut list, and that is the one a menu
    // displays. The classic key therefore has to stay first, with the desktop key behind it.
    EXPECT_EQ(Form->Close1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Form->Quit1->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    EXPECT_TRUE(Recorder.Messages.empty());
}

namespace {

std::string TwoPageStory() {
    // The byte A7 is the section sign in Windows-1252, which starts a command. A hex escape in C++
    // swallows every hex digit that follows, so a command beginning with a digit or a letter from
    // A to F would need its literal split in two. The key h on Start leads to Hall, which gives a
    // second page to come back to.
    return Crlf({"QKN V4,0", "<TITLE>", "Two", "<BODY>", "$$Start", "\xA7SELECT Go",
                 "\xA7POS Hall ?= Hall #h", "\xA7&", "$$Hall", "A hall.", "<END>"});
}

} // namespace

// Ctrl+C closes at once; Ctrl+Shift+T brings the story back on its page, once,
// and only until another story opens.
TEST_F(UiTest, ReopenClosedStoryBringsTheStoryBackOnItsPage) {
    const std::string path = Write("two.qkn", TwoPageStory());
    Start({path});
    // Qt runs window shortcuts only for the active window, so without this step the Ctrl keys sent
    // below could go unanswered.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QAction* reopen = Menus().ReopenClosed1;
    // No story has been closed yet, so there is nothing to bring back.
    EXPECT_FALSE(reopen->isEnabled());
    // Leaves the first page before closing. Without this move, reopening on the right page would
    // look the same as simply opening the file at Start.
    QTest::keyClick(Form->Image1, Qt::Key_H);
    QTest::keyClick(Form->Image1, Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(Form->CurrentFile());
    EXPECT_TRUE(reopen->isEnabled());

    QTest::keyClick(Form->Image1, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_EQ(Marker(), "Hall");
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Two");
    EXPECT_EQ(Form->Image1->Access->Text(), "A hall.");
    const TAnnouncer& announcer = View().Aids().Announcer();
    // The announcement carries the file name and the page's marker in its name, and the page's
    // text in its description.
    EXPECT_EQ(announcer.accessibleName(), "Reopened two.qkn, Hall");
    EXPECT_EQ(announcer.accessibleDescription(), "A hall.");
    // Reopening uses up the remembered story: with it open again, the item is disabled until the
    // next close.
    EXPECT_FALSE(reopen->isEnabled());

    // Another story that opens takes the closed one's place.
    const std::string other = Write("other.qkn", TitledStory("Other"));
    Form->Close1->trigger();
    OpenThroughMenu(other);
    EXPECT_FALSE(reopen->isEnabled());
    // Other is now the story closed last, so the reopen below has to bring back Other. Caption Two
    // here would mean that the earlier story was still remembered.
    Form->Close1->trigger();
    reopen->trigger();
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Other");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, AClosedStoryThatIsGoneReportsItsErrorAndLeavesNoStory) {
    const std::string path = Write("two.qkn", TwoPageStory());
    Start({path});
    Form->Close1->trigger();
    // Asserted, because with the file still there the reopen would succeed and the error path
    // would go untested.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    Menus().ReopenClosed1->trigger();
    EXPECT_EQ(Recorder.Errors().size(), 1u);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0");
    // A failed attempt also uses up the remembered story, so the item does not stay enabled for a
    // file that cannot be opened.
    EXPECT_FALSE(Menus().ReopenClosed1->isEnabled());
}

// Every item can be reached by Alt, its menu's letter and its own, and no two
// items of a menu share a letter.
TEST_F(UiTest, EveryMenuItemHasAnAccessKeyOfItsOwn) {
    Start();
    // Recent Stories and Reading Voice fill themselves later; they have items now.
    Menus().FillRecent({"/tmp/a.qkn", "/tmp/b.qkn"});
    // findChildren searches all levels below the form, so submenus are found with the top menus.
    QList<QMenu*> menus = Form->findChildren<QMenu*>();
    // The menu bar is a group like any menu: its letters, used with Alt, must differ from one
    // another too. Letters only compete within a group, so File and Fileinfo can both use F.
    QList<QList<QAction*>> groups = {Form->MainMenu1->actions()};
    for (QMenu* menu : menus)
        groups << menu->actions();
    for (const QList<QAction*>& items : groups) {
        // Maps each letter to the text of the item that took it, so that a clash can name both
        // items.
        QMap<QChar, QString> taken;
        for (QAction* item : items) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            const QString text = item->text();
            // Finds the first ampersand followed by some other character, the mark Qt puts before
            // an access key. Without one, indexOf gives -1, which the ASSERT_GE below reports
            // before the text is indexed.
            const qsizetype amp = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (Menus().ReadingVoice1->actions().contains(item))
                continue; // the speech engine's voices, by their names
            ASSERT_GE(amp, 0) << text.toStdString();
            // Lower case, because access keys ignore case. In the Navigation menu "&Begin" gives
            // b, "&Goto..." g, "Bac&k" k, "&Forward" f and "&Resume" r; with "&Back" the first and
            // third would clash.
            const QChar key = text.at(amp + 1).toLower();
            EXPECT_FALSE(taken.contains(key))
                << text.toStdString() << " and " << taken.value(key).toStdString();
            taken.insert(key, text);
        }
    }
}

// Alt+S opens the System menu and 4 picks Version 4.0 there, closing the menu.
TEST_F(UiTest, AltSAndADigitPickAVersion) {
    Start();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // The window starts on version 4, so another version must be chosen first for the digit to
    // have something to change.
    Form->V1->trigger();
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::AltModifier);
    // The menu may open only after some turns of the event loop, and the digit is sent to the menu
    // itself, so the test waits until it is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->System1->isVisible(); }));
    QTest::keyClick(Form->System1, Qt::Key_4);
    EXPECT_TRUE(Form->V4->isChecked());
    EXPECT_FALSE(Form->V1->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->System1->isVisible(); }));
}

TEST_F(UiTest, FileInfoShowsNameAuthorVersionAndMode) {
    Start();
    // Triggered with no story open: no box may appear.
    Form->Fileinfo1->trigger();
    EXPECT_TRUE(Recorder.Messages.empty());

    OpenThroughMenu(Write("story.qkn", TitledStory("T", "abc")));
    Form->Fileinfo1->trigger();
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Kind, TMessageKind::Information);
    EXPECT_EQ(Recorder.Messages[0].Caption, "File Info");
    EXPECT_EQ(Recorder.Messages[0].Text,
              "Fileinfo: story.qkn\r\rAuthor: abc\rVersion: 4\rFilemode: 1");

    // Story text is Windows-1252; the version keeps its single-precision digits.
    OpenThroughMenu(Write("k\xC3\xA4se.qkn",
                          Crlf({"QKN", "<DATA>", "J\xFCrgen", "1,1", "300", "<BODY>", "$$A"})));
    // The mode 300 is shown as 44, which is 300 - 256, so only the low byte is kept. The version
    // 1,1 is written with a decimal comma and becomes the nearest single-precision number, printed
    // as 1.10000002384186. The file's name is in UTF-8, while the author inside it is in
    // Windows-1252.
    Form->Fileinfo1->trigger();
    // The first story's box is still recorded, so the newest one is taken from the back.
    EXPECT_EQ(Recorder.Messages.back().Text,
              QString::fromUtf8("Fileinfo: käse.qkn\r\rAuthor: Jürgen\rVersion: "
                                "1.10000002384186\rFilemode: 44"));
}

TEST_F(UiTest, ProgramInfoIsEightLinesWithOrWithoutAStory) {
    Start();
    Form->Programinfo1->trigger();
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    const TRecordedMessage& box = Recorder.Messages[0];
    EXPECT_EQ(box.Caption, "Programinformation");
    EXPECT_EQ(box.Kind, TMessageKind::Information);
    const QStringList lines = box.Text.split(u'\r');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "QKN-Viewer V4.0");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Bases on QKN-Technology");
    EXPECT_EQ(lines[6], "");
    EXPECT_FALSE(box.Text.contains(u'\n'));
}

TEST_F(UiTest, CaptionDecodesTheTitle) {
    // The byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
    // title tells the two encodings apart; the E9 of é is the same in both.
    Start({Write("t.qkn", TitledStory("Caf\xE9 \x80"))});
    EXPECT_EQ(Caption(), QString::fromUtf8("QKN-Viewer V4.0 Café €"));
}

// Qt decodes names that are not UTF-8 into replacement characters; the story
// must still open by its own bytes, from the dialog as from a drop.
TEST_F(UiTest, NamesThatAreNotUtf8OpenFromTheDialogAndByDrop) {
    // E4 is ä in a single-byte encoding. Followed by an r it is no valid UTF-8 sequence, so Qt
    // cannot decode this name without loss.
    const std::string path =
        Write("m\xe4rchen.qkn", Crlf({"QKN", "<TITLE>", "Old", "<BODY>", "$$A"}));
    const QString lossy = QFile::decodeName(QByteArray::fromStdString(path));
    // Guards the test's premise: if the name survived the trip through QString, opening it would
    // prove nothing about the story's own bytes.
    ASSERT_NE(QFile::encodeName(lossy).toStdString(), path); // what Qt alone would open
    Start();
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"dialog",
         [&] {
             // The dialog can only hand back a QString, so it answers with the damaged name, and
             // the window has to find the real file from that.
             Recorder.OpenAnswers.push_back(lossy);
             Form->Open1->trigger();
         }},
        {"drop",
         [&] {
             QMimeData data;
             // The URL is built from the raw bytes: E4 becomes %E4, and the slashes are kept so
             // that the path stays a path. Going through QString would lose the byte before the
             // drop even began.
             data.setUrls({QUrl::fromEncoded(
                 "file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(Form.get(), &enter);
             EXPECT_TRUE(enter.isAccepted());
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
             QApplication::sendEvent(Form.get(), &drop);
             // Lets anything the drop has queued run before the story is checked.
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& way : ways) {
        // Both ways open the same file, so the story of the first must be gone before the second;
        // otherwise a drop that did nothing would pass.
        Form->Close1->trigger();
        way.open();
        EXPECT_TRUE(Recorder.Messages.empty()) << way.how;
        Recorder.Messages.clear();
        ASSERT_TRUE(Form->CurrentFile()) << way.how;
        EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Old") << way.how;
        // The story opens by its bytes, but the name shown is the decoded one, replacement
        // characters included.
        EXPECT_EQ(Form->CurrentFileName(), QFileInfo(lossy).fileName()) << way.how;
    }
}

TEST_F(UiTest, DroppingAStoryOpensItLikeOpen) {
    const std::string path =
        Write("dropped.qkn", Crlf({"QKN", "<TITLE>", "Dropped", "<BODY>", "$$A"}));
    Start();
    // A version other than the starting one, so that the class name below shows that a drop obeys
    // the selected version as Open does.
    Form->V2->trigger();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(path))});

    // The event holds only a pointer to the data, so the QMimeData has to outlive both events.
    // sendEvent calls the handler directly, and its answer can be read from the event at once.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
    QCoreApplication::processEvents();

    EXPECT_TRUE(Recorder.Messages.empty());
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_STREQ(Form->CurrentFile()->ClassName(), "TQKNFileV2");
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Dropped");
    EXPECT_EQ(Form->CurrentFileName(), "dropped.qkn");

    // Anything but one story file is refused.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(Q(Write("notes.txt", "x")))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so that an accepted event could only be the window's own doing.
    refused.setAccepted(false);
    QApplication::sendEvent(Form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(UiTest, ThePageViewTellsScreenReadersThePageText) {
    const std::string path =
        Write("story.qkn", Story({"$$A", "\xA7TITLE Gate", "Go \xA7$on.", "\xA7SELECT Where?",
                                  "\xA7POS In ?= B #i", "\xA7&", "$$B", "Inside.", "<END>"}));
    Start({path});
    // Asks through Qt's accessibility layer, as a screen reader's bridge does, and not through the
    // widget's own members.
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(Form->Image1);
    ASSERT_TRUE(page && page->textInterface());
    // Reads the text afresh at each call, so the same lambda serves after the page has changed and
    // after the story has closed. The range from 0 to -1 stands for the whole text.
    const auto words = [&] { return page->textInterface()->text(0, -1); };
    // The words as drawn: a story without user fonts shows the code as text.
    EXPECT_EQ(words(), QString::fromUtf8("Gate\nGo \u00A7$on.\nWhere?\nIn  [I]"));
    EXPECT_EQ(page->text(QAccessible::Name), "Gate");
    // The key moves to page B, and the same interface must now give the new page's text and name.
    QTest::keyClick(Form->Image1, Qt::Key_I);
    EXPECT_EQ(words(), "Inside.");
    EXPECT_EQ(page->text(QAccessible::Name), "B"); // no title: the marker's name
    Form->Close1->trigger();
    EXPECT_EQ(words(), "");
    EXPECT_EQ(page->text(QAccessible::Name), "No story open");
}
