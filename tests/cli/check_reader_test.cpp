// The check says "error" exactly where a reader of the story, with the
// reader version asked for, meets a message; what no reader meets is a
// warning that says why. Each case is the smallest story that shows it.
#include "BmpFile.h"
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

std::string Body(const std::vector<std::string>& lines) {
    std::string bytes = Story({});
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

// The findings after "FILE:", without the one about the missing font section
// that every minimal story has.
std::vector<std::string> Findings(const std::string& file, const std::string& version) {
    // Only standard output is read, so a run that prints nothing there gives an empty list.
    const TRunResult r = RunViewer({"--check", "--format-version", version, file});
    std::vector<std::string> out;
    std::istringstream in(r.Out);
    for (std::string line; std::getline(in, line);) {
        // The summary line is known by " file(s)" and dropped too, so the expected lists hold no
        // counts. Both texts are looked for anywhere in the line: a new message containing one of
        // them would vanish from the comparison.
        if (line.find("no <FONT> section") != std::string::npos ||
            line.find(" file(s)") != std::string::npos)
            continue;
        // rfind with position 0 is a starts-with test. "DIR/s.qkn:7: error: x" becomes "7: error:
        // x"; a line without the file name is kept whole, so unexpected output still fails the
        // comparison.
        out.push_back(line.rfind(file + ":", 0) == 0 ? line.substr(file.size() + 1) : line);
    }
    return out;
}

// The version is the text handed to --format-version. The findings stand in printed order, notes
// included.
struct TReaderCase {
    const char* name;
    const char* version;
    std::vector<std::string> body; // after <BODY>; the story's head has 2 lines
    std::vector<std::string> findings;
};

// Stories are Windows-1252, where the paragraph sign is the one byte A7; the report prints it in
// UTF-8 as C2 A7, hence the two bytes in expected texts. A hex escape swallows the hex digits
// after it, so a digit or a letter A to F must not follow directly in the same literal.
const std::string Open = "\xA7SELECT ?";
const std::string End = "\xA7&";
// The key is what follows "#", and the report names it in upper case: two choices made with key
// "x" are reported as key 'X'. The target may also be a directive, such as "%%OPEN <gone.qkn> A".
std::string Choice(const std::string& target, const std::string& key) {
    return "\xA7POS go ?= " + target + " #" + key;
}

} // namespace

TEST(CheckReader, ErrorsAreWhatAReaderMeets) {
    // One directory serves the whole table: the linked stories stay while s.qkn is overwritten for
    // each case. Nothing writes gone.qkn, so links to it fail.
    TTempDir dir;
    dir.Write("v4.qkn", "QKN V4,0\r\n<BODY>\r\n$$A\r\n");
    dir.Write("fine.qkn", "QKN V3,0\r\n<BODY>\r\n$$A\r\n");
    // This one loads, but its first page holds the font code 99999999999, too big for an integer,
    // so the failure comes only with drawing. Loading the linked story is not enough to find it.
    dir.Write(
        "undrawable.qkn",
        "QKN V3,0\r\n<UFONT>\r\nA/14//00FF00\r\n<BODY>\r\n$$A\r\nx \xA7$99999999999\r\n<END>\r\n");
    const TReaderCase cases[] = {
        {"an inline font code too big for an integer stops the page",
         "4",
         {"<UFONT>", "Arial/12//FFFFFF", "<BODY>", "$$A", "a \xA7$2147483648 b", "last"},
         {"7: error: '2147483648' is not a valid integer value"}},
        {"a missing linked story, for a reader that never opens it",
         "4",
         {"$$A", Open, Choice("%%OPEN <gone.qkn> A", "o"), End},
         {"5: warning: script directives are carried out only by the version 3.0 reader "
          "(--format-version 3); this reader does not carry them out",
          "5: warning: QKN-Skript: Linked File (gone.qkn) cannot be found! (no reader meets this: "
          "the version 4.0 reader never opens linked stories)"}},
        {"a linked story the 3.0 reader refuses",
         "3",
         {"$$A", Open, Choice("%%OPEN <v4.qkn> .", "o"), Choice("%%OPEN <fine.qkn> .", "f"), End},
         {"5: error: Version incompartible! QKN-File is newer than viewer!",
          "5: note: the linked story \"v4.qkn\" does not load with the version 3.0 reader; check "
          "it with --check --format-version 3"}},
        {"a refused directive and a missing link on choices no key reaches",
         "3",
         {"$$A", Open, Choice("A", "x"), Choice("%%OPEN A", "x"),
          Choice("%%OPEN <gone.qkn> A", "x"), End},
         {"6: warning: QKN-Script Error: Filename-Delimeters invalid! (no reader meets this: the "
          "choice at line 5 takes its key first)",
          "6: warning: choice key 'X' is already bound in this block at line 5; the first choice "
          "takes the key",
          "7: warning: QKN-Skript: Linked File (gone.qkn) cannot be found! (no reader meets this: "
          "the choice at line 5 takes its key first)",
          "7: warning: choice key 'X' is already bound in this block at line 5; the first choice "
          "takes the key"}},
        {"errors on the second page of a marker name",
         "4",
         {"$$A", Open, Choice("A", "a"), End, "$$A", "\xA7IMAGE nothing", Open, Choice("Gone", "g"),
          Choice("%%OPEN x", "h"), End},
         {"7: warning: marker \"A\" is already defined at line 3; only the first is reached",
          "8: warning: QKN-Image Import: Invalid \xC2\xA7IMAGE Syntax! (no reader meets this: no "
          "reader opens this page, the marker name belongs to an earlier page)",
          "8: note: an image line needs \"<\", \">\", \"[\", \"/\" and \"]\": write \xC2\xA7IMAGE "
          "<FILE> [X/Y], with a transparent colour $BBGGRR after it if one is wanted, e.g. "
          "\xC2\xA7IMAGE <lantern.bmp> [10/20] $000000",
          "10: warning: choice target \"Gone\" names no marker (no reader meets this: no reader "
          "opens this page, the marker name belongs to an earlier page)",
          "11: warning: script directives are carried out only by the version 3.0 reader "
          "(--format-version 3); this reader does not carry them out",
          "11: warning: QKN-Script Error: Filename-Delimeters invalid! (no reader meets this: no "
          "reader opens this page, the marker name belongs to an earlier page)"}},
        {"a 3.0 reader ends the program before it looks for the target",
         "3",
         {"$$A", Open, Choice("%%END Next", "e"), Choice("%%CLOSE Gone", "c"), End, "$$Next"},
         {"6: warning: choice target \"Gone\" names no marker (no reader meets this: the version "
          "3.0 reader carries %%CLOSE out and never looks for the target)",
          "8: warning: page \"Next\" cannot be reached from the first page \"A\""}},
        {"a missing target stays an error even where no key reaches it",
         "4",
         {"$$A", Open, Choice("A", "x"), Choice("Gone", "x"), End},
         {"6: error: choice target \"Gone\" names no marker",
          "6: warning: choice key 'X' is already bound in this block at line 5; the first choice "
          "takes the key"}},
        {"keys by the window's key table",
         "4",
         {"$$A", Open, Choice("A", "!"), Choice("A", "\xDC"), Choice("A", "\x81"),
          Choice("A", "\xDF"), End},
         {"5: warning: choice key '!' is selected by the PgUp key, not by typing '!'; keys are the "
          "codes of the keyboard's keys, not characters",
          "6: warning: choice key '\xC3\x9C' is selected by the \\ key, not by typing "
          "'\xC3\x9C'; keys are the codes of the keyboard's keys, not characters",
          "7: warning: choice key '\\x81' is selected by the F18 key, not by typing '\\x81'; keys "
          "are the codes of the keyboard's keys, not characters",
          "8: warning: choice key '\xC3\x9F' is not a letter, digit or blank: no key a reader "
          "types selects it"}},
        {"a page drawn again after its own key starts inside the speech it left open",
         "4",
         {"<UFONT>", "Arial/12//FFFFFF", "<BODY>", "$$Start", "\"\xA7$99999999999\" she shouts.",
          "An odd quote \" here.", Open, Choice("Start", "s"), End},
         {"7: error: '99999999999' is not a valid integer value",
          "7: note: a reader meets this when page \"Start\" is drawn again (after a key that "
          "stays on it, or one no choice takes): it then starts inside a speech that its drawing "
          "before left open",
          "8: warning: speech opened here is not closed before the end of page \"Start\""}},
        {"a page entered from a page that leaves a speech open",
         "4",
         {"<UFONT>", "Arial/12//FFFFFF", "<BODY>", "$$Start", "An odd quote \" here.", Open,
          Choice("Next", "g"), End, "$$Next", "\"\xA7$99999999999\" she shouts.", Open,
          Choice("Start", "b"), End},
         {"7: warning: speech opened here is not closed before the end of page \"Start\"",
          "12: error: '99999999999' is not a valid integer value",
          "12: note: a reader meets this when page \"Next\" is entered from page \"Start\": it "
          "then starts inside a speech that page \"Start\" left open"}},
        {"a page shown again by Back from a page that leaves a comment open",
         "4",
         {"<UFONT>", "Arial/12//FFFFFF", "<BODY>", "$$Start",
          "An aside ends) \"\xA7$99999999999\" she shouts.", Open, Choice("Next", "g"), End,
          "$$Next", "An odd aside ( here.", "<END>"},
         {"7: error: '99999999999' is not a valid integer value",
          "7: note: a reader meets this when page \"Start\" is shown again by Back from page "
          "\"Next\": it then starts inside a comment that page \"Next\" left open",
          "12: warning: comment opened here is not closed before the end of page \"Next\""}},
        {"a linked story whose first page the 3.0 reader cannot draw",
         "3",
         {"$$A", Open, Choice("%%OPEN <undrawable.qkn> .", "o"), End},
         {"5: error: '99999999999' is not a valid integer value",
          "5: note: the linked story \"undrawable.qkn\" loads, but the version 3.0 reader cannot "
          "draw its first page; check it with --check --format-version 3"}},
        {"a linked story the 4.0 reader never opens, whatever its first page draws",
         "4",
         {"$$A", Open, Choice("%%OPEN <undrawable.qkn> .", "o"), End},
         {"5: warning: script directives are carried out only by the version 3.0 reader "
          "(--format-version 3); this reader does not carry them out"}},
        {"a choice block above the first page",
         "4",
         {Open, Choice("A", "a"), End, "$$A"},
         {"3: warning: choice block before the first page: never shown, yet its keys work on the "
          "first page \"A\""}},
    };
    // Some cases differ in little but the reader: the link to undrawable.qkn is an error for
    // version 3, yet for version 4 it leaves only the directive warning, because that reader never
    // follows the link.
    for (const TReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("s.qkn", Body(c.body));
        // The full lists are compared, so a missing, extra or reordered finding fails the case as
        // much as a changed text does.
        EXPECT_EQ(Findings(file, c.version), c.findings);
    }
}

// The drawing of a page spends a budget of picture pixels; the check draws
// each page as the window does and meets the same end of the budget.
TEST(CheckReader, PicturesPastThePixelBudget) {
    TTempDir dir;
    dir.Write("big.bmp", drawtest::RleBmp(4096, 4096));
    const std::string line = "\xA7IMAGE <big.bmp> [0/0]";
    const std::string file =
        dir.Write("s.qkn", "QKN V4,0\r\n<BODY>\r\n$$A\r\n" + line + "\r\n" + line + "\r\n" + line +
                               "\r\n" + line + "\r\nend\r\n");
    EXPECT_EQ(Findings(file, "4"),
              (std::vector<std::string>{
                  "6: error: Too many picture pixels on this page: the pictures from here on are "
                  "not drawn."}));
}

// Blanks an author cannot see, named in the notes.
TEST(CheckReader, NotesNameTheBlank) {
    TTempDir dir;
    const struct {
        std::string bytes;
        std::string note;
    } cases[] = {
        {"QKN V4,0\r\n<DATA>\r\nme\r\n4,0\r\n0 \r\n",
         "5: note: the file mode \"0 \" has a blank beside it: remove the blank; the three lines "
         "after <DATA> are the author, the version with a comma (e.g. 4,0) and the file mode, a "
         "whole number (e.g. 0)"},
        {"QKN V4,0\r\n<FONT>\r\nArial/12/B/FFFFFF \r\n",
         "3: note: the colour on font line 1 of <FONT> has a blank beside it: remove the blank; "
         "the \"$\" in the message is the viewer's own, it reads the colour as hex"},
        {"QKN V4,0\r\n<FONT>\r\nArial/12 /B/FFFFFF\r\n",
         "3: note: the size on font line 1 of <FONT> has a blank beside it: remove the blank, "
         "e.g. 12"},
        {"QKN V4,0\r\n<UFONT>\r\nArial/12/B/FFFFFF\r\n",
         "3: note: the <UFONT> section ends with the file; its font lines end at the next tag "
         "line, such as <BODY>"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write("s.qkn", c.bytes);
        const std::vector<std::string> found = Findings(file, "4");
        // The viewer's own message and other findings may stand beside the note, so the list is
        // searched. The note itself must match in full, line number included.
        EXPECT_NE(std::find(found.begin(), found.end(), c.note), found.end()) << c.note;
    }
}

// A misspelt picture name gets the file beside the story; a UTF-8 story
// gets what it does to the page and how to save it.
TEST(CheckReader, SuggestsAndExplains) {
    TTempDir dir;
    // The file the suggestion has to find: the story asks for Lantren.bmp, with two letters
    // swapped and a capital.
    dir.Write("lantern.bmp", drawtest::Bmp(2, 2));
    const std::string typo =
        dir.Write("t.qkn", "QKN V4,0\r\n<BODY>\r\n$$A\r\n\xA7IMAGE <Lantren.bmp> [0/0]\r\nx\r\n");
    // The suggestion is a note below the error and does not soften it, since the picture asked for
    // is still missing.
    EXPECT_EQ(
        Findings(typo, "4"),
        (std::vector<std::string>{"4: error: QKN-Image Import: Cannot find Image (Lantren.bmp)!",
                                  "4: note: did you mean \"lantern.bmp\"? it is in the story's "
                                  "folder"}));
    // In UTF-8 the paragraph sign is the bytes C2 A7. Read as Windows-1252 these are two
    // characters, so the line no longer begins with the sign, no choice block opens and the line
    // becomes page text.
    const std::string utf8 =
        dir.Write("u.qkn", "QKN V4,0\r\n<BODY>\r\n$$A\r\n\xC2\xA7SELECT ?\r\n\xC2\xA7&\r\n");
    const std::vector<std::string> found = Findings(utf8, "4");
    // The checks below index into the list, so the test must end here if the count differs.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "4: warning: the file looks UTF-8 encoded; story files are Windows-1252");
    // C3 82 C2 A7 is how the two misread characters look in UTF-8 output. The advice is compared
    // only up to "gedit:", so the words after it can change without breaking the test.
    EXPECT_NE(found[1].find("pages show \"\xC3\x82\xC2\xA7SELECT\" as text; save the file as "
                            "Windows-1252 (gedit:"),
              std::string::npos)
        << found[1];
}
