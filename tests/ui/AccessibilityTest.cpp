// What a screen reader learns of the page inside the program: the page is
// the focused document, named by its title and holding its words; choices are
// buttons that choose when pressed; each new page is announced once, however
// it was reached, and nothing else is. The same over AT-SPI, with a real bus
// and screen-reader client, is tests/a11y/atspi_test.py.
#include "UiTestSupport.h"
#include "ui/Announcer.h"
#include "ui/EmptyHint.h"
#include "ui/PageAccess.h"

#include <QAccessible>
#include <QScrollBar>
#include <fstream>
#include <map>

namespace {

std::string ChoiceStory(const std::string& extra = "") {
    return Crlf({"QKN V4,0", "<BODY>", "$$Start", "\xA7TITLE The Gate",
                 "A gate stands in the hedge.", "\xA7SELECT What now?",
                 "\xA7POS Open the gate ?= Garden #o", "\xA7POS Wait ?= Start #w", "\xA7&",
                 "$$Garden", "Roses grow here" + extra + ".", "\xA7SELECT Back?",
                 "\xA7POS Return ?= Start #r", "\xA7&", "<END>"});
}

class AccessibilityTest : public UiTest {
protected:
    void TearDown() override { QAccessible::setActive(false); }
    void Open(const std::string& story) {
        Path = Write("gate.qkn", story);
        Start({Path});
        // As the bridge says when a screen reader starts listening.
        QAccessible::setActive(true);
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        QApplication::processEvents();
        // Every event the page hands to the bridges, by kind.
        Form->Image1->Access->Notify = [this](QAccessibleEvent& event) {
            if (event.object() == Form->Image1)
                ++Heard[event.type()];
        };
    }
    QAccessibleInterface* Page() const {
        return QAccessible::queryAccessibleInterface(Form->Image1);
    }
    QString Words() const { return Page()->textInterface()->text(0, -1); }
    // An announcement of a new page is its name, its words and the focus,
    // each once; the focus stays on the page.
    void ExpectAnnounced(const char* how, int times = 1) {
        SCOPED_TRACE(how);
        QApplication::processEvents();
        for (const auto kind :
             {QAccessible::NameChanged, QAccessible::TextUpdated, QAccessible::Focus})
            EXPECT_EQ(Heard[kind], times) << kind;
        EXPECT_EQ(QApplication::focusWidget(), Form->Image1);
        Heard.clear();
    }
    void ExpectSilence(const char* how) { ExpectAnnounced(how, 0); }
    std::string Path;
    std::map<QAccessible::Event, int> Heard;
};

} // namespace

TEST_F(AccessibilityTest, ThePageIsTheFocusedDocumentAndItsChoicesAreButtons) {
    Open(ChoiceStory());
    EXPECT_EQ(QApplication::focusWidget(), Form->Image1);
    QAccessibleInterface* page = Page();
    EXPECT_EQ(page->role(), QAccessible::Document);
    EXPECT_TRUE(page->state().focused);
    EXPECT_TRUE(page->state().readOnly);
    EXPECT_EQ(page->text(QAccessible::Name), "The Gate");
    EXPECT_EQ(Words(), "The Gate\nA gate stands in the hedge.\nWhat now?\nOpen the gate  [O]\n"
                       "Wait  [W]");
    ASSERT_EQ(page->childCount(), 2);
    const struct {
        const char* Name;
        const char* Description;
    } expected[] = {{"Open the gate", "key O"}, {"Wait", "key W"}};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* choice = page->child(i);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->role(), QAccessible::Button);
        EXPECT_EQ(choice->text(QAccessible::Name), expected[i].Name);
        EXPECT_EQ(choice->text(QAccessible::Description), expected[i].Description);
        EXPECT_EQ(choice->parent(), page);
        EXPECT_EQ(page->indexOfChild(choice), i);
        EXPECT_EQ(page->childAt(choice->rect().center().x(), choice->rect().center().y()), choice);
        ASSERT_TRUE(choice->actionInterface());
        EXPECT_EQ(choice->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }
}

// The box of a choice is its label as drawn, on the screen: zoomed, and
// moved with the view.
TEST_F(AccessibilityTest, AChoiceStandsWhereItsLabelIsDrawnAtEveryZoom) {
    Open(ChoiceStory());
    for (const int percent : {100, 200, 50}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        const TChoiceLabel label = Form->CurrentFile()->Layout().Labels.at(0);
        const double zoom = percent / 100.0;
        const QRect drawn(Form->Image1->mapToGlobal(
                              QPoint(int(label.Rect.Left * zoom), int(label.Rect.Top * zoom))),
                          QSize(int((label.Rect.Right - label.Rect.Left) * zoom),
                                int((label.Rect.Bottom - label.Rect.Top) * zoom)));
        const QRect box = Page()->child(0)->rect();
        EXPECT_LE((box.topLeft() - drawn.topLeft()).manhattanLength(), 2);
        EXPECT_LE(std::abs(box.width() - drawn.width()), 2);
        EXPECT_LE(std::abs(box.height() - drawn.height()), 2);
        // A character of the label lies inside the box.
        const int offset = static_cast<int>(label.TextOffset);
        EXPECT_TRUE(box.contains(Page()->textInterface()->characterRect(offset).center()));
    }
}

TEST_F(AccessibilityTest, PressingAChoiceChoosesItAsItsKeyOnceTheRequestIsAnswered) {
    Open(ChoiceStory());
    Page()->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A screen reader waits for its answer; the page changes after it.
    EXPECT_EQ(Marker(), "Start");
    QApplication::processEvents();
    EXPECT_EQ(Marker(), "Garden");
    EXPECT_EQ(Page()->text(QAccessible::Name), "Garden");
    EXPECT_EQ(Page()->child(0)->text(QAccessible::Name), "Return");
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(AccessibilityTest, EveryWayToAnotherPageIsAnnouncedOnceAndNothingElseIs) {
    Open(ChoiceStory());
    QTest::keyClick(Form->Image1, Qt::Key_O);
    ExpectAnnounced("key");
    QTest::keyClick(Form->Image1, Qt::Key_R);
    ExpectAnnounced("key back");
    Page()->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ExpectAnnounced("press");
    Menus().Back1->trigger();
    ExpectAnnounced("Back");
    Menus().Forward1->trigger();
    ExpectAnnounced("Forward");
    Form->Begin1->trigger();
    ExpectAnnounced("Begin");
    Recorder.OnModal = [](TNavForm& nav) {
        nav.Select(1);
        nav.done(mrOk);
    };
    Form->Goto1->trigger();
    ExpectAnnounced("Goto");
    std::ofstream(Path, std::ios::binary) << ChoiceStory(" and lilies");
    View().Reload();
    ExpectAnnounced("a reload with other words");
    EXPECT_EQ(Words(), "Roses grow here and lilies.\nBack?\nReturn  [R]");

    Form->Begin1->trigger();
    ExpectAnnounced("Begin again");
    QTest::keyClick(Form->Image1, Qt::Key_W);
    ExpectSilence("a choice that stays on the page");
    Menus().ZoomIn1->trigger();
    Menus().ActualSize1->trigger();
    ExpectSilence("zoom");
    Form->resize(Form->width() + 40, Form->height() + 30);
    QTest::qWait(50);
    ExpectSilence("resize");
    View().Reload();
    ExpectSilence("a reload of the same page");
}

TEST_F(AccessibilityTest, ClosingAndOpeningAreAnnouncedToo) {
    Open(ChoiceStory());
    Form->Close1->trigger();
    ExpectAnnounced("close");
    EXPECT_EQ(Page()->text(QAccessible::Name), "No story open");
    EXPECT_EQ(Page()->childCount(), 0);
    Form->Close1->trigger();
    ExpectSilence("closed again");
    View().OpenFile(Path);
    ExpectAnnounced("open");
    View().OpenFile(Path); // the same page of the same story, opened anew
    ExpectAnnounced("open again");
}

TEST_F(AccessibilityTest, ChoicesOfAPageGoneAreNoLongerValid) {
    Open(ChoiceStory());
    QAccessibleInterface* open = Page()->child(0);
    const QAccessible::Id id = QAccessible::uniqueId(open);
    QTest::keyClick(Form->Image1, Qt::Key_O);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(Page()->child(0)->text(QAccessible::Name), "Return");
}

// The caret keys read the page with assistive technology on; without it they
// scroll as they always did. Either way the release of a key still chooses.
TEST_F(AccessibilityTest, TheCaretKeysMoveTheReadingCaretAndTheViewFollows) {
    std::string story = Crlf({"QKN V4,0", "<BODY>", "$$Start", "First line of words"});
    for (int i = 0; i < 80; ++i)
        story += "Line " + std::to_string(i) + "\r\n";
    Open(story + "<END>\r\n");
    QAccessibleTextInterface* text = Page()->textInterface();
    QScrollBar* bar = Form->ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Caret;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 1},
        {Qt::Key_Right, Qt::ControlModifier, 5},  // the end of "First"
        {Qt::Key_Right, Qt::ControlModifier, 10}, // the end of "line"
        {Qt::Key_End, Qt::NoModifier, 19},        // the line's end
        {Qt::Key_Left, Qt::ControlModifier, 14},  // back to "words"
        {Qt::Key_Down, Qt::NoModifier, 20 + 6},   // "Line 0", as far in as the line goes
        {Qt::Key_Home, Qt::NoModifier, 20},
        {Qt::Key_Up, Qt::NoModifier, 0},
        {Qt::Key_Up, Qt::NoModifier, 0}, // nothing above the first line
        {Qt::Key_End, Qt::ControlModifier, int(Words().size())},
        {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const auto& step : steps) {
        QTest::keyClick(Form->Image1, static_cast<Qt::Key>(step.Key), step.Modifiers);
        EXPECT_EQ(text->cursorPosition(), step.Caret) << step.Key;
    }
    EXPECT_GE(Heard[QAccessible::TextCaretMoved], 8);
    EXPECT_EQ(bar->value(), 0);
    // The view follows the caret, there and back.
    const QWidget* view = Form->ScrollBox1->viewport();
    const QRect inView(view->mapToGlobal(QPoint(0, 0)), view->size());
    QTest::keyClick(Form->Image1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(inView.contains(text->characterRect(text->characterCount() - 1)));
    text->setCursorPosition(0);
    EXPECT_EQ(bar->value(), 0);

    QAccessible::setActive(false);
    QTest::keyClick(Form->Image1, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_GT(bar->value(), 0); // scrolled as before
}

// What a screen reader speaks without the focus moving: each new page as a
// notification, named by the page, telling its words and its choices with
// their keys; and the zoom, a copy, a story that no longer loads.
TEST_F(AccessibilityTest, ANotificationTellsEachNewPageAndWhatElseHappens) {
    Open(ChoiceStory());
    TAnnouncer* announcer = &View().Aids().Announcer();
    const int before = announcer->Count();
    QTest::keyClick(Form->Image1, Qt::Key_O);
    EXPECT_EQ(announcer->Count(), before + 1);
    EXPECT_TRUE(announcer->isVisible());
    EXPECT_EQ(announcer->accessibleName(), "Garden");
    EXPECT_EQ(announcer->accessibleDescription(), "Roses grow here.\nBack?\nReturn, key R.");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);
    Form->Begin1->trigger(); // the title is said once, as the name
    EXPECT_EQ(announcer->accessibleName(), "The Gate");
    EXPECT_EQ(announcer->accessibleDescription(),
              "A gate stands in the hedge.\nWhat now?\nOpen the gate, key O.\nWait, key W.");
    QTest::keyClick(Form->Image1, Qt::Key_W); // the same page: not told again, only that it stays
    EXPECT_EQ(announcer->Count(), before + 3);
    EXPECT_EQ(announcer->accessibleName(), "Still on this page");

    Menus().ZoomIn1->trigger();
    EXPECT_TRUE(announcer->accessibleName().startsWith("Zoom "));
    Menus().CopyPageText1->trigger();
    EXPECT_EQ(announcer->accessibleName(), "Copied the page's words");
    std::ofstream(Path, std::ios::binary) << "not a story";
    View().Reload();
    EXPECT_EQ(announcer->accessibleName(), "Reload problem");
    EXPECT_TRUE(announcer->accessibleDescription().contains("error:"));
    Form->Close1->trigger();
    EXPECT_EQ(announcer->accessibleName(), "No story open");
    EXPECT_EQ(announcer->accessibleDescription(), EmptyHintText);
}

// A story read again is another document with the same page: the places of
// its characters are those of the new drawing.
TEST_F(AccessibilityTest, TheCaretReadsTheStoryReadAgainOnTheSamePage) {
    Open(ChoiceStory());
    QAccessibleTextInterface* text = Page()->textInterface();
    const QRect before = text->characterRect(12);
    std::ofstream(Path, std::ios::binary) << ChoiceStory();
    View().Reload();
    ExpectSilence("the same page read again");
    EXPECT_EQ(text->characterRect(12), before);
    QTest::keyClick(Form->Image1, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), 9);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(AccessibilityTest, AChoiceWithoutAKeyIsShownUnavailable) {
    Open(Crlf({"QKN V4,0", "<BODY>", "$$Start", "\xA7SELECT Now?", "\xA7POS Go ?= B #g",
               "\xA7POS Think ?= . #t", "\xA7&", "$$B", "<END>"}));
    ASSERT_EQ(Page()->childCount(), 2);
    EXPECT_FALSE(Page()->child(0)->state().disabled);
    EXPECT_TRUE(Page()->child(1)->state().disabled);
    EXPECT_EQ(Page()->child(1)->text(QAccessible::Description), "no key");
}

// The drawing stops at a picture that is not there, between the page's two
// choice blocks: the second was never drawn, yet its keys work, so a screen
// reader hears its choices too, and why the page ends early. The page on the
// screen stays as drawn.
TEST_F(AccessibilityTest, APageThatStoppedDrawingStillOffersTheChoicesItsKeysMake) {
    Open(Crlf({"QKN V4,0", "<BODY>", "$$Start", "\xA7SELECT What now?", "\xA7POS Drawn ?= Start #d",
               "\xA7&", "Before the picture.", "\xA7IMAGE <nope.bmp> [1/1]", "\xA7SELECT Then?",
               "\xA7POS Open the gate ?= Garden #o", "\xA7POS Stay ?= . #s", "\xA7&", "$$Garden",
               "Roses.", "<END>"}));
    ASSERT_EQ(Recorder.Errors().size(), 1u);
    const QImage drawn = Form->Image1->grab().toImage();
    const int draws = View().Show().DrawCount();
    QAccessibleInterface* page = Page();
    EXPECT_EQ(page->text(QAccessible::Description),
              "The page stopped drawing at an error; the rest of it is not shown. Its choices "
              "still work by their keys.");
    EXPECT_EQ(Words(), "What now?\nDrawn  [D]\nBefore the picture.");
    // Said as the page is announced (and read aloud): the keys below the stop.
    EXPECT_EQ(View().Aids().Announcer().accessibleDescription(),
              "What now?\nBefore the picture.\nDrawn, key D.\nThe page stopped drawing at an "
              "error.\nOpen the gate, key O.\nStay, no key.");
    const struct {
        const char* Name;
        const char* Description;
        bool Placed;
        bool Disabled;
    } rows[] = {{"Drawn", "key D", true, false},
                {"Open the gate", "key O", false, false},
                {"Stay", "no key", false, true}};
    ASSERT_EQ(page->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].Name);
        QAccessibleInterface* choice = page->child(i);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->role(), QAccessible::Button);
        EXPECT_EQ(choice->text(QAccessible::Name), rows[i].Name);
        EXPECT_EQ(choice->text(QAccessible::Description), rows[i].Description);
        EXPECT_EQ(!choice->rect().isEmpty(), rows[i].Placed);
        EXPECT_EQ(choice->state().disabled, rows[i].Disabled);
        EXPECT_FALSE(choice->state().offscreen);
        EXPECT_EQ(page->indexOfChild(choice), i);
    }
    EXPECT_EQ(Form->Image1->grab().toImage(), drawn);
    EXPECT_EQ(View().Show().DrawCount(), draws);

    page->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(Marker(), "Garden");
    EXPECT_TRUE(Page()->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(Page()->childCount(), 0);
}
