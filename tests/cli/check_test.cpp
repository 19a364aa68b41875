/*
 * Runs the viewer with --check and compares the printed report, and in many tests the exit code,
 * with what the author of a story should be told. Stories come from fixture files or are written
 * into a temporary directory, byte by byte where line ends or encoding matter. RunViewer hands
 * back output, error text and exit code together; OutputLines cuts the output into lines, the last
 * of which is the summary. Some tests compare the whole report, others only the part they are
 * about. The exit code is 0 without errors, 1 with at least one, and 2 for wrong usage.
 */
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

// Wrapping the macro in std::string first is what lets + join the parts; the closing slash lets a
// bare fixture name follow.
const std::string FixtureDir = std::string(QKN_FIXTURES_DIR) + "/check/";

// getline removes the line break and gives no extra empty line after the last one, so the last
// element of a report is its summary. Empty output gives an empty vector, which must be ruled out
// before back() or end() - 1 is used.
std::vector<std::string> OutputLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const std::string ImageSyntaxNote =
    "an image line needs \"<\", \">\", \"[\", \"/\" and \"]\": write \u00a7IMAGE <FILE> [X/Y], "
    "with a transparent colour $BBGGRR after it if one is wanted, e.g. \u00a7IMAGE "
    "<lantern.bmp> [10/20] $000000";

// The summary serves twice: it is the last expected line, and the expected exit code is worked out
// from it.
struct TCheckCase {
    std::string fixture;               // in tests/fixtures/check, without ".qkn"
    std::vector<std::string> findings; // after "FILE:"
    std::string summary;
};

} // namespace

// Each fixture holds one problem; the report names the file line an editor
// shows (the fixtures have a comment line 2, so loaded indices would be off).
TEST(Check, ReportsEachProblemAtItsFileLine) {
    const TCheckCase cases[] = {
        {"clean", {}, "0 error(s), 0 warning(s) in 1 file(s)"},
        {"speech-unformatted", {}, "0 error(s), 0 warning(s) in 1 file(s)"},
        {"target-typo",
         {"21: error: choice target \"Forst\" names no marker; did you mean \"Forest\"?",
          "23: warning: page \"Forest\" cannot be reached from the first page \"Start\"; only "
          "reached through the broken choice at line 21"},
         "1 error(s), 1 warning(s) in 1 file(s)"},
        {"select-broken",
         {"20: error: SELECT broken!",
          "20: note: the choice block opened at line 18 is not closed with \"\u00a7&\" before line "
          "20; every line in between must be a \"\u00a7POS \" choice"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"invalid-token",
         {"10: error: Invalid Token!",
          "10: note: font line 3 of <FONT> has 1 of 4 fields; write NAME/SIZE/STYLES/COLOUR, e.g. "
          "Arial/12/B/000000"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"data-header",
         {"5: error: Fields in Data-Header invalid!",
          "5: note: the three lines after <DATA> are the author, the version with a comma (e.g. "
          "4,0) and the file mode, a whole number (e.g. 0)"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"controls",
         {"18: error: Control-Section >UseFormatSpeech< corrupted!",
          "18: note: the two lines after <CONTROLS> are useformatspeech=1 and useformatcomment=1 "
          "(or =0)"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"font-section-short",
         {"12: error: List index out of bounds (11)",
          "12: note: the <FONT> section ends with the file; it needs six font lines"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"comments-only",
         {"1: error: the file is empty or holds only comment lines; a story begins with a line "
          "such as QKN V4,0"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"no-pages",
         {"1: error: the story has no pages: no body line begins with \"$$\""},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"lone-line-feed",
         {"1: error: '4,0\\n<BODY>\\n$$Start\\nText.\\n<END>' is not a valid floating point value",
          "1: note: the first line gives the version after \"V\" with a comma and nothing after "
          "it, "
          "e.g. QKN V4,0",
          "1: warning: line feed without carriage return: the viewer reads it as part of the line, "
          "not as a line break",
          "2: warning: line feed without carriage return: the viewer reads it as part of the line, "
          "not as a line break (found after an earlier error)",
          "3: warning: line feed without carriage return: the viewer reads it as part of the line, "
          "not as a line break (found after an earlier error)",
          "4: warning: line feed without carriage return: the viewer reads it as part of the line, "
          "not as a line break (found after an earlier error)",
          "5: warning: carriage return in a file of line feeds: with it, the viewer breaks lines "
          "only at carriage returns, and every line feed stays inside a line (found after an "
          "earlier error)",
          "5: note: end this line with a line feed alone, or save the whole file with CR LF line "
          "ends"},
         "1 error(s), 5 warning(s) in 1 file(s)"},
        {"open-delimiters",
         {"19: warning: script directives are carried out only by the version 3.0 reader "
          "(--format-version 3); this reader does not carry them out",
          "19: error: QKN-Script Error: Filename-Delimeters invalid!"},
         "1 error(s), 1 warning(s) in 1 file(s)"},
        {"linked-missing",
         {"19: warning: script directives are carried out only by the version 3.0 reader "
          "(--format-version 3); this reader does not carry them out",
          "19: warning: QKN-Skript: Linked File (gone.qkn) cannot be found! (no reader meets "
          "this: the version 4.0 reader never opens linked stories)"},
         "0 error(s), 2 warning(s) in 1 file(s)"},
        {"image-syntax",
         {"18: error: QKN-Image Import: Invalid \u00a7IMAGE Syntax!",
          "18: note: " + ImageSyntaxNote},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"image-missing",
         {"18: error: QKN-Image Import: Cannot find Image (nothere.bmp)!"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"image-position",
         {"18: error: QKN-Image Import: Invalid Position or Numberic Format!",
          "18: note: write the position as [X/Y] with whole numbers (or 0x hex) and no blanks or "
          "commas, e.g. [10/20]"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"image-colour",
         {"18: error: '$XYZ' is not a valid integer value"},
         "1 error(s), 0 warning(s) in 1 file(s)"},
        {"unreachable",
         {"23: warning: page \"Lost\" cannot be reached from the first page \"Start\""},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"dead-end",
         {"21: warning: page \"Middle\" has no choices: the story ends here",
          "23: warning: page \"End\" cannot be reached from the first page \"Start\""},
         "0 error(s), 2 warning(s) in 1 file(s)"},
        {"duplicate-marker",
         {"28: warning: marker \"End\" is already defined at line 23; only the first is reached"},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"duplicate-key",
         {"20: warning: choice key 'O' is already bound in this block at line 19; the first "
          "choice takes the key"},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"untypable-key",
         {"19: warning: choice key '!' is selected by the PgUp key, not by typing '!'; keys are "
          "the codes of the keyboard's keys, not characters"},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"no-key",
         {"20: warning: choice has no key: nothing follows its \"#\""},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"lowercase-directive",
         {"20: warning: \"%%end\" is no directive: directive words are upper case, \"%%END\"",
          "20: error: choice target \"%%end .\" names no marker"},
         "1 error(s), 1 warning(s) in 1 file(s)"},
        {"select-without-blank",
         {"24: warning: \"\u00a7SELECT\" without a blank after it opens no choice block"},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"unclosed-speech",
         {"18: warning: speech opened here is not closed before the end of page \"Start\""},
         "0 error(s), 1 warning(s) in 1 file(s)"},
        {"unclosed-comment",
         {"18: warning: comment opened here is not closed before the end of page \"Start\""},
         "0 error(s), 1 warning(s) in 1 file(s)"},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The viewer repeats the path exactly as given, so the same string also builds the
        // expected lines.
        const std::string file = FixtureDir + c.fixture + ".qkn";
        const TRunResult r = RunViewer({"--check", file});
        // Rebuilds the complete report: the findings with the path before them, then the summary,
        // which carries no path. For a row without findings, such as "clean", the summary is the
        // only line.
        std::vector<std::string> expected;
        for (const std::string& f : c.findings)
            expected.push_back(file + ":" + f);
        expected.push_back(c.summary);
        EXPECT_EQ(OutputLines(r.Out), expected);
        // Findings belong to standard output; the error stream stays empty even for a story with
        // errors.
        EXPECT_EQ(r.Err, "");
        // Testing only the start of the text matters: a plain find would also see "0 error(s)"
        // inside "10 error(s)". Warnings alone leave the exit code at 0.
        const bool errors = c.summary.rfind("0 error(s)", 0) != 0;
        EXPECT_EQ(r.ExitCode, errors ? 1 : 0);
    }
}

// Comment lines, empty lines (two loaded lines each), a bare CR, a line feed
// inside a line and the 0x1A end mark all shift loaded lines against file
// lines. Lines are numbered as an editor shows them: a lone line feed breaks
// the line there too.
TEST(Check, CountsFileLinesAsTheLoaderSplitsThem) {
    TTempDir dir;
    const std::string file = dir.Write("lines.qkn", "// one\r\n"
                                                    "QKN\r\n"
                                                    "<BODY>\r\n"
                                                    "\r\n"
                                                    "$$A\r\n"
                                                    "text\nmore\r\n"
                                                    "// seven\r\n"
                                                    "\xA7SELECT ?\r\n"
                                                    "\xA7POS x ?= Nope #x\r"
                                                    "\xA7&\r\n"
                                                    "\x1A$$Nope\r\n");
    const TRunResult r = RunViewer({"--check", file});
    EXPECT_EQ(OutputLines(r.Out),
              (std::vector<std::string>{
                  file + ":2: warning: the story has no <FONT> section: every font stays black, so "
                         "its text is invisible on the black page",
                  file + ":6: warning: line feed without carriage return: the viewer reads it as "
                         "part of the line, not as a line break",
                  file + ":10: error: choice target \"Nope\" names no marker",
                  "1 error(s), 2 warning(s) in 1 file(s)"}));
    EXPECT_EQ(r.ExitCode, 1);
}

// The document class decides what the file means: its version check, image
// lines (4.0 only) and directives (3.0 and 4.0 only).
TEST(Check, FollowsTheFormatVersion) {
    TTempDir dir;
    const std::string v4 = FixtureDir + "clean.qkn";
    // The fixture asks for a newer reader than 3. The version error and its note are then the
    // whole report, though the same file gives no finding with the default reader.
    const TRunResult newer = RunViewer({"--check", "--format-version", "3", v4});
    EXPECT_EQ(OutputLines(newer.Out),
              (std::vector<std::string>{
                  v4 + ":1: error: Version incompartible! QKN-File is newer than viewer!",
                  v4 + ":1: note: this reader takes versions up to its own; read the story with a "
                       "newer --format-version, or write the version the story needs",
                  "1 error(s), 0 warning(s) in 1 file(s)"}));

    const std::string story = dir.Write(
        "s.qkn", Story({"$$A", "\xA7IMAGE nothing", "\xA7SELECT ?", "\xA7POS x ?= %%CLOSE B #x",
                        "\xA7&", "$$B", "\xA7SELECT ?", "\xA7POS y ?= A #y", "\xA7&"}));
    const std::string broken = story + ":6: error: choice target \"%%CLOSE B\" names no marker";
    const std::string noFonts = story + ":1: warning: the story has no <FONT> section: every font "
                                        "stays black, so its text is invisible on the black page";
    // Version 4 tries to draw the image and fails, but finds page B through the target "%%CLOSE
    // B". Version 3 says nothing about the image line and carries the directive out, which leaves
    // B without a way in. Version 2 looks up "%%CLOSE B" as a marker name, so the target is broken
    // and B is again out of reach.
    const struct {
        std::string version;
        std::vector<std::string> lines;
    } cases[] = {
        {"4",
         {noFonts, story + ":4: error: QKN-Image Import: Invalid \u00a7IMAGE Syntax!",
          story + ":4: note: " + ImageSyntaxNote,
          story + ":6: warning: script directives are carried out only by the version 3.0 reader "
                  "(--format-version 3); this reader does not carry them out"}},
        // The 3.0 reader closes the story: page B is never shown.
        {"3",
         {noFonts, story + ":8: warning: page \"B\" cannot be reached from the first page \"A\""}},
        {"2",
         {noFonts,
          story + ":6: warning: script directives are carried out only by the version 3.0 reader "
                  "(--format-version 3); this reader takes the target as a marker name",
          broken, story + ":8: warning: page \"B\" cannot be reached from the first page \"A\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const TRunResult r = RunViewer({"--check", "--format-version", c.version, story});
        const std::vector<std::string> lines = OutputLines(r.Out);
        // On an empty vector end() - 1 would be undefined behaviour, so the test must end here
        // first.
        ASSERT_FALSE(lines.empty());
        // Leaves out the summary, as the rows list findings only.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1), c.lines);
    }
}

// File names are printed as given, files in the order given; a file that
// cannot be read is one error among the others, not the end of the run.
TEST(Check, ReportsManyFilesInTheirOrder) {
    TTempDir dir;
    dir.Write("sub/b.qkn", Story({"$$A", "\xA7SELECT ?", "\xA7POS x ?= Gone #x", "\xA7&"}));
    dir.Write("a.qkn", Story({"$$A", "\"open", "<END>"}));
    // The names passed below are relative, so the working directory must change before the viewer
    // runs.
    TWorkingDir cwd(dir.Path());
    // The missing file stands between two readable ones to show that the run goes on after it. The
    // "./" must come back in the report, not be tidied away.
    const TRunResult r = RunViewer({"--check", "sub/b.qkn", "missing.qkn", "./a.qkn"});
    const std::vector<std::string> lines = OutputLines(r.Out);
    const std::string noFonts = ": warning: the story has no <FONT> section: every font stays "
                                "black, so its text is invisible on the black page";
    // Two lines for b.qkn, one for the missing file, two for a.qkn and one summary make six. The
    // assertion guards the indexing that follows.
    ASSERT_EQ(lines.size(), 6u) << r.Out << r.Err;
    EXPECT_EQ(lines[0], "sub/b.qkn:1" + noFonts);
    EXPECT_EQ(lines[1], "sub/b.qkn:5: error: choice target \"Gone\" names no marker");
    // Compares only the start of the line; what follows "Cannot open file" is left open.
    EXPECT_EQ(lines[2].rfind("missing.qkn:1: error: Cannot open file", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "./a.qkn:1" + noFonts);
    EXPECT_EQ(lines[4],
              "./a.qkn:4: warning: speech opened here is not closed before the end of page \"A\"");
    // The errors are the target "Gone" and the missing file; the warnings are the two font
    // sections and the open speech. A file that cannot be read still counts among the three.
    EXPECT_EQ(lines[5], "2 error(s), 3 warning(s) in 3 file(s)");
    EXPECT_EQ(r.ExitCode, 1);
}

TEST(Check, UsageErrorsExitTwo) {
    const std::string story = FixtureDir + "clean.qkn";
    // The first row names no file, the next three join --check with an option it does not go with,
    // and the last asks for format version 0.
    const std::vector<std::string> cases[] = {
        {"--check"},
        {"--check", "--keys", "a", story},
        {"--check", "--dump", story},
        {"--check", "--graph", story},
        {"--check", "--format-version", "0", story},
    };
    for (const auto& args : cases) {
        const TRunResult r = RunViewer(args);
        EXPECT_EQ(r.ExitCode, 2) << args.back();
        // Wrong usage must leave standard output empty, so nothing there can be mistaken for a
        // report.
        EXPECT_EQ(r.Out, "");
    }
}

// The check goes on after a load error: what the rest of the file holds is
// reported too, marked as found after the first error.
TEST(Check, KeepsGoingAfterALoadError) {
    TTempDir dir;
    const std::string file =
        dir.Write("two.qkn", Crlf({"QKN V4,0", "<FONT>", "Arial/12/B", "A/1//0", "A/1//0", "A/1//0",
                                   "A/1//0", "A/1//0", "<BODY>", "$$A", "\xA7SELECT ?",
                                   "\xA7POS x ?= A #x", "no choice here", "\xA7&", "$$B",
                                   "\xA7SELECT ?", "\xA7POS y ?= Gone #y", "\xA7&"}));
    const TRunResult r = RunViewer({"--check", file});
    // Only errors after the first carry the mark, and their notes do not. No choice leads to page
    // B, yet the report must hold no warning about that: the summary counts none.
    EXPECT_EQ(OutputLines(r.Out),
              (std::vector<std::string>{
                  file + ":3: error: Invalid Token!",
                  file + ":3: note: font line 1 of <FONT> has 3 of 4 fields; write "
                         "NAME/SIZE/STYLES/COLOUR, e.g. Arial/12/B/000000",
                  file + ":13: error: SELECT broken! (found after an earlier error)",
                  file + ":13: note: the choice block opened at line 11 is not closed with "
                         "\"\u00a7&\" before line 13; every line in between must be a "
                         "\"\u00a7POS \" choice",
                  file + ":17: error: choice target \"Gone\" names no marker (found after an "
                         "earlier error)",
                  "3 error(s), 0 warning(s) in 1 file(s)"}));
    EXPECT_EQ(r.ExitCode, 1);
}

// Every finding an author must fix keeps its own line, however often its
// kind repeats; only the note of a kind is not said again and again.
TEST(Check, ListsEveryRepeatedFindingAtItsLine) {
    TTempDir dir;
    std::vector<std::string> body{"$$A", "\xA7SELECT ?"};
    // Fifty different broken targets, Gone0 to Gone49, share the ten keys 0 to 9, so from the
    // eleventh choice on the key is already taken as well.
    for (int i = 0; i < 50; ++i)
        body.push_back("\xA7POS x ?= Gone" + std::to_string(i) + " #" + std::to_string(i % 10));
    body.push_back("\xA7&");
    // These lines have no brackets around name or position, so they are bad syntax; whether x.bmp
    // exists does not matter.
    for (int i = 0; i < 5; ++i)
        body.push_back("\xA7IMAGE x.bmp " + std::to_string(i));
    std::string bytes = Story({});
    for (const auto& l : body)
        bytes += l + "\r\n";
    const TRunResult r = RunViewer({"--check", dir.Write("many.qkn", bytes)});
    std::vector<int> errorLines;
    int notes = 0;
    for (const std::string& line : OutputLines(r.Out)) {
        // The five characters ".qkn:" are skipped and stoi stops at the next colon, so
        // "many.qkn:5: error: ..." gives 5.
        if (line.find(": error: choice target") != std::string::npos)
            errorLines.push_back(std::stoi(line.substr(line.find(".qkn:") + 5)));
        // The comparison gives a bool, which adds 1 for a note and 0 otherwise.
        notes += line.find(": note: ") != std::string::npos;
        // No line may shorten the list with words such as "and 40 more". The whole line is
        // searched, the file path included.
        EXPECT_EQ(line.find("more"), std::string::npos) << line;
    }
    // Must hold before the loop below reads fifty elements.
    ASSERT_EQ(errorLines.size(), 50u) << r.Out;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(errorLines[static_cast<std::size_t>(i)], 5 + i);
    // The first image line stops the drawing; the four after it are warnings,
    // each with its line, and the syntax note comes three times in all. The
    // other 40 warnings are the keys the first ten choices take.
    EXPECT_EQ(notes, 3) << r.Out;
    EXPECT_EQ(OutputLines(r.Out).back(), "51 error(s), 44 warning(s) in 1 file(s)");
}

// The check opens the story as the loader does: what is no regular file is
// refused at once instead of read (a FIFO without a writer would block).
TEST(Check, RefusesWhatTheLoaderRefuses) {
    TTempDir dir;
    const std::string fifo = dir.Path() + "/fifo.qkn";
    // If the FIFO cannot be made, the first round would test a missing file instead, so the test
    // stops here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO and a directory are both names that exist but are no regular files.
    for (const std::string& file : {fifo, dir.Path()}) {
        const TRunResult r = RunViewer({"--check", file});
        const std::vector<std::string> lines = OutputLines(r.Out);
        // One error and the summary: nothing else is reported about a file that was not read.
        ASSERT_EQ(lines.size(), 2u) << r.Out;
        EXPECT_EQ(lines[0].rfind(file + ":1: error: Cannot open file", 0), 0u) << lines[0];
    }
}

// A story saved with line feeds alone reads as its CR LF twin.
TEST(Check, ReadsLineFeedOnlyStories) {
    TTempDir dir;
    std::string crlf = Story({"$$A", "\xA7SELECT ?", "\xA7POS x ?= Gone #x", "\xA7&"});
    std::string lf;
    // Dropping every CR from the same text makes sure that the two stories differ in nothing but
    // their line ends.
    for (char c : crlf)
        if (c != '\r')
            lf += c;
    const TRunResult a = RunViewer({"--check", dir.Write("a.qkn", crlf)});
    const TRunResult b = RunViewer({"--check", dir.Write("b.qkn", lf)});
    EXPECT_NE(a.Out.find("a.qkn:5: error: choice target \"Gone\" names no marker"),
              std::string::npos)
        << a.Out;
    EXPECT_NE(b.Out.find("b.qkn:5: error: choice target \"Gone\" names no marker"),
              std::string::npos)
        << b.Out;
    // With no CR anywhere the line feeds are the line breaks, so they earn no warning. The
    // lone-line-feed fixture is the opposite case: a single carriage return makes its line feeds
    // part of the line.
    EXPECT_EQ(b.Out.find("line feed"), std::string::npos) << b.Out;
}

// Each slip in a story of its own: the finding (or the hint after the viewer's
// message) names the right editor line and says what to write.
TEST(Check, ExplainsEachSlipAtItsLine) {
    // One font line short of the six that <FONT> needs, so the tag after it is taken for the
    // sixth.
    const std::string five = "<FONT>\r\nA/12//FFFFFF\r\nA/12//FFFFFF\r\nA/12//FFFFFF\r\n"
                             "A/12//FFFFFF\r\nA/12//FFFFFF\r\n";
    const std::string fonts = five + "A/12//FFFFFF\r\n";
    const std::string page = "<BODY>\r\n$$A\r\n";
    // A row checks one finding only. Many of these stories have further ones, so a new finding
    // elsewhere in them does not break the row.
    const struct {
        const char* name;
        std::string bytes;
        std::string expected; // "LINE: kind: text", a part of one output line
    } cases[] = {
        {"five font lines, then a tag", "QKN\r\n" + five + page,
         "8: note: font line 6 of <FONT> is the tag \"<BODY>\": the section has only 5 font lines"},
        {"size with a unit", "QKN\r\n<FONT>\r\nA/12pt//FFFFFF\r\n",
         "3: note: the size on font line 1 of <FONT> is a whole number of points"},
        {"colour with #", "QKN\r\n<FONT>\r\nA/12//#008000\r\n",
         "3: note: the colour on font line 1 of <FONT> is six hex digits"},
        {"version with a point", "QKN V4.0\r\n", "1: note: the first line gives the version"},
        {"version spelt out", "QKN Version 4,0\r\n", "1: note: the first line gives the version"},
        {"DATA version with a point", "QKN\r\n<DATA>\r\nme\r\n4.0\r\n0\r\n",
         "4: note: the three lines after <DATA>"},
        {"empty file", "", "1: error: the file is empty"},
        {"pages without a body", "QKN\r\n$$A\r\n", "1: note: lines begin with \"$$\" (line 2)"},
        {"choice without ?=",
         "QKN\r\n" + fonts + page + "\xA7SELECT ?\r\n\xA7POS Go A #g\r\n\xA7&\r\n",
         "12: warning: choice has no \" ?= \""},
        {"target ending in a blank",
         "QKN\r\n" + fonts + page + "\xA7SELECT ?\r\n\xA7POS Go ?= A  #g\r\n\xA7&\r\n",
         "12: note: the target ends in a blank"},
        {"blank key", "QKN\r\n" + fonts + page + "\xA7SELECT ?\r\n\xA7POS Go ?= A # g\r\n\xA7&\r\n",
         "12: warning: choice key is a blank"},
        {"choice outside a block", "QKN\r\n" + fonts + page + "\xA7POS Go ?= A #g\r\n",
         "11: warning: \"\u00a7POS\" line outside any choice block"},
        {"black text",
         "QKN\r\n<FONT>\r\nA/12//FFFFFF\r\nA/12//FFFFFF\r\nA/12//000010\r\n"
         "A/12//FFFFFF\r\nA/12//FFFFFF\r\nA/12//FFFFFF\r\n" +
             page,
         "5: warning: font colour \"A/12//000010\" is black or nearly so"},
        {"title as a tag", "QKN\r\n<TITLE>\r\n<The Tavern>\r\n" + fonts + page,
         "3: warning: the title \"<The Tavern>\" holds \"<\" and \">\""},
        {"directive for another reader",
         "QKN\r\n" + fonts + page + "\xA7SELECT ?\r\n\xA7POS Go ?= %%END . #g\r\n\xA7&\r\n",
         "12: warning: script directives are carried out only by the version 3.0 reader"},
        {"saved as UTF-8", "QKN\r\n" + fonts + page + "\xC2\xA7SELECT ?\r\n",
         "11: warning: the file looks UTF-8 encoded; story files are Windows-1252"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("slip.qkn", c.bytes);
        const TRunResult r = RunViewer({"--check", file});
        // The file name before the number ties the match to the start of an output line: without
        // it, an expected "1: note" would also be found in "11: note".
        EXPECT_NE(r.Out.find(file + ":" + c.expected), std::string::npos) << r.Out;
    }
}
