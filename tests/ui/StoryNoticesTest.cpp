// The reader the window starts on, and the bars above the page that say when a
// story reads otherwise than it was written: one for a story of the 3.0
// reader read by the 4.0 reader, with a button that reads it again; one for a
// story saved as UTF-8.
#include "ui/StoryNotices.h"
#include "UiTestSupport.h"
#include "ui/MessageBar.h"
#include "ui/PageShow.h"
#include "ui/ReloadBar.h"

#include <QAccessible>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

namespace {

const std::string Examples = QKN_EXAMPLES_DIR;

// Garden saved by an editor set to UTF-8.
std::string Utf8Garden() {
    std::string utf8;
    for (const char c : ReadFile(Examples + "/garden.qkn")) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            utf8 += c;
        } else {
            // Windows-1252 agrees with Latin-1 above 0x9F, where the story's letters are.
            utf8 += static_cast<char>(0xC0 | (u >> 6));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return utf8;
}

} // namespace

class StoryNoticesTest : public UiTest {
protected:
    // The examples side by side in the test's folder, as a reader keeps them.
    StoryNoticesTest() {
        for (const char* name : {"cellar.qkn", "garden.qkn"})
            std::filesystem::copy_file(Examples + "/" + name, Dir.Path() + "/" + name);
        Cellar = Dir.Path() + "/cellar.qkn";
    }
    void StartOn(int readerVersion, const std::string& story) {
        Form = std::make_unique<TMainForm>(std::vector<std::string>{story}, readerVersion);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // A real key press and release, through the application.
    void Press(Qt::Key key) { QTest::keyClick(Form.get(), key); }
    TStoryNotices& Notices() const { return View().Notices(); }

    std::string Cellar;
};

// qkn-viewer --format-version 3 cellar.qkn: the keys that open, close and end
// do so.
TEST_F(StoryNoticesTest, TheWindowStartsOnTheReaderGiven) {
    StartOn(3, Cellar);
    EXPECT_TRUE(Form->V3->isChecked());
    EXPECT_FALSE(Form->V4->isChecked());
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_STREQ(Form->CurrentFile()->ClassName(), "TQKNFileV3");
    EXPECT_FALSE(Notices().ScriptReader()->isVisible());

    Press(Qt::Key_O);
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 The Walled Garden");
    Press(Qt::Key_B);
    EXPECT_EQ(Form->CurrentFileName(), "cellar.qkn");
    Press(Qt::Key_C);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0");

    OpenThroughMenu(Cellar);
    Press(Qt::Key_E);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Recorder.Messages.empty());
}

// Opened as a file manager opens it, with the 4.0 reader: the bar says why
// the keys do nothing, and its button reads the story again with the 3.0
// reader, after which they do.
TEST_F(StoryNoticesTest, TheScriptReaderBarReadsTheStoryAgain) {
    StartOn(4, Cellar);
    TMessageBar* bar = Notices().ScriptReader();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->Text().startsWith("This story is written for version 3.0"));
    EXPECT_EQ(bar->accessibleName(), "Reader version");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->role(), QAccessible::Pane);
    EXPECT_FALSE(Notices().Encoding()->isVisible());

    Press(Qt::Key_C); // recorded, not carried out
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 The Cellar Door");

    ASSERT_TRUE(bar->ActionButton()->isVisible());
    EXPECT_EQ(bar->ActionButton()->text(), "Read with Version 3.0");
    QTest::mouseClick(bar->ActionButton(), Qt::LeftButton);
    EXPECT_TRUE(Form->V3->isChecked());
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_STREQ(Form->CurrentFile()->ClassName(), "TQKNFileV3");
    EXPECT_FALSE(bar->isVisible());
    // The keys stay the story's: the page has the focus.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Form->Image1));

    Press(Qt::Key_C);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(StoryNoticesTest, TheBarGoesWithItsCloseButtonAndWithTheStory) {
    StartOn(4, Cellar);
    TMessageBar* bar = Notices().ScriptReader();
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->Text().isEmpty());

    OpenThroughMenu(Cellar);
    EXPECT_TRUE(bar->isVisible());
    Form->Close1->trigger();
    EXPECT_FALSE(bar->isVisible());
    // A story written for the 4.0 reader needs no word.
    OpenThroughMenu(Examples + "/forest.qkn");
    EXPECT_FALSE(bar->isVisible());
}

// The hint --check and --dump give, word for word, above the page; the page
// keeps its pixels below it.
TEST_F(StoryNoticesTest, AStorySavedAsUtf8SaysSoAboveThePage) {
    const std::string utf8 = Write("u.qkn", Utf8Garden());
    StartOn(4, utf8);
    TMessageBar* bar = Notices().Encoding();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->Text().startsWith(
        u"The file looks UTF-8 encoded; story files are Windows-1252: every \"\u00a7\" is read "
        u"as \"\u00c2\u00a7\""))
        << bar->Text().toStdString();
    EXPECT_EQ(bar->accessibleName(), "Story encoding");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->role(), QAccessible::Pane);
    EXPECT_FALSE(bar->ActionButton()->isVisible());
    EXPECT_FALSE(Notices().ScriptReader()->isVisible());

    const QWidget* box = Form->ScrollBox1;
    const QRect barArea(bar->mapTo(Form.get(), QPoint()), bar->size());
    const QRect pageArea(box->mapTo(Form.get(), QPoint()), box->size());
    EXPECT_FALSE(barArea.intersects(pageArea));
    const QImage shown = Form->Image1->grab().toImage();
    QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(Form->Image1->grab().toImage(), shown);

    // The same story saved as Windows-1252 again.
    OpenThroughMenu(Dir.Path() + "/garden.qkn");
    EXPECT_FALSE(bar->isVisible());
}

// All the bars are one family: the reload bar is one of them.
TEST_F(StoryNoticesTest, TheReloadBarIsOneOfTheFamily) {
    StartOn(4, Cellar);
    TMessageBar* reload = View().ReloadBar();
    EXPECT_EQ(reload->objectName(), "ReloadBar");
    EXPECT_EQ(reload->accessibleName(), "Reload problem");
    EXPECT_EQ(reload->CloseButton()->accessibleName(), "Hide the reload problem");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(reload)->role(), QAccessible::Pane);
}
