// Begin and the marker navigator.
#include "UiTestSupport.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

std::string NavStory() {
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

} // namespace

TEST_F(UiTest, NavigatorHasItsDesignValues) {
    Start();
    TNavForm& nav = *Form->NavForm;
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
    EXPECT_EQ(Recorder.ModalRuns, 0);
    EXPECT_EQ(View().Show().RepaintCount(), 0);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, BeginReturnsToTheFirstPage) {
    Start({Write("nav.qkn", NavStory())});
    QTest::keyClick(Form.get(), Qt::Key_H);
    EXPECT_EQ(Marker(), "Hall");
    for (int i = 0; i < 2; ++i) { // also when already there
        const int before = View().Show().RepaintCount();
        Form->Begin1->trigger();
        EXPECT_EQ(Marker(), "Start");
        EXPECT_EQ(View().Show().RepaintCount(), before + 1);
    }
}

TEST_F(UiTest, BeginOnAStoryWithoutMarkersReportsTheIndexError) {
    Start({Write("none.qkn", Crlf({"QKN", "<BODY>", "text", "<END>"}))});
    Recorder.Messages.clear(); // the first fit already fails without a page
    const int before = View().Show().RepaintCount();
    Form->Begin1->trigger();
    EXPECT_EQ(Recorder.Errors(), std::vector<QString>({"Index out of Range"}));
    EXPECT_EQ(View().Show().RepaintCount(), before);
}

TEST_F(UiTest, GotoListsEveryMarkerAndJumpsToThePickedOne) {
    Start({Write("nav.qkn", NavStory())});
    QTest::keyClick(Form.get(), Qt::Key_H);
    QStringList shown;
    QString label;
    Recorder.OnModal = [&](TNavForm& nav) {
        shown = Items(nav);
        label = nav.Label1->text();
        EXPECT_EQ(nav.ItemIndex(), -1);
        nav.Select(4);
        QTest::mouseClick(nav.Button1, Qt::LeftButton);
    };
    const int before = View().Show().RepaintCount();
    Form->Goto1->trigger();
    EXPECT_EQ(shown, QStringList({"Start", "Hall", "Cellar", "Hall", QString::fromUtf8("Küche")}));
    EXPECT_EQ(label, "Current: Hall");
    EXPECT_EQ(Marker(), "K\xFC"
                        "che");
    EXPECT_EQ(View().Show().RepaintCount(), before + 1);

    // Either entry of a name that occurs twice reaches its first marker.
    Recorder.OnModal = [](TNavForm& nav) {
        nav.Select(3);
        nav.Button1->click();
    };
    Form->Goto1->trigger();
    EXPECT_EQ(Form->CurrentFile()->CurrentMarker(), 1);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, GotoCancelledOrClosedKeepsThePageButRedraws) {
    Start({Write("nav.qkn", NavStory())});
    const std::vector<std::function<void(TNavForm&)>> ways = {
        [](TNavForm& nav) { nav.Button2->click(); },
        [](TNavForm& nav) { nav.close(); },
        [](TNavForm& nav) { QTest::keyClick(nav.ListBox1, Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        Recorder.OnModal = [&](TNavForm& nav) {
            nav.Select(2);
            way(nav);
            EXPECT_NE(nav.result(), mrOk);
        };
        const int before = View().Show().RepaintCount();
        Form->Goto1->trigger();
        EXPECT_EQ(Marker(), "Start");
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
    EXPECT_EQ(View().Show().RepaintCount(), before);
}

TEST_F(UiTest, CtrlGOpensTheNavigator) {
    Start({Write("nav.qkn", NavStory())});
    Form->activateWindow();
    QTest::keyClick(Form.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Recorder.ModalRuns, 1);
}

TEST_F(UiTest, NeitherNavigatorButtonTakesEnter) {
    Start({Write("nav.qkn", NavStory())});
    Recorder.OnModal = [](TNavForm& nav) {
        for (QPushButton* button : {nav.Button1, nav.Button2}) {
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
        const QRect entry = nav.ListBox1->visualRect(nav.ListBox1->model()->index(2, 0));
        // As the window system sends it: a click, then the second press.
        QTest::mouseClick(nav.ListBox1->viewport(), Qt::LeftButton, {}, entry.center());
        QTest::mouseDClick(nav.ListBox1->viewport(), Qt::LeftButton, {}, entry.center());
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
    EXPECT_EQ(nav.Count(), 4);
    EXPECT_EQ(nav.Text(1), QString::fromUtf8("Küche"));
    EXPECT_EQ(nav.Item(1), "K\xFC"
                           "che");
    EXPECT_EQ(nav.Item(3), "");
    EXPECT_EQ(nav.ItemIndex(), -1);
    EXPECT_THROW(nav.Item(4), Exception);
    EXPECT_THROW(nav.Item(-1), Exception);
    nav.SetItems({});
    EXPECT_EQ(nav.Count(), 0);
    EXPECT_THROW(nav.Item(0), Exception);
}
