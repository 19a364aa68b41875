// Errors shown in the real message box, which runs an event loop of its own:
// the window must come through every such box alive, with its story open.
#include "EnvVar.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Closes every message box shortly after it appears, as a reader pressing OK,
// and notes what each one showed.
class TBoxCloser {
public:
    struct TBox {
        QString Text;
        QSize Size;
        QRect Frame;
        // Whether the window had finished showing when the box came: a box
        // opened inside the window's first show or layout pass comes earlier.
        bool WindowShown;
    };
    std::vector<TBox> Boxes;
    QWidget* Window = nullptr;
    // Done while the first box is open, which is closed a moment later.
    std::function<void()> WhileFirstBoxOpen;
    // While true, an open box stays open: a reader dragging the window's
    // corner cannot press OK before letting go.
    std::function<bool()> KeepOpen;
    // The most boxes open at once.
    int MostOpen = 0;

    TBoxCloser() {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { CloseOpenBox(); });
        FTimer.start();
    }
    // Waits until this many boxes in all have been shown and closed.
    bool WaitFor(std::size_t count) {
        return QTest::qWaitFor([&] { return Boxes.size() >= count; }, 5000);
    }

private:
    void CloseOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox*>(w) && w->isVisible();
        MostOpen = std::max(MostOpen, open);
        if (WhileFirstBoxOpen) {
            std::exchange(WhileFirstBoxOpen, nullptr)();
            return;
        }
        if (KeepOpen && KeepOpen())
            return;
        Boxes.push_back({box->text(), box->frameGeometry().size(), box->frameGeometry(),
                         Window && Window->isVisible()});
        box->button(QMessageBox::Ok)->click();
    }
    QTimer FTimer;
};

// The first page names a picture that does not exist and offers the way on.
std::string MissingPictureStory() {
    return Crlf({"QKN V4,0", "<BODY>", "$$A", "\xA7SELECT Go", "\xA7POS On ?= B #n", "\xA7&",
                 "\xA7IMAGE <missing.bmp> [10/10]", "Text.", "$$B", "Fine.", "<END>"});
}

std::string NoMarkerStory() {
    return Crlf({"QKN V4,0", "<BODY>", "No markers here.", "<END>"});
}

class ErrorBoxTest : public testing::Test {
protected:
    TTempDir Dir;
    TBoxCloser Closer;
    std::unique_ptr<TMainForm> Form;

    void Start(const std::string& name, const std::string& story) {
        Form = std::make_unique<TMainForm>(std::vector<std::string>{Dir.Write(name, story)});
        Closer.Window = Form.get();
        Form->show();
    }
    void Stroke(Qt::Key key) { QTest::keyClick(Form->ScrollBox1, key); }
};

} // namespace

TEST_F(ErrorBoxTest, AFirstPageThatCannotBeDrawnShowsItsBoxAndTheWindowGoesOn) {
    struct Row {
        const char* Name;
        std::string Story;
        // The page after the key n, or empty where no page can be shown.
        const char* PageAfterKey;
    };
    const Row rows[] = {{"missing picture", MissingPictureStory(), "B"},
                        {"no marker", NoMarkerStory(), ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Closer.Boxes.clear();
        Start("start.qkn", row.Story);
        ASSERT_TRUE(Closer.WaitFor(1));
        EXPECT_FALSE(Closer.Boxes[0].Text.isEmpty());
        EXPECT_TRUE(Closer.Boxes[0].WindowShown);
        EXPECT_TRUE(Form->isVisible());
        // Over the window, not wherever the screen's middle is.
        const QRect box = Closer.Boxes[0].Frame;
        EXPECT_LE((box.center() - Form->frameGeometry().center()).manhattanLength(), 4)
            << box.x() << "," << box.y();
        ASSERT_TRUE(Form->CurrentFile());
        Stroke(Qt::Key_N);
        if (*row.PageAfterKey) {
            EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), row.PageAfterKey);
        } else {
            // The key's refit fails as the first one did, in a box of its own.
            EXPECT_TRUE(Closer.WaitFor(2));
        }
        EXPECT_TRUE(Form->CurrentFile());
        Closer.Window = nullptr;
        Form.reset();
    }
}

TEST_F(ErrorBoxTest, AResizeBurstThatCannotDrawShowsOneBox) {
    Start("start.qkn", MissingPictureStory());
    ASSERT_TRUE(Closer.WaitFor(1));
    // A window corner dragged: many sizes before the event loop runs again.
    for (int i = 1; i <= 8; ++i)
        Form->resize(Form->size() + QSize(i, i));
    ASSERT_TRUE(Closer.WaitFor(2));
    QTest::qWait(200);
    EXPECT_EQ(Closer.Boxes.size(), 2u);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), "A");
}

// The later size belongs to the resize whose box is open: fitted after the
// box, without a box of its own.
TEST_F(ErrorBoxTest, AResizeWhileTheBoxIsOpenIsRefittedAfterIt) {
    Start("start.qkn", MissingPictureStory());
    ASSERT_TRUE(Closer.WaitFor(1));
    QSize fittedWhileOpen;
    Closer.WhileFirstBoxOpen = [this, &fittedWhileOpen] {
        Form->resize(Form->size() + QSize(20, 20));
        QCoreApplication::processEvents();
        fittedWhileOpen = Form->Image1->size();
    };
    const QSize before = Form->Image1->size();
    Form->resize(Form->size() + QSize(10, 10));
    ASSERT_TRUE(Closer.WaitFor(2));
    QTest::qWait(300);
    EXPECT_EQ(Closer.Boxes.size(), 2u);
    EXPECT_EQ(Closer.MostOpen, 1);
    EXPECT_EQ(fittedWhileOpen, before + QSize(10, 10));
    EXPECT_EQ(Form->Image1->size(), before + QSize(30, 30));
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(ErrorBoxTest, AKeyThatCannotDrawShowsItsBoxAndTheNextKeyWorks) {
    // Page B cannot be drawn; its key b leads back to page A, which can.
    Start("key.qkn", Crlf({"QKN V4,0", "<BODY>", "$$A", "\xA7SELECT Go", "\xA7POS On ?= B #n",
                           "\xA7&", "$$B", "\xA7SELECT Back", "\xA7POS Back ?= A #b", "\xA7&",
                           "\xA7IMAGE <missing.bmp> [10/10]", "<END>"}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QTest::qWait(50);
    ASSERT_TRUE(Closer.Boxes.empty());
    Stroke(Qt::Key_N);
    ASSERT_TRUE(Closer.WaitFor(1));
    EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), "B");
    Stroke(Qt::Key_B);
    EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), "A");
    QTest::qWait(50);
    EXPECT_EQ(Closer.Boxes.size(), 1u);
}

// Whatever the fonts: a machine with other fonts than the developer's gives
// the box another size.
TEST_F(ErrorBoxTest, AHugeMessageGivesABoxThatFitsOnTheScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const std::string lines = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s += "line " + std::to_string(i) + "\r";
        return s;
    }();
    const QFont original = QApplication::font();
    for (const QFont& font : {original, QFont("Liberation Mono", 22), QFont("Liberation Serif", 40),
                              QFont("Liberation Sans", 7)}) {
        QApplication::setFont(font);
        for (const std::string& message :
             {std::string(10'000'000, 'W'), lines, std::string(3'000, 'i')}) {
            SCOPED_TRACE(font.toString().toStdString() + ", " + message.substr(0, 8));
            Closer.Boxes.clear();
            QTimer::singleShot(0, [&] { Guard([&] { throw EQKNFileError(message); }); });
            ASSERT_TRUE(Closer.WaitFor(1));
            EXPECT_LE(Closer.Boxes[0].Size.height(), screen.height());
            EXPECT_LE(Closer.Boxes[0].Size.width(), screen.width());
            // The start of the message is shown, not an empty box.
            EXPECT_TRUE(Closer.Boxes[0].Text.startsWith(Q(message.substr(0, 6))));
        }
    }
    QApplication::setFont(original);
}

TEST(BoxTextTest, LongTextsAreCutToAFewShortLines) {
    struct Row {
        const char* Name;
        QString Text;
        QString Shown;
        bool Cut;
    };
    const QString full(TBoxText::MaxLineLength, u'y');
    QString fitting;
    for (int i = 0; i < TBoxText::MaxLines; ++i)
        fitting += (i ? "\n" : "") + QString::number(i);
    QString wideLines;
    for (int i = 0; i < TBoxText::MaxLines; ++i)
        wideLines += (i ? "\n" : "") + full;
    const Row rows[] = {
        {"short", "Invalid File Type!", "Invalid File Type!", false},
        {"empty", "", "", false},
        {"carriage returns become line breaks", "a\rb\r\nc\n", "a\nb\nc\n", false},
        {"empty lines stay", "a\r\rb", "a\n\nb", false},
        {"a long line is broken", full + "zz", full + "\nzz", false},
        {"exactly the lines that fit", fitting, fitting, false},
        {"one line too many", fitting + "\nmore", fitting + "...", true},
        {"one huge line", QString(10'000'000, u'y'), wideLines + "...", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TBoxText box = BoundedBoxText(row.Text);
        EXPECT_EQ(box.Text, row.Shown);
        EXPECT_EQ(!box.Details.isEmpty(), row.Cut);
        EXPECT_LE(box.Details.size(), TBoxText::MaxDetails + 3);
        if (row.Cut) {
            EXPECT_TRUE(row.Text.startsWith(box.Details.left(TBoxText::MaxDetails)));
        }
    }
}

// The box's own limits: a narrower line and fewer lines than the defaults, as a
// large font or a small screen gives them.
TEST(BoxTextTest, TheBoxsLimitsBreakAndCut) {
    struct Row {
        const char* Name;
        QString Text;
        int MaxLines;
        QString Shown;
    };
    const Row rows[] = {
        {"broken at the fitting width", "abcdefgh", 15, "abc\ndef\ngh"},
        {"cut at the lines that fit", "abcdefgh", 2, "abc\ndef..."},
        {"short lines untouched", "ab\rc", 15, "ab\nc"},
        {"no room still shows a line", "abcdefgh", 0, "abc..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TBoxText box = BoundedBoxText(row.Text, {row.MaxLines, [](QStringView s) {
                                                           return std::min<qsizetype>(3, s.size());
                                                       }});
        EXPECT_EQ(box.Text, row.Shown);
    }
}

namespace {

// The first page stops at a picture that is not there, above its choices.
std::string StoppedPageStory() {
    return Crlf({"QKN V4,0", "<BODY>", "$$A", "Before the picture.", "\xA7IMAGE <nope.bmp> [1/1]",
                 "\xA7SELECT Go", "\xA7POS On ?= B #n", "\xA7&", "$$B", "Fine.", "<END>"});
}

// A page taller and wider than the window: both scroll bars.
std::string LargePageStory() {
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += "Line " + std::to_string(i) + std::string(300, 'w') + "\r\n";
    return Crlf({"QKN V4,0", "<BODY>", "$$Large"}) + lines + "<END>\r\n";
}

// Every box one action of the reader brings up, shown by the real message
// box, with the settings kept in a folder of the test's own.
class BoxCountTest : public ErrorBoxTest {
protected:
    TTempDir SettingsDir;
    TEnvVar SettingsOn{"QKN_VIEWER_NO_SETTINGS", nullptr};

    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(SettingsDir.Path()));
    }
    void RememberZoom(int percent) const {
        QSettings(Q(SettingsDir.Path() + "/qkn-viewer/qkn-viewer.conf"), QSettings::IniFormat)
            .setValue("View/Zoom", percent);
    }
    // Lets the window settle, then forgets the boxes so far.
    void Settle() {
        QTest::qWait(300);
        Closer.Boxes.clear();
    }
    // The boxes shown once the window has settled again.
    std::size_t BoxesAfterSettling() {
        QTest::qWait(300);
        return Closer.Boxes.size();
    }
};

} // namespace

TEST_F(BoxCountTest, AStoryThatStopsDrawingShowsOneBoxAtStartAtAnyRememberedZoom) {
    for (const int percent : {100, 400}) {
        SCOPED_TRACE(percent);
        Closer.Boxes.clear();
        RememberZoom(percent);
        Start("start.qkn", StoppedPageStory());
        ASSERT_TRUE(Closer.WaitFor(1));
        EXPECT_EQ(TMainFormProbe::Story(*Form).ZoomPercent(), percent);
        EXPECT_EQ(BoxesAfterSettling(), 1u);
        Closer.Window = nullptr;
        Form.reset();
    }
}

TEST_F(BoxCountTest, OpeningItFromAPageWithScrollBarsShowsOneBox) {
    Start("large.qkn", LargePageStory());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Settle();
    ASSERT_TRUE(Closer.Boxes.empty());
    ASSERT_TRUE(Form->ScrollBox1->verticalScrollBar()->isVisible());
    ASSERT_TRUE(Form->ScrollBox1->horizontalScrollBar()->isVisible());
    const std::string stopped = Dir.Write("stopped.qkn", StoppedPageStory());
    // As the Open command opens a chosen file, in the menu's guard.
    QTimer::singleShot(0, Form.get(),
                       [&] { Guard([&] { TMainFormProbe::Story(*Form).OpenFile(stopped); }); });
    ASSERT_TRUE(Closer.WaitFor(1));
    EXPECT_EQ(BoxesAfterSettling(), 1u);
    EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), "A");
}

// A window that only shrinks is not drawn again, so it has nothing to report.
TEST_F(BoxCountTest, AWindowThatShrinksShowsNoBox) {
    Start("start.qkn", StoppedPageStory());
    ASSERT_TRUE(Closer.WaitFor(1));
    Settle();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Form->resize(Form->size() - QSize(30, 20));
        EXPECT_EQ(BoxesAfterSettling(), 0u);
    }
}

TEST_F(BoxCountTest, AWindowThatGrowsShowsOneBox) {
    Start("start.qkn", StoppedPageStory());
    ASSERT_TRUE(Closer.WaitFor(1));
    Settle();
    Form->resize(Form->size() + QSize(40, 30));
    ASSERT_TRUE(Closer.WaitFor(1));
    EXPECT_EQ(BoxesAfterSettling(), 1u);
}

// The corner dragged in ten steps, each in an event loop pass of its own,
// as the window system sends them; the box comes up at the first step and
// stays open until the reader lets go.
TEST_F(BoxCountTest, AWindowDraggedLargerInTenStepsShowsOneBox) {
    Start("start.qkn", StoppedPageStory());
    ASSERT_TRUE(Closer.WaitFor(1));
    Settle();
    int steps = 0;
    QTimer drag;
    drag.setInterval(15);
    QObject::connect(&drag, &QTimer::timeout, [&] {
        Form->resize(Form->size() + QSize(6, 4));
        if (++steps == 10)
            drag.stop();
    });
    Closer.KeepOpen = [&] { return steps < 10; };
    drag.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps == 10; }, 5000));
    ASSERT_TRUE(Closer.WaitFor(1));
    EXPECT_EQ(BoxesAfterSettling(), 1u);
    EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), "A");
}

// Begin and a key draw the page anew, each in a box of its own; the zoom
// draws the drawing on show again, whose error was shown already.
TEST_F(BoxCountTest, EachReaderActionOnAStoppedPageShowsItsBoxOnce) {
    Start("start.qkn", StoppedPageStory());
    ASSERT_TRUE(Closer.WaitFor(1));
    Settle();
    TViewerMenus& menus = TMainFormProbe::Menus(*Form);
    const struct {
        const char* Name;
        std::function<void()> Act;
        std::size_t Boxes;
    } rows[] = {
        {"Begin", [&] { Form->Begin1->trigger(); }, 1},
        {"a key", [&] { Stroke(Qt::Key_X); }, 1},
        {"zoom in", [&] { menus.ZoomIn1->trigger(); }, 0},
        {"actual size", [&] { menus.ActualSize1->trigger(); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Closer.Boxes.clear();
        row.Act();
        EXPECT_EQ(BoxesAfterSettling(), row.Boxes);
        EXPECT_EQ(Form->CurrentFile()->CurrentMarkerName(), "A");
    }
}
