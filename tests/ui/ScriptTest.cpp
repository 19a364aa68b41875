// Script directives carried out on key release while the System menu selects
// version 3.0: open a linked story, close, end; and their failures.
#include "UiTestSupport.h"

namespace {

// The linked name goes into the o line alone; the default gives "%%OPEN <second.qkn> .". The x
// line has no angle brackets round its name, z has them the wrong way round, and l names a file of
// 204 characters, 200 w's and the extension.
std::string ScriptStory(std::string_view linked = "second.qkn") {
    const std::string open = "\xA7POS Open ?= %%OPEN <" + std::string(linked) + "> . #o";
    return Crlf({
        "QKN V3,0",
        "<TITLE>",
        "First",
        "<BODY>",
        "$$Start",
        "\xA7SELECT Choose",
        open,
        "\xA7POS Close ?= Ignored %%CLOSE . #c",
        "\xA7POS End ?= %%END . #e",
        "\xA7POS Missing ?= %%OPEN <nothere.qkn> . #m",
        "\xA7POS Accented ?= %%OPEN <k\xE4se.qkn> . #k",
        "\xA7POS Empty name ?= %%OPEN >x< . #z",
        "\xA7POS Long name ?= %%OPEN <" + std::string(200, 'w') + ".qkn> . #l",
        "\xA7POS Broken ?= %%OPEN nothing . #x",
        "\xA7POS Jump ?= Next #n",
        "\xA7POS Jump after end ?= %%END Next #j",
        "\xA7&",
        "$$Next",
        "<END>",
    });
}

std::string SecondStory() {
    return Crlf({"QKN V3,0", "<TITLE>", "Second", "<BODY>", "$$One", "$$Two", "<END>"});
}

} // namespace

class ScriptTest : public UiTest {
protected:
    // A key click is a press and a release; the release is what carries out a directive.
    void Press(Qt::Key key) { QTest::keyClick(Form.get(), key); }
};

TEST_F(ScriptTest, LinkedFileOpensFromTheStorysFolder) {
    Write("second.qkn", SecondStory());
    Start();
    // Selected before the story is opened, because the selection at that time decides the class
    // that reads it; the selection at the key release decides whether its directives act.
    Form->V3->trigger();
    OpenThroughMenu(Write("first.qkn", ScriptStory()));
    // Taken once the first story is open, so that only the repaints of the key are counted.
    const int before = View().Show().RepaintCount();
    Press(Qt::Key_O);
    ASSERT_TRUE(Form->CurrentFile());
    EXPECT_STREQ(Form->CurrentFile()->ClassName(), "TQKNFileV3");
    EXPECT_EQ(Marker(), "One");
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0 Second");
    EXPECT_EQ(Form->CurrentFileName(), "second.qkn");
    // Drawn before and after the fit.
    EXPECT_EQ(View().Show().RepaintCount(), before + 2);
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(ScriptTest, CloseAndEnd) {
    Write("second.qkn", SecondStory());
    Start();
    Form->V3->trigger();
    OpenThroughMenu(Write("first.qkn", ScriptStory()));
    int before = View().Show().RepaintCount();
    Press(Qt::Key_C);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0");
    // Closing leaves the count alone, unlike opening a linked story, which adds two.
    EXPECT_EQ(View().Show().RepaintCount(), before);

    // Opened again because the close took the story away; version 3.0 is still selected. End goes
    // further than close and also hides the window.
    OpenThroughMenu(Dir.Path() + "/first.qkn");
    Press(Qt::Key_E);
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(ScriptTest, FailuresOnTheVersion3Path) {
    struct Row {
        const char* Name;
        Qt::Key Key;
        QString Error;
        const char* Page; // after the key; the story stays open
        // What the story still holds after the failure: a file that cannot be found leaves the
        // open pending, while missing delimiters leave no action.
        std::uint8_t Action;
    };
    // The message shows the name as it was read: byte E4 comes out as ä, reversed brackets give an
    // empty name, and of the long name's 204 characters 60 are shown and then dots.
    const Row rows[] = {
        {"missing linked file", Qt::Key_M, "QKN-Skript: Linked File (nothere.qkn) cannot be found!",
         "Start", saOpen},
        {"linked name in Windows-1252", Qt::Key_K,
         QString::fromUtf8("QKN-Skript: Linked File (käse.qkn) cannot be found!"), "Start", saOpen},
        {"empty linked name", Qt::Key_Z, "QKN-Skript: Linked File () cannot be found!", "Start",
         saOpen},
        {"long linked name", Qt::Key_L,
         "QKN-Skript: Linked File (" + QString(60, u'w') + "...) cannot be found!", "Start",
         saOpen},
        {"delimiters missing", Qt::Key_X, "QKN-Script Error: Filename-Delimeters invalid!", "Start",
         saNone},
    };
    Write("second.qkn", SecondStory());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Recorder.Messages.clear();
        Start();
        Form->V3->trigger();
        OpenThroughMenu(Write("first.qkn", ScriptStory()));
        const int before = View().Show().RepaintCount();
        Press(row.Key);
        ASSERT_EQ(Recorder.Errors(), std::vector<QString>({row.Error}));
        ASSERT_TRUE(Form->CurrentFile());
        EXPECT_EQ(Marker(), row.Page);
        EXPECT_EQ(Form->CurrentFile()->ScriptAction(), row.Action);
        EXPECT_EQ(Caption(), "QKN-Viewer V4.0 First");
        EXPECT_EQ(View().Show().RepaintCount(), before);
    }
    // The failed open stays pending: a key that matches nothing tries it again,
    // but not the Enter that closed the box, whose press the box took.
    Press(Qt::Key_M);
    QTest::keyRelease(Form.get(), Qt::Key_Return);
    Press(Qt::Key_Q);
    // One error is left from the last row of the loop, m adds the second and q the third. Had the
    // release of Enter tried again, there would be four.
    EXPECT_EQ(Recorder.Errors().size(), 3u);
    EXPECT_EQ(Recorder.Errors().back(), "QKN-Skript: Linked File (nothere.qkn) cannot be found!");
}

TEST_F(ScriptTest, ALinkedFileThatFailsToLoadLeavesNoStory) {
    Write("bad.qkn", Crlf({"QKN V4,0", "<BODY>", "$$A"})); // too new for version 3.0
    Start();
    Form->V3->trigger();
    OpenThroughMenu(Write("first.qkn", ScriptStory("bad.qkn")));
    Press(Qt::Key_O);
    // The file is found but refused, and by then the first story is gone; when the file is
    // missing, the first story stays open.
    EXPECT_FALSE(Form->CurrentFile());
    EXPECT_EQ(Caption(), "QKN-Viewer V4.0");
    EXPECT_EQ(Form->CurrentFileName(), "first.qkn");
    EXPECT_EQ(Recorder.Errors(),
              std::vector<QString>({"Version incompartible! QKN-File is newer than viewer!"}));
}

TEST_F(ScriptTest, WhichStoriesActOnDirectives) {
    Write("second.qkn", SecondStory());
    const std::string first = Write("first.qkn", ScriptStory());
    struct Case {
        const char* Name;
        int ReadWith;   // version class of the story
        int SelectedAt; // System menu selection at the key release
        Qt::Key Key;
        bool Corrupt; // the "System Error!" message
        const char* Page;
        bool Visible;
    };
    // In the first three rows a story of another class meets the 3.0 selection: the error is
    // reported, yet the jump to Next happens, without a repaint. In the others the selection is
    // not 3.0 and the directive is passed over with one repaint: j goes to Next instead of ending,
    // e and c stay on Start.
    const Case cases[] = {
        {"V4 story on the 3.0 path", 4, 3, Qt::Key_N, true, "Next", true},
        {"V2 story on the 3.0 path", 2, 3, Qt::Key_N, true, "Next", true},
        {"V1 story on the 3.0 path", 1, 3, Qt::Key_N, true, "Next", true},
        {"V3 story, menu on 4.0: end is a plain jump", 3, 4, Qt::Key_J, false, "Next", true},
        {"V4 story, menu on 4.0: end does not end", 4, 4, Qt::Key_E, false, "Start", true},
        {"V3 story, menu on 1.0: close does not close", 3, 1, Qt::Key_C, false, "Start", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Messages.clear();
        Start();
        // In order of version, so that version n is at n - 1: ReadWith 3 takes items[2], which is
        // V3.
        const QList<QAction*> items = {Form->V1, Form->V2, Form->V3, Form->V4};
        items[c.ReadWith - 1]->trigger();
        // Older classes refuse "QKN V3,0"; they read the same story without the mark.
        const std::string path =
            c.ReadWith < 3 ? Write("plain.qkn", "QKN" + ScriptStory().substr(8)) : first;
        // "QKN V3,0" is 8 characters long, so substr(8) begins at that line's end, and with "QKN"
        // put in front the first line names no version.
        OpenThroughMenu(path);
        ASSERT_TRUE(Form->CurrentFile());
        items[c.SelectedAt - 1]->trigger();
        const int before = View().Show().RepaintCount();
        Press(c.Key);
        ASSERT_TRUE(Form->CurrentFile());
        EXPECT_EQ(Marker(), c.Page);
        EXPECT_EQ(Form->isVisible(), c.Visible);
        if (c.Corrupt) {
            EXPECT_EQ(Recorder.Errors(),
                      std::vector<QString>({"System Error! QKN-File (V3.0) is corrupt!"}));
            EXPECT_EQ(View().Show().RepaintCount(), before);
        } else {
            EXPECT_TRUE(Recorder.Messages.empty());
            EXPECT_EQ(View().Show().RepaintCount(), before + 1);
        }
    }
}
