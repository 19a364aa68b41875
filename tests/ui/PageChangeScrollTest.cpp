// A new page is shown from its top left; the same page keeps its place.
#include "UiTestSupport.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Two pages, each taller and wider than the view, that lead to each other.
std::string TallStory() {
    std::string s = Crlf({"QKN V4,0", "<BODY>"});
    for (const char* page : {"One", "Two"}) {
        s += Crlf({std::string("$$") + page, "\xA7SELECT Go",
                   std::string("\xA7POS Other ?= ") + (page[1] == 'n' ? "Two" : "One") + " #n",
                   "\xA7&"});
        for (int i = 0; i < 100; ++i)
            s += std::string(200, 'W') + "\r\n";
    }
    return s + "<END>\r\n";
}

} // namespace

TEST_F(UiTest, APageChangeShowsTheNewPageFromItsTopLeft) {
    struct Row {
        const char* Name;
        std::function<void(TMainForm&)> Action;
        const char* Page;
        bool ToTopLeft;
    };
    const Row rows[] = {
        {"key", [](TMainForm& f) { QTest::keyClick(f.ScrollBox1, Qt::Key_N); }, "Two", true},
        {"key without a choice", [](TMainForm& f) { QTest::keyClick(f.ScrollBox1, Qt::Key_Q); },
         "One", false},
        {"Begin", [](TMainForm& f) { f.Begin1->trigger(); }, "One", true},
        {"Goto", [](TMainForm& f) { f.Goto1->trigger(); }, "Two", true},
    };
    Recorder.OnModal = [](TNavForm& nav) {
        nav.Select(1);
        nav.Button1->click();
    };
    Start({Write("tall.qkn", TallStory())});
    QScrollBar& across = *Form->ScrollBox1->horizontalScrollBar();
    QScrollBar& down = *Form->ScrollBox1->verticalScrollBar();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Form->CurrentFile()->GotoMarker("One");
        Form->FitImageToPage();
        QCoreApplication::processEvents();
        ASSERT_GT(down.maximum(), 0);
        ASSERT_GT(across.maximum(), 0);
        across.setValue(across.maximum());
        down.setValue(down.maximum());
        row.Action(*Form);
        EXPECT_EQ(Marker(), row.Page);
        EXPECT_EQ(across.value() == 0 && down.value() == 0, row.ToTopLeft);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Back, Forward and a reload that loses the reader's page reach another page
// too; a reload that keeps the page keeps the place on it.
TEST_F(UiTest, HistoryAndReloadShowANewPageFromItsTopLeftToo) {
    const std::string path = Write("tall.qkn", TallStory());
    Start({path});
    QScrollBar& across = *Form->ScrollBox1->horizontalScrollBar();
    QScrollBar& down = *Form->ScrollBox1->verticalScrollBar();
    const auto scrollAway = [&] {
        QCoreApplication::processEvents();
        across.setValue(across.maximum());
        down.setValue(down.maximum());
        ASSERT_GT(down.value(), 0);
    };
    const auto atTopLeft = [&] { return across.value() == 0 && down.value() == 0; };
    QTest::keyClick(Form->ScrollBox1, Qt::Key_N);
    ASSERT_EQ(Marker(), "Two");
    scrollAway();
    Menus().Back1->trigger();
    EXPECT_EQ(Marker(), "One");
    EXPECT_TRUE(atTopLeft());
    scrollAway();
    Menus().Forward1->trigger();
    EXPECT_EQ(Marker(), "Two");
    EXPECT_TRUE(atTopLeft());

    scrollAway();
    const int place = down.value();
    View().Reload();
    EXPECT_EQ(Marker(), "Two");
    EXPECT_EQ(down.value(), place);
    // Written again without the page on show: the first page, from its top.
    std::string shorter = TallStory();
    shorter.replace(shorter.find("$$Two"), 5, "$$Six");
    Write("tall.qkn", shorter);
    View().Reload();
    EXPECT_EQ(Marker(), "One");
    EXPECT_TRUE(atTopLeft());
    EXPECT_TRUE(Recorder.Messages.empty());
}
