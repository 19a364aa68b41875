// Begin and the marker navigator.
#include "UiTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>

namespace {

std::string NavStory() {
    // The markers sit at indexes 0 Start, 1 Hall, 2 Cellar, 3 Hall and 4 Küche, and the tests pick
    // by these numbers. Hall stands twice on purpose, so that picking by name and by position can
    // be told apart. The last name is split because a hex escape takes every hex digit after it:
    // unsplit, the c of "che" would join the \xFC.
    return Crlf({"QKN V4,0", "<BODY>", "$$Start", "\xA7SELECT Go", "\xA7POS Hall ?= Hall #h",
                 "\xA7&", "$$Hall", "$$Cellar", "$$Hall",
                 "$$K\xFC"
                 "che",
                 "<END>"});
}

QStringList Items(const TNavForm& nav) {
    QStringList items;
    for (int i = 0; i < nav.Count(); ++i)
        items << nav.Text(i);
    return items;
}

// The real navigator, with its own event loop, as the reader meets it.
class ShownNavigatorTest : public UiTest {
protected:
    void SetUp() override { Start({Write("nav.qkn", NavStory())}); }
    // If Goto returned before the navigator was acted on, the recorder would still be switched
    // off, so it is put back here.
    void TearDown() override { SetDialogs(&Recorder); }
    // Runs Goto; once the navigator is up and active, the reader acts on it.
    void Goto(const std::function<void(TNavForm&)>& act) {
        // Without a recorder the real navigator runs and trigger() below does not return until it
        // closes. The reader's part must therefore come from a timer that fires inside the
        // navigator's own event loop.
        SetDialogs(nullptr);
        bool acted = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* nav = dynamic_cast<TNavForm*>(QApplication::activeModalWidget());
            // Ticks are skipped until the navigator is the active window, since key and focus
            // checks depend on that. The flag is set before act runs, so a tick that arrives while
            // act handles events cannot start it again.
            if (acted || !nav || QApplication::activeWindow() != nav)
                return;
            acted = true;
            // What follows the navigator's closing is recorded again.
            SetDialogs(&Recorder);
            act(*nav);
            // An act that leaves the navigator open would keep trigger() from returning, so it is
            // cancelled here.
            if (nav->isVisible())
                nav->Button2->click();
        });
        timer.start(10);
        Form->Goto1->trigger();
        // Without this check a navigator that never came up would let the test pass with none of
        // act's checks run.
        EXPECT_TRUE(acted);
    }
};

// What a screen reader is told of the list: its description, and the names
// of the rows that are focused and of those that are selected.
struct TListAccess {
    QString Description;
    QStringList Focused;
    QStringList Selected;
    // The comparison lets a test state the whole expected picture in one line; the stream operator
    // below lets GoogleTest print both sides when they differ.
    bool operator==(const TListAccess&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TListAccess& list) {
    return out << list.Description.toStdString() << " focused "
               << list.Focused.join(u',').toStdString() << " selected "
               << list.Selected.join(u',').toStdString();
}
TListAccess ListAccess(QListView* list) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    TListAccess access{view->text(QAccessible::Description), {}, {}};
    // Focus and selection are collected separately because a list can have a current row that is
    // not selected. Both lists stay empty when nothing is chosen.
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* row = view->child(i);
        if (row->state().focused)
            access.Focused << row->text(QAccessible::Name);
        if (row->state().selected)
            access.Selected << row->text(QAccessible::Name);
    }
    return access;
}

} // namespace

TEST_F(ShownNavigatorTest, OpensWithNothingChosenAndDownChoosesTheFirstPage) {
    Goto([](TNavForm& nav) {
        QListView* list = nav.ListBox1;
        // The list has the keys; no entry is current, so none is framed, and
        // a screen reader is told that none is chosen.
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_FALSE(list->currentIndex().isValid());
        EXPECT_EQ(nav.ItemIndex(), -1);
        EXPECT_EQ(ListAccess(list), TListAccess({"Current: Start, none chosen", {}, {}}));
        // With no current row the first Down lands on row 0, Start, and not on row 1; the second
        // one moves on to Hall. The description drops its "none chosen" as soon as a row is
        // chosen.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(ListAccess(list), TListAccess({"Current: Start", {"Start"}, {"Start"}}));
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(ListAccess(list), TListAccess({"Current: Start", {"Hall"}, {"Hall"}}));
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), nav.Button1);
        // Space presses the focused button; Enter would not, as neither button is a default one.
        QTest::keyClick(nav.Button1, Qt::Key_Space);
    });
    // Row 1 is the first Hall, so the marker index is 1.
    EXPECT_EQ(Form->CurrentFile()->CurrentMarker(), 1);
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Leaving the list and coming back picks nothing either; OK with nothing
// chosen still fails with the list's error.
TEST_F(ShownNavigatorTest, TabbingBackToTheListChoosesNothing) {
    Goto([](TNavForm& nav) {
        QTest::keyClick(nav.ListBox1, Qt::Key_Tab);
        // The second arrival in the list is the delicate one: a Qt item view may make its first
        // row current when it gains focus without one. The row must still be invalid afterwards,
        // or OK would jump to a page the reader never picked.
        QTest::keyClick(nav.Button1, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), nav.ListBox1);
        EXPECT_FALSE(nav.ListBox1->currentIndex().isValid());
        QTest::keyClick(nav.ListBox1, Qt::Key_Tab);
        QTest::keyClick(nav.Button1, Qt::Key_Space);
    });
    // The error comes after OK, when Goto has already put the recorder back, and so it is
    // recorded. The -1 is the list's index for no row.
    EXPECT_EQ(Recorder.Errors(), std::vector<QString>({"List index out of bounds (-1)"}));
    EXPECT_EQ(Marker(), "Start");
}

TEST_F(UiTest, NavigatorHasItsDesignValues) {
    Start();
    // The form can be reached before it was ever shown, so its design is checked without running
    // it.
    TNavForm& nav = Form->NavForm();
    EXPECT_FALSE(nav.isVisible());
    EXPECT_EQ(nav.windowTitle(), "QKN Navigator");
    EXPECT_EQ(nav.size(), QSize(250, 209));
    EXPECT_EQ(nav.Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(nav.Label2->text(), QString::fromUtf8("Verfügbare Marker:"));
    EXPECT_EQ(nav.Label2->pos(), QPoint(8, 32));
    EXPECT_EQ(nav.ListBox1->geometry(), QRect(8, 56, 233, 113));
    EXPECT_EQ(nav.Button1->text(), "OK");
    EXPECT_EQ(nav.Button1->geometry(), QRect(8, 176, 75, 25));
    EXPECT_EQ(nav.Button2->text(), "Abbruch");
    EXPECT_EQ(nav.Button2->geometry(), QRect(168, 176, 75, 25));
    EXPECT_EQ(nav.Label1->font().family(), "Courier New");
    EXPECT_EQ(nav.Label1->font().pixelSize(), 16);
    EXPECT_EQ(nav.ListBox1->font().pixelSize(), 13);
    EXPECT_EQ(nav.Label1->palette().color(QPalette::WindowText), QColor(Qt::green));
    EXPECT_EQ(nav.Label2->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_EQ(nav.ListBox1->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(nav.palette().color(QPalette::Window), QColor(Qt::black));
    // Tab goes from the list to OK to Abbruch.
    QList<QWidget*> tabOrder;
    // The focus chain is a ring that also holds the list's inner widgets, such as its scroll bars,
    // which are left out here. Being a ring, it comes round to the list again if a button no
    // longer takes Tab; the loop still ends with three entries and the comparison fails.
    for (QWidget* w = nav.ListBox1; tabOrder.size() < 3; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) &&
            (w == nav.ListBox1 || !nav.ListBox1->isAncestorOf(w)))
            tabOrder << w;
    EXPECT_EQ(tabOrder, QList<QWidget*>({nav.ListBox1, nav.Button1, nav.Button2}));
}

TEST_F(UiTest, BeginAndGotoDoNothingWithoutAStory) {
    Start();
    Form->Begin1->trigger();
    Form->Goto1->trigger();
    // With no story open neither command shows the navigator, draws or reports an error.
    EXPECT_EQ(Recorder.ModalRuns, 0);
    EXPECT_EQ(View().Show().RepaintCount(), 0);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, BeginReturnsToTheFirstPage) {
    Start({Write("nav.qkn", NavStory())});
    // H is the key of the one choice on the Start page and leads to Hall.
    QTest::keyClick(Form.get(), Qt::Key_H);
    EXPECT_EQ(Marker(), "Hall");
    for (int i = 0; i < 2; ++i) { // also when already there
        const int before = View().Show().RepaintCount();
        Form->Begin1->trigger();
        EXPECT_EQ(Marker(), "Start");
        // The second pass begins on Start already, and Begin still draws exactly once.
        EXPECT_EQ(View().Show().RepaintCount(), before + 1);
    }
}

TEST_F(UiTest, BeginOnAStoryWithoutMarkersReportsTheIndexError) {
    Start({Write("none.qkn", Crlf({"QKN", "<BODY>", "text", "<END>"}))});
    Recorder.Messages.clear(); // the first fit already fails without a page
    const int before = View().Show().RepaintCount();
    Form->Begin1->trigger();
    EXPECT_EQ(Recorder.Errors(), std::vector<QString>({"Index out of Range"}));
    // The failed jump does not reach the redraw.
    EXPECT_EQ(View().Show().RepaintCount(), before);
}

TEST_F(UiTest, GotoListsEveryMarkerAndJumpsToThePickedOne) {
    Start({Write("nav.qkn", NavStory())});
    QTest::keyClick(Form.get(), Qt::Key_H);
    QStringList shown;
    QString label;
    // The recorder calls this in place of the reader while Goto1->trigger() is running, so what it
    // captures is filled by the time trigger() returns.
    Recorder.OnModal = [&](TNavForm& nav) {
        shown = Items(nav);
        label = nav.Label1->text();
        // The page on show is Hall, yet its row is not chosen beforehand; only the label names it.
        EXPECT_EQ(nav.ItemIndex(), -1);
        nav.Select(4);
        QTest::mouseClick(nav.Button1, Qt::LeftButton);
    };
    const int before = View().Show().RepaintCount();
    Form->Goto1->trigger();
    EXPECT_EQ(shown, QStringList({"Start", "Hall", "Cellar", "Hall", QString::fromUtf8("Küche")}));
    EXPECT_EQ(label, "Current: Hall");
    // The list shows the name as Unicode text, while the marker keeps the story's single byte
    // \xFC. The jump must use the bytes, not the shown text.
    EXPECT_EQ(Marker(), "K\xFC"
                        "che");
    EXPECT_EQ(View().Show().RepaintCount(), before + 1);

    // Either entry of a name that occurs twice reaches its first marker.
    Recorder.OnModal = [](TNavForm& nav) {
        // Row 3 is the second Hall, but the jump ends at index 1. The index is compared because
        // the name would be Hall for either marker.
        nav.Select(3);
        nav.Button1->click();
    };
    Form->Goto1->trigger();
    EXPECT_EQ(Form->CurrentFile()->CurrentMarker(), 1);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, GotoCancelledOrClosedKeepsThePageButRedraws) {
    Start({Write("nav.qkn", NavStory())});
    // The three ways out are the Abbruch button, closing the window and Escape in the list.
    const std::vector<std::function<void(TNavForm&)>> ways = {
        [](TNavForm& nav) { nav.Button2->click(); },
        [](TNavForm& nav) { nav.close(); },
        [](TNavForm& nav) { QTest::keyClick(nav.ListBox1, Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        Recorder.OnModal = [&](TNavForm& nav) {
            // Cellar is picked first, so staying on Start proves that the result decides and not
            // the selection.
            nav.Select(2);
            way(nav);
            EXPECT_NE(nav.result(), mrOk);
        };
        const int before = View().Show().RepaintCount();
        Form->Goto1->trigger();
        EXPECT_EQ(Marker(), "Start");
        // Goto redraws once after a cancel too, although the page is the same.
        EXPECT_EQ(View().Show().RepaintCount(), before + 1);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, GotoOkWithoutASelectionReportsTheListError) {
    Start({Write("nav.qkn", NavStory())});
    Recorder.OnModal = [](TNavForm& nav) { nav.Button1->click(); };
    const int before = View().Show().RepaintCount();
    Form->Goto1->trigger();
    EXPECT_EQ(Recorder.Errors(), std::vector<QString>({"List index out of bounds (-1)"}));
    EXPECT_EQ(Marker(), "Start");
    // Here nothing is drawn, unlike after a cancel: the error comes before the redraw.
    EXPECT_EQ(View().Show().RepaintCount(), before);
}

TEST_F(UiTest, CtrlGOpensTheNavigator) {
    Start({Write("nav.qkn", NavStory())});
    // Qt matches a window's shortcuts only while that window is active.
    Form->activateWindow();
    QTest::keyClick(Form.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Recorder.ModalRuns, 1);
}

TEST_F(UiTest, NeitherNavigatorButtonTakesEnter) {
    Start({Write("nav.qkn", NavStory())});
    Recorder.OnModal = [](TNavForm& nav) {
        for (QPushButton* button : {nav.Button1, nav.Button2}) {
            // A push button in a dialog is autoDefault unless told otherwise, and Enter would then
            // press it.
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
        // With and without an entry picked, and from every control.
        for (QWidget* w : std::initializer_list<QWidget*>{nav.ListBox1, nav.Button2, &nav}) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
            nav.Select(2);
        }
        // Had one of the keys counted as OK, the navigator would be closed by now with mrOk.
        EXPECT_TRUE(nav.isVisible());
        EXPECT_EQ(nav.result(), 0);
        nav.Button2->click();
    };
    Form->Goto1->trigger();
    EXPECT_EQ(Marker(), "Start");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, ADoubleClickedNavigatorEntryIsPickedLikeOk) {
    Start({Write("nav.qkn", NavStory())});
    Recorder.OnModal = [](TNavForm& nav) {
        // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
        // the list itself. Row 2 is Cellar.
        const QRect entry = nav.ListBox1->visualRect(nav.ListBox1->model()->index(2, 0));
        // As the window system sends it: a click, then the second press.
        QTest::mouseClick(nav.ListBox1->viewport(), Qt::LeftButton, {}, entry.center());
        QTest::mouseDClick(nav.ListBox1->viewport(), Qt::LeftButton, {}, entry.center());
        // The double click alone closes with OK; no button is pressed.
        EXPECT_EQ(nav.result(), mrOk);
        EXPECT_EQ(nav.ItemIndex(), 2);
    };
    Form->Goto1->trigger();
    EXPECT_EQ(Marker(), "Cellar");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST(NavFormTest, FilledInOneStepItListsTheNamesAndKeepsTheirBytes) {
    TNavForm nav;
    nav.AddItem("Old");
    nav.SetItems({"A",
                  "K\xFC"
                  "che",
                  "A", ""});
    // SetItems replaces what AddItem put there, so "Old" is gone. The repeated "A" and the empty
    // name each keep a row of their own, which makes four.
    EXPECT_EQ(nav.Count(), 4);
    EXPECT_EQ(nav.Text(1), QString::fromUtf8("Küche"));
    // Text gives the name decoded for display, Item the bytes as they were passed in.
    EXPECT_EQ(nav.Item(1), "K\xFC"
                           "che");
    EXPECT_EQ(nav.Item(3), "");
    EXPECT_EQ(nav.ItemIndex(), -1);
    // Valid indexes run from 0 to Count() - 1, here 3. Index 4, index -1 and, once the list is
    // empty, even index 0 throw.
    EXPECT_THROW(nav.Item(4), Exception);
    EXPECT_THROW(nav.Item(-1), Exception);
    nav.SetItems({});
    EXPECT_EQ(nav.Count(), 0);
    EXPECT_THROW(nav.Item(0), Exception);
}
