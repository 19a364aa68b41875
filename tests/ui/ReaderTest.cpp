// What a reader of today expects of the window: history, zoom, remembered
// state, the empty view's hint, the keys table and the page's text.
#include "SettingsTestSupport.h"
#include "platform/Codepage.h"
#include "qt/BitmapCanvas.h"
#include "session/History.h"
#include "session/Zoom.h"
#include "ui/EmptyHint.h"
#include "ui/KeysForm.h"
#include "ui/Settings.h"
#include <set>

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Sends a press and then a release straight to the widget. sendEvent() returns once the handlers
// have run, so callers can check the page on the next line without spinning the event loop. It
// does not take ownership either, which is why the events can live on the stack.
void Release(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The page bitmap's bytes, row by row.
QByteArray PageBytes(TImage& image) {
    // The result is a deep copy, so it stays a valid snapshot while the canvas is redrawn or
    // resized, and two calls can be compared. The length is the stride times the height in device
    // pixels, not page pixels; the cast widens the first factor so the product is not computed in
    // int.
    const TBitmapCanvas& c = image.Canvas();
    return QByteArray(reinterpret_cast<const char*>(c.Bits()),
                      static_cast<qsizetype>(c.BytesPerLine()) * c.DeviceHeight());
}

} // namespace

TEST(PageHistoryTest, MovesLikeABrowsersHistory) {
    // Each step: 'v' visits the page, 'b' goes back, 'f' forward, 'c' clears;
    // then the page on show and whether Back and Forward can move.
    struct Step {
        char Op;
        // Read for 'v' alone; the other steps carry a 0 that means nothing.
        int Page;
        // -1 when the history has no current page, before the first visit and after a clear.
        int Current;
        bool CanBack;
        bool CanForward;
    };
    // The steps run on one history, so their order matters. Visiting 0, 3, 5 and going back twice
    // ends on 0, where a third step back changes nothing. Forward then gives 3, and visiting 3
    // again, the page already on show, keeps 5 ahead. Visiting 7 instead drops 5, so the next step
    // forward has nowhere to go.
    const Step steps[] = {
        {'b', 0, -1, false, false}, {'v', 0, 0, false, false}, {'v', 0, 0, false, false},
        {'v', 3, 3, true, false},   {'v', 5, 5, true, false},  {'b', 0, 3, true, true},
        {'b', 0, 0, false, true},   {'b', 0, 0, false, true},  {'f', 0, 3, true, true},
        {'v', 3, 3, true, true},    {'v', 7, 7, true, false},  {'f', 0, 7, true, false},
        {'b', 0, 3, true, true},    {'b', 0, 0, false, true},  {'c', 0, -1, false, false},
        {'f', 0, -1, false, false},
    };
    TPageHistory history;
    // Pages are kept by name; -1 stands for none.
    const auto current = [&] { return std::stoi(history.Current().value_or("-1")); };
    int n = 0;
    for (const Step& s : steps) {
        // Numbers the steps from 1, so a failure names its row in the table.
        SCOPED_TRACE(++n);
        switch (s.Op) {
        case 'v':
            history.Visit(std::to_string(s.Page));
            break;
        case 'b':
            EXPECT_EQ(history.Back().has_value(), s.Current != current());
            break;
        case 'f':
            EXPECT_EQ(history.Forward().has_value(), s.Current != current());
            break;
        default:
            history.Clear();
        }
        // Checked after the steps that could not move as well: those must leave the page and both
        // flags as they were.
        EXPECT_EQ(current(), s.Current);
        EXPECT_EQ(history.CanGoBack(), s.CanBack);
        EXPECT_EQ(history.CanGoForward(), s.CanForward);
    }
}

// Builds a history by visits and steps back, filters it with Retain(), then reads the result
// through the public moves alone: the current page first, then the whole list from its start.
TEST(PageHistoryTest, ReadingTheStoryAgainKeepsThePagesItStillHas) {
    // The history before, where it stands, the pages the story still has;
    // the history after, where it stands.
    struct Row {
        std::vector<std::string> Pages;
        // Index into Pages, from 0, of the page the history stands on before the filtering.
        int Pos;
        std::set<std::string> Kept;
        std::vector<std::string> After;
        // Index into After, or -1 when neither the current page nor one before it was kept. After
        // need not be empty then.
        int PosAfter;
    };
    // In the third row a, b, a, c loses b; the two a's now adjoin and become one, so c moves from
    // 3 to 1. In the fourth the current page b itself goes, and the history falls back to a at 0.
    // In the fifth the current a goes with nothing before it, so no page is current while b and c
    // still lie ahead.
    const Row rows[] = {
        {{"a", "b", "c"}, 2, {"a", "b", "c"}, {"a", "b", "c"}, 2},
        {{"a", "b", "c"}, 2, {"a", "c"}, {"a", "c"}, 1},
        {{"a", "b", "a", "c"}, 3, {"a", "c"}, {"a", "c"}, 1},
        {{"a", "b", "c"}, 1, {"a", "c"}, {"a", "c"}, 0},
        {{"a", "b", "c"}, 0, {"b", "c"}, {"b", "c"}, -1},
        {{"a", "b"}, 1, {}, {}, -1},
    };
    for (const Row& r : rows) {
        TPageHistory history;
        for (const std::string& page : r.Pages)
            history.Visit(page);
        // The visits leave the history on its last page; this walks it back to Pos. With three
        // pages and Pos 1, i starts at 2 and one step back is made.
        for (int i = static_cast<int>(r.Pages.size()) - 1; i > r.Pos; --i)
            history.Back();
        history.Retain([&](const std::string& page) { return r.Kept.count(page) > 0; });
        // Must come before the rewinding below, which moves the position. The index is formed only
        // when PosAfter is not negative, so -1 is not cast to a huge unsigned value.
        EXPECT_EQ(history.Current().value_or("none"),
                  r.PosAfter < 0 ? "none" : r.After[static_cast<std::size_t>(r.PosAfter)]);
        // The whole history, from its start.
        while (history.Back()) {
        }
        std::vector<std::string> after;
        // With no current page nothing is added here, and the first Forward() below gives the
        // first page instead. So the row that ends at -1 still collects b and c.
        if (const auto first = history.Current())
            after.push_back(*first);
        while (const auto next = history.Forward())
            after.push_back(*next);
        EXPECT_EQ(after, r.After);
    }
}

// In and Out are themselves clamped before the comparison, so a row may hold a value outside the
// range. From 10, a step out is written as 10 but must give ClampZoom(10), which is 50; from 999
// both steps must give 400. A zoom between two steps goes to its neighbour on the side asked for:
// 120 steps in to 125 and out to 110.
TEST(ZoomStepsTest, StepFromAnyZoomAndStayInRange) {
    struct Row {
        int From, In, Out, Clamped;
    };
    const Row rows[] = {
        {100, 110, 90, 100}, {50, 67, 50, 50},     {400, 400, 300, 400}, {120, 125, 110, 120},
        {10, 50, 10, 50},    {999, 999, 400, 400}, {67, 75, 50, 67},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.From);
        EXPECT_EQ(ZoomStepIn(r.From), ClampZoom(r.In));
        EXPECT_EQ(ZoomStepOut(r.From), ClampZoom(r.Out));
        EXPECT_EQ(ClampZoom(r.From), r.Clamped);
    }
}

TEST(RecentStoriesTest, NewestFirstWithoutDuplicatesAtMostTen) {
    // The list is passed in and a new one returned, so each result has to be assigned back.
    std::vector<std::string> recent;
    for (int i = 0; i < 12; ++i)
        recent = WithRecentStory(recent, "/s/" + std::to_string(i) + ".qkn");
    // Stops the test on a wrong size, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(recent.size(), std::size_t{MaxRecentStories});
    EXPECT_EQ(recent.front(), "/s/11.qkn");
    // Twelve stories, 0 to 11, went in and ten stay, so 0 and 1 fell off the old end and 2 is the
    // oldest left.
    EXPECT_EQ(recent.back(), "/s/2.qkn");
    // Story 5 is in the middle of the list. Adding it again has to move it to the front, leaving
    // the size at the limit and no second copy behind.
    recent = WithRecentStory(recent, "/s/5.qkn");
    EXPECT_EQ(recent.size(), std::size_t{MaxRecentStories});
    EXPECT_EQ(recent.front(), "/s/5.qkn");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "/s/5.qkn"), 1);
}

TEST_F(UiTest, BackAndForwardRetraceKeysBeginAndGoto) {
    Start({Write("walk.qkn", WalkStory())});
    auto page = [&] { return Marker(); };
    EXPECT_FALSE(Menus().Back1->isEnabled());
    Release(Form.get(), Qt::Key_F);
    Release(Form.get(), Qt::Key_H);
    ASSERT_EQ(page(), "Hall");
    Form->Begin1->trigger();
    // Set before Goto1 is triggered, because the dialog is answered from inside its modal run; by
    // the time trigger() returns, the page has already changed.
    Recorder.OnModal = [](TNavForm& nav) {
        nav.Select(1); // Forest
        nav.Button1->click();
    };
    Form->Goto1->trigger();
    ASSERT_EQ(page(), "Forest");

    // A key that stays on the page is no move.
    Release(Form.get(), Qt::Key_Q);
    // The moves so far were Start, Forest, Hall, Start, Forest. Four steps back retrace them in
    // reverse, the second visits to Start and Forest being entries of their own. The fifth finds
    // nothing older and stays on Start.
    const char* backs[] = {"Start", "Hall", "Forest", "Start", "Start"};
    for (const char* expected : backs) {
        Menus().Back1->trigger();
        EXPECT_EQ(page(), expected);
    }
    EXPECT_FALSE(Menus().Back1->isEnabled());
    // Alt+Right and the mouse's back button work the menu's way.
    Release(Form.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(page(), "Forest");
    QTest::mouseClick(Form->Image1, Qt::BackButton);
    EXPECT_EQ(page(), "Start");
    // The mouse goes forward to Forest, so the menu's step after it lands on Hall, the third entry
    // of the walk.
    QTest::mouseClick(Form->Image1, Qt::ForwardButton);
    Menus().Forward1->trigger();
    EXPECT_EQ(page(), "Hall");
    // A new move after going back drops the pages ahead.
    Menus().Back1->trigger();
    // Going back left the history on Forest with Hall, Start and Forest ahead. H leads to Hall,
    // the same page that was next, so the page name alone cannot show that the old entries are
    // gone; the disabled Forward item does.
    Release(Form.get(), Qt::Key_H);
    EXPECT_EQ(page(), "Hall");
    EXPECT_FALSE(Menus().Forward1->isEnabled());
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Both files hold the same story text, so their page names match. The history must be dropped
// because another file was opened, even though its old entries would still name real pages.
TEST_F(UiTest, AnotherStoryStartsANewHistory) {
    const std::string walk = Write("walk.qkn", WalkStory());
    Start({walk});
    // Makes a move first, so that Back would have somewhere to go if the old history were carried
    // over.
    Release(Form.get(), Qt::Key_F);
    OpenThroughMenu(Write("other.qkn", WalkStory()));
    EXPECT_FALSE(Menus().Back1->isEnabled());
    Menus().Back1->trigger();
    EXPECT_EQ(Marker(), "Start");
    Form->Close1->trigger();
    EXPECT_FALSE(Menus().Back1->isEnabled());
    Menus().Back1->trigger(); // no story: nothing to do, no error
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Goes up two steps, down one and then to actual size, so the page is redrawn at other densities
// before the comparison. Equal bytes mean no scaling residue is left behind.
TEST_F(UiTest, AtActualSizeTheZoomLeavesEveryPixelAsItWas) {
    const std::string walk = Write("walk.qkn", WalkStory());
    Start({walk});
    // Lets pending layout and painting finish before the reference size and bytes are taken.
    QApplication::processEvents();
    const QSize size = Form->Image1->size();
    const QByteArray before = PageBytes(*Form->Image1);
    for (QAction* step :
         {Menus().ZoomIn1, Menus().ZoomIn1, Menus().ZoomOut1, Menus().ActualSize1}) {
        step->trigger();
        QApplication::processEvents();
    }
    EXPECT_EQ(View().ZoomPercent(), 100);
    EXPECT_EQ(Form->Image1->size(), size);
    EXPECT_EQ(PageBytes(*Form->Image1), before);
}

TEST_F(UiTest, ZoomDrawsThePageAgainAtTheZoomedDensity) {
    Start({Write("walk.qkn", WalkStory())});
    struct Row {
        int Percent;
    };
    for (const Row row : {Row{200}, Row{400}, Row{50}, Row{150}}) {
        SCOPED_TRACE(row.Percent);
        View().SetZoom(row.Percent);
        const double zoom = row.Percent / 100.0;
        TBitmapCanvas& c = Form->Image1->Canvas();
        // Page pixels stay page pixels; the store has zoom times as many,
        // for the whole page up to actual size and for the part in view above.
        EXPECT_EQ(Form->CurrentFile()->PageWidth() <= c.Width(), true);
        // The screen's own ratio multiplies with the zoom: on a screen of ratio 2, a zoom of 150
        // percent needs a canvas ratio of 3.
        const double ratio = Form->Image1->devicePixelRatioF();
        EXPECT_NEAR(c.DevicePixelRatio(), zoom * ratio, 1e-9);
        // Above actual size the bitmap holds just the strip in view, so its width is the view's
        // and not the zoomed page's. Up to actual size it holds the full width, rounded up: 641
        // page pixels at 50 percent make 321.
        const int shown = zoom > 1 ? Form->ScrollBox1->ContentsInView().width()
                                   : static_cast<int>(std::ceil(c.Width() * zoom));
        // One device pixel of slack for the rounding when a fractional ratio is applied.
        EXPECT_NEAR(c.DeviceWidth(), shown * ratio, 1.0);
        // The bitmap covers the image with less than a page pixel to spare.
        for (const auto& [image, bitmap] : {std::pair{Form->Image1->width(), c.Width()},
                                            std::pair{Form->Image1->height(), c.Height()}}) {
            // The bitmap is counted in whole page pixels, so it may overshoot the image by less
            // than one of them. An image 1000 wide at 150 percent needs 667 page pixels; they
            // cover 1000.5, a surplus of 0.5, below the allowed 1.5.
            EXPECT_GE(bitmap * zoom, image - 1e-9);
            EXPECT_LT(bitmap * zoom - image, zoom);
        }
        // The image still covers the view.
        EXPECT_GE(Form->Image1->width(), View().Show().ViewWidth() - 1);
    }
    // Clamped at both ends; the items say so.
    View().SetZoom(1000);
    // A zoom out of range is brought to the nearest limit rather than refused, and the item that
    // would go further is disabled.
    EXPECT_EQ(View().ZoomPercent(), MaxZoom);
    EXPECT_FALSE(Menus().ZoomIn1->isEnabled());
    View().SetZoom(1);
    EXPECT_EQ(View().ZoomPercent(), MinZoom);
    EXPECT_FALSE(Menus().ZoomOut1->isEnabled());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, ZoomKeepsThePartOfThePageInView) {
    // A page tall enough to scroll at every zoom.
    std::vector<std::string> lines = {"QKN V4,0", "<BODY>", "$$Long"};
    // The page needs to be higher than the view even at the smallest zoom used below, or there
    // would be no scroll position to keep.
    for (int i = 0; i < 200; ++i)
        lines.push_back("Line " + std::to_string(i));
    lines.push_back("<END>");
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    Start({Write("long.qkn", text)});
    QScrollBar* v = Form->ScrollBox1->verticalScrollBar();
    v->setValue(v->maximum() / 2);
    const int viewHeight = Form->ScrollBox1->viewport()->height();
    auto centre = [&] { return (v->value() + viewHeight / 2.0) / Form->Image1->Zoom(); };
    const double before = centre();
    // Each zoom starts from where the last one left the view, while the comparison is with the
    // first position. Small rounding errors that add up from step to step would therefore show.
    for (int percent : {200, 400, 75, 100}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        EXPECT_NEAR(centre(), before, 2.0);
    }
}

TEST_F(UiTest, CtrlWheelZoomsAndPlainWheelScrolls) {
    Start({Write("walk.qkn", WalkStory())});
    QWidget* view = Form->ScrollBox1->viewport();
    // The event goes to the viewport, where a scroll area receives its wheel events. The pixel
    // delta is left null, so the angle delta alone carries the movement; 120 is one notch of an
    // ordinary wheel.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(10, 10);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), ZoomStepIn(100));
    // Two notches arriving in one event have to count as two steps, not one.
    wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(View().ZoomPercent(), ZoomStepOut(ZoomStepOut(ZoomStepIn(100))));
    const int zoom = View().ZoomPercent();
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(View().ZoomPercent(), zoom);
}

TEST_F(UiTest, FullScreenTogglesWithTheItem) {
    Start();
    Menus().FullScreen1->trigger();
    // The window's state and the item's check mark are both tested after each trigger, since one
    // could change without the other.
    EXPECT_TRUE(Form->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(Menus().FullScreen1->isChecked());
    Menus().FullScreen1->trigger();
    EXPECT_FALSE(Form->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(Menus().FullScreen1->isChecked());
}

TEST_F(UiTest, TheEmptyViewSaysWhatToDo) {
    Start();
    // This pointer is used again after stories are opened and closed, so the hint has to be hidden
    // and shown, not deleted and made anew.
    TEmptyHint* hint = View().EmptyHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QString::fromLatin1(EmptyHintText));
    // Centred in the view, not on the page bitmap.
    const QRect view = Form->ScrollBox1->viewport()->rect();
    // A pixel of slack, because an odd difference between the two sizes cannot be halved exactly.
    EXPECT_NEAR(hint->geometry().center().x(), view.center().x(), 1);
    EXPECT_NEAR(hint->geometry().center().y(), view.center().y(), 1);
    EXPECT_EQ(hint->parentWidget(), Form->ScrollBox1->viewport());
    OpenThroughMenu(Write("walk.qkn", WalkStory()));
    EXPECT_FALSE(hint->isVisible());
    Form->Close1->trigger();
    EXPECT_TRUE(hint->isVisible());
    // A file that fails to open leaves no story, so the hint has to stay.
    OpenThroughMenu(Write("bad.qkn", "not a story\r\n"));
    EXPECT_TRUE(hint->isVisible());
}

// Checks one direction: a shortcut in a menu must be in the table. The table may list more, such
// as keys that belong to no menu item.
TEST_F(UiTest, TheKeysTableNamesEveryShortcutOfTheMenus) {
    Start();
    // One row can name several keys, parted by commas; they are split and trimmed so that each can
    // be looked up alone.
    QStringList listed;
    for (int i = 0; i < KeyHelpCount; ++i)
        for (const QString& keys : QString::fromUtf8(KeyHelp[i].Keys).split(u','))
            listed << keys.trimmed();
    // findChildren() searches recursively, so submenus are covered too.
    for (QMenu* menu : Form->findChildren<QMenu*>()) {
        for (QAction* item : menu->actions())
            for (const QKeySequence& key : item->shortcuts()) {
                SCOPED_TRACE(item->text().toStdString());
                // Portable text spells a shortcut the same on each platform and in each language,
                // which is how it can match the fixed table.
                EXPECT_TRUE(listed.contains(key.toString(QKeySequence::PortableText)))
                    << key.toString().toStdString();
            }
    }
    // Built but not run, so it adds nothing to the count of modal runs below.
    TKeysForm form;
    EXPECT_EQ(form.Table->rowCount(), KeyHelpCount);
    Release(Form.get(), Qt::Key_F1);
    EXPECT_EQ(Recorder.ModalRuns, 1);
    Menus().Keys1->trigger();
    EXPECT_EQ(Recorder.ModalRuns, 2);
}

TEST(KeysTableTest, TheManPageListsTheSameKeys) {
    // The path is joined by the compiler from adjacent literals, so QKN_EXAMPLES_DIR has to be
    // defined as a string literal.
    QFile man(QStringLiteral(QKN_EXAMPLES_DIR "/../data/qkn-viewer.1"));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(man.readAll());
    for (int i = 0; i < KeyHelpCount; ++i) {
        // roff writes a minus sign as "\-".
        QString keys = QString::fromUtf8(KeyHelp[i].Keys);
        keys.replace(u'-', QStringLiteral("\\-"));
        // The leading macro and the closing newline make the match cover the rest of the line;
        // without the newline, a row's keys would also be found as the start of a longer list.
        EXPECT_TRUE(page.contains(QStringLiteral(".B ") + keys + u'\n')) << KeyHelp[i].Keys;
    }
}

// The literals are broken after \xA7 where a B follows, because a hex escape takes in all hex
// digits after it and would swallow the B. The choice's key, written #y, is expected in its drawn
// form, [Y].
TEST_F(UiTest, CopyPageTextTakesTheWordsAsDrawnAndCtrlCStillCloses) {
    // Speech, a comment, inline codes and "§§" in narration, and choices: the
    // clipboard gets them as the page shows them.
    Start({Write("words.qkn", Crlf({
                                  "QKN V4,0",
                                  "<BODY>",
                                  "$$Start",
                                  "He said \"\xA7"
                                  "B loud\" (aside \xA7I here) and \xA7\xA7 both.",
                                  "\xA7SELECT Go?",
                                  "\xA7POS Yes ?= Start #y",
                                  "\xA7&",
                                  "<END>",
                              }))});
    // Without user fonts the codes are drawn as text, in speech and comments
    // too, and "\xA7\xA7" shows both signs.
    const QString expected = Q(AnsiToUtf8("He said \"\xA7"
                                          "B loud\" (aside \xA7I here) and \xA7\xA7 both.\n"
                                          "Go?\nYes  [Y]"));
    // Text left over from before must not be able to satisfy the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // The accessible text of the image has to be the same string as the copied one, so a screen
    // reader and the clipboard agree.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form->Image1)->textInterface()->text(0, -1),
              expected);
    EXPECT_TRUE(Form->CurrentFile());
    // Without Shift the same key closes the story, so this has to come last: afterwards there is
    // no page left to copy.
    QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_FALSE(Menus().CopyPageText1->isEnabled());
}

// Two windows run one after the other on the same settings. The first leaves behind a recent
// story, the page Hall, a zoom and a size; the second has to bring each back from what was stored.
TEST_F(SettingsTest, TheWindowComesBackAsItWasLeft) {
    const std::string walk = Write("walk.qkn", WalkStory());
    Start();
    EXPECT_FALSE(Menus().Recent1->menuAction()->isEnabled());
    // The answer is queued before Open1 asks for it. It is used up there, which is why the same
    // item in the second window finds none and counts as cancelled.
    Recorder.OpenAnswers.push_back(Q(walk));
    Form->Open1->trigger();
    Release(Form.get(), Qt::Key_F);
    Release(Form.get(), Qt::Key_H);
    View().SetZoom(150);
    Form->resize(640, 400);
    Quit();

    Start();
    EXPECT_EQ(View().ZoomPercent(), 150);
    EXPECT_EQ(Form->size(), QSize(640, 400));
    // The recorder outlives both windows; still one entry shows that the second window opened no
    // dialog by itself.
    EXPECT_EQ(Recorder.OpenStarts.size(), 1u);
    Form->Open1->trigger(); // cancelled; it starts where the last one chose
    EXPECT_EQ(Recorder.OpenStarts.back(), QString::fromStdString(Dir.Path()) + "/*.qkn");
    const QList<QAction*> recent = Menus().Recent1->actions();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_TRUE(recent.front()->text().endsWith("walk.qkn"));
    recent.front()->trigger();
    // Lets work the item may have posted run before the page is looked at.
    QApplication::processEvents();
    ASSERT_TRUE(Form->CurrentFile());
    // A story still opens on its first page; Resume is the reader's choice.
    EXPECT_EQ(Marker(), "Start");
    QTest::keyClick(Form.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Marker(), "Hall");
    EXPECT_TRUE(Recorder.Messages.empty());
    // Resume counts as a move.
    Menus().Back1->trigger();
    // Opening put Start into the history and Resume added Hall, so one step back returns to Start.
    EXPECT_EQ(Marker(), "Start");
}

TEST_F(SettingsTest, AGoneRecentStoryIsDroppedWithAMessage) {
    const std::string gone = Write("gone.qkn", WalkStory());
    const std::string kept = Write("kept.qkn", WalkStory());
    Start({gone});
    OpenThroughMenu(kept);
    // Deleted behind the window's back. The menu still lists both stories, as the next check
    // shows; the entry goes when it is chosen.
    std::remove(gone.c_str());
    ASSERT_EQ(Menus().Recent1->actions().size(), 2);
    // The newest story comes first, so the one opened earlier, now gone, is the last entry.
    Menus().Recent1->actions().back()->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Recorder.Errors().size(), 1u);
    EXPECT_TRUE(Recorder.Errors().front().contains("gone.qkn"));
    ASSERT_EQ(Menus().Recent1->actions().size(), 1);
    EXPECT_TRUE(Menus().Recent1->actions().front()->text().endsWith("kept.qkn"));
    EXPECT_EQ(Marker(), "Start"); // the open story stays
}

TEST_F(SettingsTest, NothingIsReadOrWrittenWhenSwitchedOff) {
    const std::string walk = Write("walk.qkn", WalkStory());
    {
        // Quit() runs inside this block too, so saving on the way out is covered as well as saving
        // while the window is open.
        TEnvVar off("QKN_VIEWER_NO_SETTINGS", "1");
        Start({walk});
        Release(Form.get(), Qt::Key_F);
        View().SetZoom(200);
        Quit();
        EXPECT_TRUE(SettingsFiles().isEmpty());
    }
    // Remembered now, then ignored when switched off again.
    Start({walk});
    View().SetZoom(200);
    Quit();
    EXPECT_FALSE(SettingsFiles().isEmpty());
    // Declared before Start(), so the window is built with the switch already set, and it holds
    // until the test ends.
    TEnvVar off("QKN_VIEWER_NO_SETTINGS", "1");
    Start();
    // The stored zoom is 200; 100 shows that the file, though present, was not read.
    EXPECT_EQ(View().ZoomPercent(), 100);
    EXPECT_TRUE(Menus().Recent1->actions().isEmpty());
}

TEST_F(SettingsTest, AZoomChosenWhileThePageCannotBeDrawnIsKept) {
    const std::string broken = Write(
        "broken.qkn",
        Crlf({"QKN V4,0", "<BODY>", "$$A", "\xA7IMAGE <missing.bmp> [10/10]", "Text.", "<END>"}));
    Start({broken});
    QApplication::processEvents();
    // Drops the errors of the first drawing, so that the check below sees only what the zoom
    // itself reports.
    Recorder.Messages.clear();
    // As the menu and the wheel run it. The page shows as it was drawn, so
    // its error, reported when it was drawn, is not reported again.
    Guard([&] { View().SetZoom(150); });
    EXPECT_TRUE(Recorder.Errors().empty());
    Quit();
    Start();
    // The choice has to be stored even though the page could not be redrawn without its missing
    // image.
    EXPECT_EQ(View().ZoomPercent(), 150);
}

// The open dialog is Qt's, which keeps its state in a file of Qt's own: the
// viewer's file is the only one written, and none when switched off.
TEST_F(SettingsTest, TheOpenDialogWritesNoFileOfItsOwn) {
    // Runs the open dialog for real and dismisses it. Triggering Open1 blocks in the dialog's own
    // event loop, so the timer has to be running beforehand. It fires every 20 ms until a file
    // dialog is the active modal widget; before that the cast gives null and the tick does
    // nothing. The timer dies with the call, and the recorder is put back for the rest of the
    // test.
    const auto cancelRealDialog = [this] {
        SetDialogs(nullptr);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        timer.start(20);
        Form->Open1->trigger();
        SetDialogs(&Recorder);
    };
    {
        TEnvVar off("QKN_VIEWER_NO_SETTINGS", "1");
        Start();
        cancelRealDialog();
        Quit();
        EXPECT_EQ(SettingsFiles(), QStringList());
    }
    Start();
    cancelRealDialog();
    Quit();
    const QStringList files = SettingsFiles();
    // One file exactly: the viewer's own, with nothing beside it from the dialog.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().endsWith("/qkn-viewer/qkn-viewer.conf"));
    // What the dialog keeps lives there instead.
    TViewerSettings settings;
    EXPECT_FALSE(settings.OpenDialogState().isEmpty());
}

// Compares the story's bytes after a full session, with the window closed, so a write on exit
// would be caught too. The loop then checks that no story file was put among the settings.
TEST_F(SettingsTest, TheStoryFileIsNeverWritten) {
    const std::string text = WalkStory();
    const std::string walk = Write("walk.qkn", text);
    Start({walk});
    Release(Form.get(), Qt::Key_F);
    Quit();
    QFile file(Q(walk));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), text);
    for (const QString& f : SettingsFiles())
        EXPECT_FALSE(f.endsWith(".qkn"));
}

TEST_F(UiTest, ZoomWithoutAStoryKeepsTheClosedPageBlackOverTheView) {
    Start({Write("walk.qkn", WalkStory())});
    Form->Close1->trigger();
    // Taken after closing, so it is the size of the empty view, which the zooms below must not
    // scale.
    const QSize size = Form->Image1->size();
    for (int percent : {200, 50, 100}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        EXPECT_EQ(Form->Image1->size(), size);
        const QByteArray bytes = PageBytes(*Form->Image1);
        // Needed because all_of() is true for an empty range, so a missing bitmap would otherwise
        // pass as black.
        ASSERT_FALSE(bytes.isEmpty());
        // Read as 32-bit pixels, four bytes each, hence the division below. 0xFF000000 is full
        // alpha with no colour, so a transparent pixel, 0, would fail.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(bytes.constData());
        EXPECT_TRUE(std::all_of(pixels, pixels + bytes.size() / 4,
                                [](std::uint32_t p) { return p == 0xFF000000; }));
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}
