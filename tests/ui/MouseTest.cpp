// Choosing with the mouse: a click on a choice label acts as releasing its
// key, at any zoom; the pointer shows which labels can be clicked.
#include "UiTestSupport.h"

#include <QMouseEvent>

namespace {

// Three choices, one that cannot be chosen, and a second page to go back from.
std::string ChoiceStory(std::string_view version = "QKN V4,0") {
    // The labels come out in the order of the POS lines, and the tests index them so: 0 North, 1
    // East, 2 Shut the book, 3 Only a remark. A choice inserted here shifts those numbers. The
    // version can be set because the script test reads the story with the version 3 class.
    return Crlf({
        version,
        "<BODY>",
        "$$Start",
        "A crossing.",
        "\xA7SELECT Which way?",
        "\xA7POS North ?= North #n",
        "\xA7POS East ?= East #e",
        "\xA7POS Shut the book ?= %%CLOSE . #s",
        "\xA7POS Only a remark ?= . #r",
        "\xA7&",
        "$$North",
        "$$East",
        "<END>",
    });
}

// Label rectangles are in unzoomed page units, while mouse positions are in widget pixels. The
// middle is taken and scaled as a double and cut to a whole number last: edges 10 and 31 at 200 %
// give 20.5 * 2 = 41, where whole-number halving would give 40.
QPoint Centre(const TChoiceLabel& label, double zoom) {
    return QPoint(static_cast<int>((label.Rect.Left + label.Rect.Right) / 2.0 * zoom),
                  static_cast<int>((label.Rect.Top + label.Rect.Bottom) / 2.0 * zoom));
}

// Sends the move straight to the widget with no button held, so the test does not depend on where
// the real pointer is.
void MoveTo(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

TEST_F(UiTest, AClickOnALabelGoesWhereItsKeyGoesAtEveryZoom) {
    Start({Write("ways.qkn", ChoiceStory())});
    for (int percent : {100, 200, 50, 300}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        const double zoom = percent / 100.0;
        const auto labels = Form->CurrentFile()->Layout().Labels;
        ASSERT_EQ(labels.size(), 4u);
        const char* targets[] = {"North", "East"};
        for (int i = 0; i < 2; ++i) {
            // A choice leaves the page, so each click needs the way back to Start first.
            Form->Begin1->trigger();
            QTest::mouseClick(Form->Image1, Qt::LeftButton, Qt::NoModifier,
                              Centre(labels[static_cast<std::size_t>(i)], zoom));
            EXPECT_EQ(Marker(), targets[i]);
        }
        Form->Begin1->trigger();
        // Beside the labels, on a label that has no key, and just past a label's
        // right edge: nothing happens, not even a repaint.
        const TChoiceLabel& first = labels.front();
        // The 40 is added before scaling, so the distance grows with the zoom, while the 1 is
        // added after it and stays one pixel. Both points keep the height of the label's centre,
        // so only the horizontal position makes them miss.
        const QPoint misses[] = {
            QPoint(static_cast<int>((first.Rect.Right + 40) * zoom), Centre(first, zoom).y()),
            Centre(labels[3], zoom),
            QPoint(static_cast<int>(first.Rect.Right * zoom) + 1, Centre(first, zoom).y()),
        };
        // Counted after the return to Start, whose own repaint must not be taken for one caused by
        // a miss.
        const int repaints = View().Show().RepaintCount();
        for (const QPoint& miss : misses) {
            QTest::mouseClick(Form->Image1, Qt::LeftButton, Qt::NoModifier, miss);
            EXPECT_EQ(Marker(), "Start");
        }
        EXPECT_EQ(View().Show().RepaintCount(), repaints);
    }
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, AClickRunsTheChoicesScriptAsItsKeyWould) {
    Start();
    // Chosen before opening, since the version applies to the next story opened.
    Form->V3->trigger();
    OpenThroughMenu(Write("ways.qkn", ChoiceStory("QKN V3,0")));
    ASSERT_TRUE(Form->CurrentFile());
    const TChoiceLabel shut = Form->CurrentFile()->Layout().Labels.at(2);
    // The story writes the key as #s; the label holds it in upper case.
    EXPECT_EQ(shut.Key, 'S');
    QTest::mouseClick(Form->Image1, Qt::LeftButton, Qt::NoModifier, Centre(shut, 1));
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(UiTest, APressOnOneLabelAndAReleaseOnAnotherChoosesNothing) {
    Start({Write("ways.qkn", ChoiceStory())});
    const auto labels = Form->CurrentFile()->Layout().Labels;
    // Press and release each land on a label that could be chosen, so only the change of label
    // between them can prevent the choice.
    QTest::mousePress(Form->Image1, Qt::LeftButton, Qt::NoModifier, Centre(labels[0], 1));
    QTest::mouseRelease(Form->Image1, Qt::LeftButton, Qt::NoModifier, Centre(labels[1], 1));
    EXPECT_EQ(Marker(), "Start");
    // Other buttons, and a click with a modifier held, are no choice either.
    QTest::mouseClick(Form->Image1, Qt::RightButton, Qt::NoModifier, Centre(labels[0], 1));
    QTest::mouseClick(Form->Image1, Qt::LeftButton, Qt::ShiftModifier, Centre(labels[0], 1));
    EXPECT_EQ(Marker(), "Start");
}

TEST_F(UiTest, ThePointerIsAHandOverLabelsThatCanBeChosen) {
    Start({Write("ways.qkn", ChoiceStory())});
    for (int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        View().SetZoom(percent);
        const double zoom = percent / 100.0;
        const auto labels = Form->CurrentFile()->Layout().Labels;
        struct Row {
            QPoint At;
            Qt::CursorShape Shape;
        };
        // The shapes alternate between hand and arrow, so a cursor left over from the row before
        // fails the next one. The last row is a label without a key, which gets the arrow although
        // the pointer is over it.
        const Row rows[] = {
            {Centre(labels[0], zoom), Qt::PointingHandCursor},
            {QPoint(static_cast<int>((labels[0].Rect.Right + 40) * zoom),
                    Centre(labels[0], zoom).y()),
             Qt::ArrowCursor},
            {Centre(labels[1], zoom), Qt::PointingHandCursor},
            {Centre(labels[3], zoom), Qt::ArrowCursor},
        };
        for (const Row& row : rows) {
            MoveTo(Form->Image1, row.At);
            EXPECT_EQ(Form->Image1->cursor().shape(), row.Shape);
        }
    }
    // With the story closed there are no labels left to hit, and a move must still be handled and
    // leave the arrow.
    Form->Close1->trigger();
    MoveTo(Form->Image1, QPoint(5, 5));
    EXPECT_EQ(Form->Image1->cursor().shape(), Qt::ArrowCursor);
}
