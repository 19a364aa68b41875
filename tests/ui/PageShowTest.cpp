// How the window shows a page, and the parts of the window around it: menus
// built once, one drawing per move, no scroll bars where the page fits, the
// navigator, the keys table and the recent stories.
#include "UiTestSupport.h"
#include "session/Zoom.h"
#include "ui/KeysForm.h"
#include "ui/PageMouse.h"
#include "ui/RecentText.h"
#include "ui/ScreenFit.h"

#include <QCursor>
#include <QHeaderView>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <map>

namespace {

// A short page with a choice at its top left, and a tall, wide one.
std::string ShortAndTallStory() {
    // On Short, T leads to Tall and S stays; on Tall, S leads back to Short and A stays. The tests
    // below rely on these four keys.
    std::string s =
        Crlf({"QKN V4,0", "<BODY>", "$$Short", "\xA7SELECT Go", "\xA7POS Tall ?= Tall #t",
              "\xA7POS Stay ?= Short #s", "\xA7&", "A short page.", "$$Tall"});
    // Words first: where the short page has its choices, the tall one has none.
    for (int i = 0; i < 80; ++i)
        s += std::string(150, 'W') + "\r\n";
    return s + Crlf({"\xA7SELECT Go", "\xA7POS Short ?= Short #s", "\xA7POS Stay ?= Tall #a",
                     "\xA7&", "<END>"});
}

// Every shortcut of the window with the items that carry it.
std::map<QString, int> ShortcutUses(const QWidget& window) {
    // A count above 1 means that two actions share a key. Qt then reports the shortcut as
    // ambiguous and triggers neither of them.
    std::map<QString, int> uses;
    for (const QAction* action : window.findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            ++uses[key.toString()];
    return uses;
}

QStringList MenuTitles(const QMenuBar& bar) {
    QStringList titles;
    for (const QAction* action : bar.actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST_F(UiTest, ChoosingAVersionKeepsTheMenusAsTheyAre) {
    Start();
    const QStringList titles = MenuTitles(*Form->MainMenu1);
    const int items = static_cast<int>(Form->findChildren<QAction*>().size());
    // The versions go back and forth and end on V4, the version the story opened below is written
    // for. Menus built anew on each choice would show as more actions than were counted before.
    for (QAction* version : {Form->V4, Form->V3, Form->V4, Form->V1, Form->V4})
        version->trigger();
    EXPECT_EQ(MenuTitles(*Form->MainMenu1), titles);
    EXPECT_EQ(static_cast<int>(Form->findChildren<QAction*>().size()), items);
    for (const auto& [key, count] : ShortcutUses(*Form))
        EXPECT_EQ(count, 1) << key.toStdString();
    // The reader's keys still act, not an ambiguous pair.
    OpenThroughMenu(Write("s.qkn", ShortAndTallStory()));
    QTest::keyClick(Form->ScrollBox1, Qt::Key_T);
    ASSERT_EQ(Marker(), "Tall");
    // Alt+Left goes back in the history from Tall to Short. It would do nothing if two actions
    // carried it.
    QTest::keyClick(Form.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Marker(), "Short");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, AKeyReleaseDrawsThePageOnceAtAnyZoom) {
    Start({Write("s.qkn", ShortAndTallStory())});
    QScrollBar& across = *Form->ScrollBox1->horizontalScrollBar();
    QScrollBar& down = *Form->ScrollBox1->verticalScrollBar();
    for (const int percent : {100, 200, 400}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        // In this order the keys go from Short to Tall, stay on Tall and return to Short, so each
        // zoom begins on the same page. A covers the case where the page does not change but is
        // still drawn once.
        for (const Qt::Key key : {Qt::Key_T, Qt::Key_A, Qt::Key_S}) {
            // The bars get their new ranges from the event loop, and the maxima read below depend
            // on them.
            QCoreApplication::processEvents();
            // Scrolled away, so that the new page's top left must be drawn.
            across.setValue(across.maximum());
            down.setValue(down.maximum());
            // The count is taken after the scrolling, so a drawing caused by moving the bars is
            // not put down to the key.
            const int before = View().Show().DrawCount();
            QTest::keyClick(Form->ScrollBox1, key);
            EXPECT_EQ(View().Show().DrawCount() - before, 1)
                << QKeySequence(key).toString().toStdString();
        }
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, APageThatFitsGetsNoScrollBarAtAnyZoom) {
    Start({Write("s.qkn", ShortAndTallStory())});
    const QScrollBar& across = *Form->ScrollBox1->horizontalScrollBar();
    const QScrollBar& down = *Form->ScrollBox1->verticalScrollBar();
    for (const int percent : ZoomSteps) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        QCoreApplication::processEvents();
        // Tall enough for the short page at every step up to 200 %.
        if (percent <= 200) {
            // A maximum of 0 means there is nothing to scroll. The image must still be at least as
            // large as the viewport, or a strip beside it would stay uncovered.
            EXPECT_EQ(across.maximum(), 0);
            EXPECT_EQ(down.maximum(), 0);
            EXPECT_GE(Form->Image1->width(), Form->ScrollBox1->viewport()->width());
            EXPECT_GE(Form->Image1->height(), Form->ScrollBox1->viewport()->height());
        }
    }
    // The closed page too.
    View().SetZoom(100);
    Form->Close1->trigger();
    // With the story closed no page can need more room, so the bars must stay away at 300 % as
    // well.
    for (const int percent : {110, 125, 175, 300}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        QCoreApplication::processEvents();
        EXPECT_EQ(across.maximum(), 0);
        EXPECT_EQ(down.maximum(), 0);
    }
}

TEST_F(UiTest, KeyboardZoomKeepsTheStartOfTheLinesInView) {
    Start({Write("s.qkn", ShortAndTallStory())});
    QTest::keyClick(Form->ScrollBox1, Qt::Key_T);
    const QScrollBar& across = *Form->ScrollBox1->horizontalScrollBar();
    const QScrollBar& down = *Form->ScrollBox1->verticalScrollBar();
    for (int step = 0; step < 3; ++step) {
        Menus().ZoomIn1->trigger();
        // The view starts at the left and top edges and must stay there through every step.
        // Zooming about the centre would move it right and cut off the start of the lines.
        EXPECT_EQ(across.value(), 0);
        EXPECT_EQ(down.value(), 0);
    }
    // Away from the edges the view's centre stays where it was.
    QCoreApplication::processEvents();
    QScrollBar& h = *Form->ScrollBox1->horizontalScrollBar();
    h.setValue(h.maximum() / 2);
    const QWidget& view = *Form->ScrollBox1->viewport();
    // The centre is measured in page units, so that it can be compared across zooms. A bar at 300
    // with a view 684 wide at 200 % gives (300 + 342) / 2.0 = 321. The tolerance of 2 leaves room
    // for the bar's whole-number positions.
    const double centre = (h.value() + view.width() / 2) / (View().ZoomPercent() / 100.0);
    Menus().ZoomIn1->trigger();
    EXPECT_NEAR((h.value() + view.width() / 2) / (View().ZoomPercent() / 100.0), centre, 2);
}

TEST_F(UiTest, TheCaptionShowsAZoomOtherThanActualSize) {
    Start({Write("s.qkn", ShortAndTallStory())});
    const QString caption = Caption();
    View().SetZoom(150);
    EXPECT_EQ(Caption(), caption + " (150 %)");
    Form->Close1->trigger();
    // The zoom outlives the story: closing removes the story from the caption but leaves the
    // percentage, until the actual size is chosen.
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle) + " (150 %)");
    Menus().ActualSize1->trigger();
    EXPECT_EQ(Caption(), QString::fromLatin1(AppTitle));
}

TEST_F(UiTest, EscapeLeavesFullScreenAndIsAKeyOtherwise) {
    Start({Write("s.qkn", ShortAndTallStory())});
    // Outside full screen Escape is passed on like a key without a choice, so it neither changes
    // the window nor reports an error.
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_FALSE(Form->isFullScreen());
    Menus().FullScreen1->trigger();
    ASSERT_TRUE(Form->windowState() & Qt::WindowFullScreen);
    QTest::keyClick(Form->ScrollBox1, Qt::Key_Escape);
    EXPECT_FALSE(Form->windowState() & Qt::WindowFullScreen);
    // The menu's check mark must follow when full screen is left by key and not through the menu.
    EXPECT_FALSE(Menus().FullScreen1->isChecked());
    EXPECT_EQ(Marker(), "Short");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, TheHandFollowsAChoiceMadeByKey) {
    Start({Write("s.qkn", ShortAndTallStory())});
    const TChoiceLabel label = Form->CurrentFile()->Layout().Labels.at(0);
    // Two pixels in from the label's corner is inside the label, and near enough to the top left
    // to lie over plain words on the tall page.
    const QPoint over(label.Rect.Left + 2, label.Rect.Top + 2);
    // The real pointer is moved as well as the event sent. No mouse event follows the key below,
    // so the change of page itself has to bring the cursor up to date.
    QCursor::setPos(Form->Image1->mapToGlobal(over));
    QTest::mouseMove(Form->Image1, over);
    ASSERT_EQ(Form->Image1->cursor().shape(), Qt::PointingHandCursor);
    // The tall page has no label at that point: the hand goes at once.
    QTest::keyClick(Form->ScrollBox1, Qt::Key_T);
    ASSERT_EQ(Marker(), "Tall");
    // This makes sure of the test's own premise: with a label at the same point on the tall page
    // the hand would rightly stay.
    ASSERT_EQ(ChoiceLabelAt(Form->CurrentFile()->Layout(), over.x(), over.y()), nullptr);
    EXPECT_NE(Form->Image1->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(UiTest, TheNavigatorStartsInTheListOverTheWindowEveryTime) {
    Start({Write("s.qkn", ShortAndTallStory())});
    // The real dialog, with its own event loop.
    SetDialogs(nullptr);
    int shown = 0;
    // Goto1->trigger() blocks while the navigator is open, so the timer runs this inside the
    // dialog's loop. Ticks that come before the dialog is visible do nothing.
    const auto answer = [&] {
        auto* nav = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!nav || !nav->isVisible())
            return;
        TNavForm& form = Form->NavForm();
        ++shown;
        EXPECT_EQ(form.focusWidget(), form.ListBox1) << "showing " << shown;
        const QPoint middle = form.frameGeometry().center();
        const QPoint window = Form->frameGeometry().center();
        // A few pixels are allowed for rounding when one frame is centred over the other.
        EXPECT_LE((middle - window).manhattanLength(), 4) << "showing " << shown;
        // Down to the second entry and OK, by keys alone.
        QTest::keyClick(form.ListBox1, Qt::Key_Down);
        // The first Down chooses Short, as no row is current at the start, and the second chooses
        // Tall.
        QTest::keyClick(form.ListBox1, Qt::Key_Down);
        form.Button1->setFocus();
        QTest::keyClick(form.Button1, Qt::Key_Space);
    };
    // The second showing is the one that matters: the first left the focus on the OK button, and
    // the list must have it again.
    for (const char* page : {"Tall", "Tall"}) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, answer);
        timer.start(20);
        Form->Goto1->trigger();
        timer.stop();
        EXPECT_EQ(Marker(), page);
        // Going back to Short makes the next Goto a real change of page.
        Form->Begin1->trigger();
    }
    SetDialogs(&Recorder);
    // Each of the two showings was answered exactly once.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST(KeysFormTest, ShowsEveryRowAtOnce) {
    TKeysForm form;
    form.show();
    // The table has its final size only when the window is exposed; measured earlier, the cells
    // could lie elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect view = form.Table->viewport()->rect();
    for (int row = 0; row < KeyHelpCount; ++row) {
        const QRect cell = form.Table->visualRect(form.Table->model()->index(row, 0));
        // The whole cell must lie inside the viewport, so a row cut off at the bottom fails as
        // well.
        EXPECT_TRUE(view.contains(cell)) << KeyHelp[row].Keys;
    }
}

TEST(RecentTextTest, NumbersAndAmpersands) {
    struct Row {
        int Index;
        const char* Path;
        const char* Text;
    };
    // Indexes 0 to 8 get their number 1 to 9 as the menu's access key. Index 9 is shown as 10 with
    // the 0 as its key, and from index 10 on there is none. An ampersand in the path is doubled,
    // because Qt would take a single one as the mark of an access key.
    const Row rows[] = {
        {0, "/s/a.qkn", "&1 /s/a.qkn"},
        {8, "/s/i.qkn", "&9 /s/i.qkn"},
        {9, "/s/j.qkn", "1&0 /s/j.qkn"},
        {10, "/s/k.qkn", "11 /s/k.qkn"},
        {0, "/s/Tom & Jerry.qkn", "&1 /s/Tom && Jerry.qkn"},
        {1, "/s/&&.qkn", "&2 /s/&&&&.qkn"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RecentItemText(r.Index, QString::fromUtf8(r.Path)), QString::fromUtf8(r.Text));
}

TEST(ScreenFitTest, AWindowIsMovedAndShrunkOntoTheScreen) {
    struct Row {
        QRect Frame, Available, Fitted;
    };
    // A frame that fits stays as it is, and one too large shrinks to the available size. One that
    // sticks out moves back by its own size: 1280 - 696 = 584 across and 900 - 480 = 420 down. The
    // available area need not begin at 0: the fourth row starts at 30 down, the last at 1280
    // across.
    const Row rows[] = {
        {{229, 122, 696, 480}, {0, 0, 1280, 900}, {229, 122, 696, 480}},
        {{229, 122, 1392, 960}, {0, 0, 1280, 900}, {0, 0, 1280, 900}},
        {{1000, 800, 696, 480}, {0, 0, 1280, 900}, {584, 420, 696, 480}},
        {{-50, -20, 696, 480}, {0, 30, 1280, 870}, {0, 30, 696, 480}},
        {{0, 0, 40000, 40000}, {1280, 0, 1920, 1050}, {1280, 0, 1920, 1050}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FitInto(r.Frame, r.Available), r.Fitted);
}

TEST_F(UiTest, TheWindowStartsWholeOnTheScreenWithItsIcon) {
    Start();
    const QRect available = Form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(Form->geometry()))
        << available.width() << "x" << available.height();
    // The icon comes once the first frame is on the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->windowIcon().isNull(); }));
    const QList<QSize> sizes = Form->windowIcon().availableSizes();
    for (const int size : {48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    // Equal cache keys mean that the window shares the one icon and has no copy built from the
    // files again.
    EXPECT_EQ(Form->windowIcon().cacheKey(), ViewerIcon().cacheKey());
    // Far larger than the screen, as a large scale factor makes it.
    Form->resize(available.size() * 2);
    // The window is made twice as wide and as high as the free area, so both directions have to
    // shrink.
    KeepOnScreen(Form.get());
    EXPECT_LE(Form->width(), available.width());
    EXPECT_LE(Form->height(), available.height());
}

// Each size from the smallest file at least as large, else the largest.
TEST_F(UiTest, TheIconGivesEachSizeAskedFor) {
    // Asking for 512 gives 256: a picture is made smaller to fit but not enlarged beyond the
    // largest file.
    const struct {
        int Asked, Given;
    } rows[] = {{16, 16}, {48, 48}, {64, 64}, {100, 100}, {256, 256}, {512, 256}};
    for (const auto& row : rows) {
        const QPixmap picture = ViewerIcon().pixmap(row.Asked);
        EXPECT_EQ(picture.size(), QSize(row.Given, row.Given)) << row.Asked;
        EXPECT_EQ(ViewerIcon().actualSize(QSize(row.Asked, row.Asked)),
                  QSize(row.Given, row.Given));
    }
    // Each call returns the same object, so the pictures are not loaded anew.
    EXPECT_EQ(&ViewerIcon(), &ViewerIcon());
}

TEST_F(UiTest, TheOpenDialogStartsBesideTheStoryOnShow) {
    const std::string story = Write("s.qkn", ShortAndTallStory());
    Start({story});
    Form->Open1->trigger();
    ASSERT_EQ(Recorder.OpenStarts.size(), 1u);
    // The dialog is given the story's full path, not just its folder.
    EXPECT_EQ(Recorder.OpenStarts[0], Q(story));
    // Without a story, where the dialog was last.
    Form->Close1->trigger();
    Form->Open1->trigger();
    // After Close the start is still that path, so the place must be remembered apart from the
    // open story.
    EXPECT_EQ(Recorder.OpenStarts.back(), Q(story));
}
