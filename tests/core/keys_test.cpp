/*
 * Builds small stories in memory and checks what a key press does to the page being shown. The
 * bytes go through TLines::FromBytes into CreateQKNFile, and SelectByKey then scans the choice
 * blocks of the current page, returning true when it jumps. The current marker, ScriptAction and
 * LinkedFile stay on the document between calls, so the order of calls inside a test matters, and
 * GotoMarker brings it back to the starting page. ParseScript is also tested alone, and the list
 * from ScanKeys is held against what SelectByKey does.
 */
#include "StoryText.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>

namespace {

// The views may point into temporaries made by Pos. These live until the caller's full expression
// ends, and Story has joined them into a string of its own by then. A null canvas is enough
// because nothing here draws.
std::unique_ptr<TQKNFile> Load(int version, std::initializer_list<std::string_view> body) {
    return CreateQKNFile(version, nullptr, TLines::FromBytes(Story(body)));
}

// A hex escape swallows as many hex digits as follow. It stops after A7 here because S is not one;
// a word starting with A to F would need a split literal.
const std::string Select = "\xA7SELECT Where?";
std::string Pos(const std::string& choice) {
    return "\xA7POS " + choice;
}
const std::string End = "\xA7&";

} // namespace

TEST(SelectByKey, JumpsToTheFirstMarkerOfTheTarget) {
    for (int v = 1; v <= 4; ++v) {
        // The markers are Start = 0, Hall = 1 and Hall = 2, so key N has to end on 1.
        auto doc = Load(v, {"$$Start", Select, Pos("North ?= Hall #n"), Pos("Back ?= Start #1"),
                            End, "$$Hall", "$$Hall"});
        EXPECT_FALSE(doc->SelectByKey('X')) << v;
        EXPECT_FALSE(doc->SelectByKey(0x61)) << v; // keypad 1 is not the digit 1
        EXPECT_EQ(doc->CurrentMarker(), 0);
        EXPECT_TRUE(doc->SelectByKey('1')) << v; // to the page already shown
        EXPECT_EQ(doc->CurrentMarker(), 0);
        EXPECT_TRUE(doc->SelectByKey('N')) << v;
        EXPECT_EQ(doc->CurrentMarker(), 1) << v;
        EXPECT_FALSE(doc->SelectByKey('N')) << v; // the Hall page has no block
    }
}

// A target without a marker ends the scan of its block but not of the page: Nowhere hides the
// later T choice of key A until a new block starts. Blanks count in the lookup: the second blank
// in "T  #a" belongs to the target, so it misses the marker T.
TEST(SelectByKey, ScanRules) {
    const struct {
        const char* name;
        std::vector<std::string> body;
        // Letters are given in upper case although the choice lines write "#a".
        std::uint16_t key;
        bool result;
        int marker;
    } cases[] = {
        {"a broken target leaves the block",
         {"$$S", Select, Pos("a ?= Nowhere #a"), Pos("b ?= T #a"), End, "$$T"},
         'A',
         false,
         0},
        {"the next block of the page is scanned",
         {"$$S", Select, Pos("a ?= Nowhere #a"), End, Select, Pos("b ?= T #a"), End, "$$T"},
         'A',
         true,
         1},
        {"blocks of other pages are skipped",
         {"$$S", "$$T", Select, Pos("b ?= S #a"), End},
         'A',
         false,
         0},
        {"a dot target is passed over",
         {"$$S", Select, Pos("a ?= . #a"), Pos("b ?= T #a"), End, "$$T"},
         'A',
         true,
         1},
        {"trailing blank in a target",
         {"$$S", Select, Pos("a ?= T  #a"), End, "$$T"},
         'A',
         false,
         0},
        {"blank key answers the space bar",
         {"$$S", Select, Pos("a ?= T # "), End, "$$T"},
         0x20,
         true,
         1},
        {"a block before the first marker belongs to it",
         {Select, Pos("a ?= T #a"), End, "$$S", "$$T"},
         'A',
         true,
         1},
        {"no markers at all", {Select, Pos("a ?= T #a"), End}, 'A', false, 0},
    };
    for (const auto& c : cases) {
        for (int v : {1, 4}) {
            // The body is a vector, which Load cannot take as an initializer list, so the header
            // lines of an empty Story are extended one line at a time.
            std::string bytes = Story({});
            for (const auto& l : c.body)
                bytes += l + "\r\n";
            auto doc = CreateQKNFile(v, nullptr, TLines::FromBytes(bytes));
            EXPECT_EQ(doc->SelectByKey(c.key), c.result) << c.name << " v" << v;
            EXPECT_EQ(doc->CurrentMarker(), c.marker) << c.name << " v" << v;
        }
    }
}

TEST(SelectByKey, DirectivesByVersion) {
    // This list outlives its statement, so its lines must be literals or the named constants. A
    // view of a string returned by Pos would dangle from the next line on.
    const std::initializer_list<std::string_view> body = {"$$S",
                                                          Select,
                                                          "\xA7POS a ?= %%END T #a",
                                                          "\xA7POS b ?= %%CLOSE . #b",
                                                          "\xA7POS c ?= %%END . #c",
                                                          "\xA7POS c ?= T #c",
                                                          End,
                                                          "$$T",
                                                          "$$%%END T"};
    // Versions 1 and 2 look the whole target up, directive included.
    for (int v : {1, 2}) {
        auto doc = Load(v, body);
        EXPECT_TRUE(doc->SelectByKey('A'));
        EXPECT_EQ(doc->CurrentMarkerName(), "%%END T");
        EXPECT_EQ(doc->ScriptAction(), saNone);
    }
    for (int v : {3, 4}) {
        auto doc = Load(v, body);
        // Here the directive is split off: "%%END T" sets saEnd and only T is looked up.
        EXPECT_TRUE(doc->SelectByKey('A'));
        EXPECT_EQ(doc->CurrentMarkerName(), "T");
        EXPECT_EQ(doc->ScriptAction(), saEnd);
        // The jump ended on page T, which has no choices, so the next keys need page S again.
        doc->GotoMarker("S");
        EXPECT_FALSE(doc->SelectByKey('B'));
        EXPECT_EQ(doc->ScriptAction(), saClose);
        EXPECT_FALSE(doc->SelectByKey('Z')); // no match keeps the last action
        EXPECT_EQ(doc->ScriptAction(), saClose);
        // A dot after the directive passes on to the next choice of the key.
        EXPECT_TRUE(doc->SelectByKey('C'));
        EXPECT_EQ(doc->CurrentMarkerName(), "T");
        // The first choice of C set saEnd, then the second, having no directive, set saNone: the
        // last choice parsed decides the action.
        EXPECT_EQ(doc->ScriptAction(), saNone);
    }
}

TEST(SelectByKey, OpenDirectiveRecordsTheLinkedFile) {
    auto doc = Load(3, {"$$S", Select, "\xA7POS a ?= %%OPEN <next story.qkn> . #a",
                        "\xA7POS b ?= %%OPEN broken . #b", "\xA7POS c ?= T #c", End, "$$T"});
    // False although the directive was recorded: the dot names no page, and the result tells only
    // of a jump. A caller has to look at ScriptAction and LinkedFile as well.
    EXPECT_FALSE(doc->SelectByKey('A'));
    EXPECT_EQ(doc->ScriptAction(), saOpen);
    EXPECT_EQ(doc->LinkedFile(), "next story.qkn");
    try {
        doc->SelectByKey('B');
        FAIL();
    } catch (const EQKNFileError& e) {
        EXPECT_EQ(e.Message(), "QKN-Script Error: Filename-Delimeters invalid!");
    }
    EXPECT_EQ(doc->ScriptAction(), saOpen); // unchanged by the failure
    EXPECT_EQ(doc->LinkedFile(), "next story.qkn");
    EXPECT_TRUE(doc->SelectByKey('C'));
    EXPECT_EQ(doc->LinkedFile(), ""); // any parsed choice sets it
}

// ParseScript cuts the target down to what follows the directive. Of two directives the later one
// counts: "%%END %%CLOSE x" gives saClose and "x". After an OPEN file name the rest is trimmed,
// but CLOSE takes one blank only, so "%%CLOSE  Hall" leaves " Hall". Case matters: "%%end ."
// passes unchanged.
TEST(ParseScript, Table) {
    const struct {
        std::string target;
        std::uint8_t action;
        std::string rest;
        std::string file;
    } cases[] = {
        {"%%OPEN <b.qkn> .", saOpen, ".", "b.qkn"},
        {"junk %%OPEN <b c.qkn>   Hall  ", saOpen, "Hall", "b c.qkn"},
        {"%%OPEN >x< .", saOpen, "x< .", ""},
        {"%%OPEN <> .", saOpen, ".", ""},
        {"%%CLOSE .", saClose, ".", ""},
        {"Lost %%CLOSE  Hall", saClose, " Hall", ""},
        {"%%END .", saEnd, ".", ""},
        {"%%END", saEnd, "", ""},
        {"%%END %%CLOSE x", saClose, "x", ""},
        {"%%CLOSE %%OPEN <f> x", saOpen, "x", "f"},
        {"%%end .", saNone, "%%end .", ""},
        {"Hall", saNone, "Hall", ""},
    };
    // One document serves all rows, so the saNone rows also show that a target without a directive
    // clears the action left by the row before, saOpen in this table.
    auto doc = Load(4, {"$$S"});
    for (const auto& c : cases) {
        // The "stale" value shows that file is written on every row, and emptied where no name is
        // given.
        std::string target = c.target, file = "stale";
        doc->ParseScript(target, file);
        EXPECT_EQ(doc->ScriptAction(), c.action) << c.target;
        EXPECT_EQ(target, c.rest) << c.target;
        EXPECT_EQ(file, c.file) << c.target;
    }
    // A missing blank after OPEN, missing brackets and a missing closing bracket are refused,
    // whereas the empty name "<>" above is accepted.
    for (const char* broken : {"%%OPEN<b.qkn> .", "%%OPEN b.qkn", "%%OPEN <b.qkn"}) {
        std::string target = broken, file;
        EXPECT_THROW(doc->ParseScript(target, file), EQKNFileError) << broken;
    }
}

// The tools read the scan's verdict on every choice; SelectByKey acts on the
// same scan, so both must tell the same story for each key.
TEST(ScanKeys, FateOfEachChoiceAgreesWithSelectByKey) {
    using F = TChoiceFate;
    const struct {
        const char* name;
        std::vector<std::string> body; // page S, then page T
        // A bare dot target counts as NoKey even with "#b" behind it, while a dot after a
        // directive gives Stays.
        std::vector<F> fates;          // in scan order
    } cases[] = {
        {"a broken target cuts the later choice of its key",
         {Select, Pos("a ?= Nowhere #a"), Pos("b ?= T #a"), Pos("c ?= T #c"), End},
         {F::Broken, F::AfterBroken, F::Jumps}},
        {"the cut ends with the block",
         {Select, Pos("a ?= Nowhere #a"), End, Select, Pos("b ?= T #a"), End},
         {F::Broken, F::Jumps}},
        {"a dot after a directive passes the key on",
         {Select, Pos("a ?= %%CLOSE . #a"), Pos("b ?= T #a"), End},
         {F::Stays, F::Jumps}},
        {"the first jump takes the key for the page",
         {Select, Pos("a ?= T #a"), End, Select, Pos("b ?= S #a"), End},
         {F::Jumps, F::TakenBefore}},
        {"a refused directive ends the scan",
         {Select, Pos("a ?= %%OPEN x #a"), Pos("b ?= T #a"), End},
         {F::ScriptError, F::AfterError}},
        {"no key character",
         {Select, Pos("a ?= T #"), Pos("b ?= . #b"), Pos(std::string("c ?= T #\0", 9)), End},
         {F::NoKey, F::NoKey, F::NoKey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = Story({}) + "$$S\r\n";
        for (const auto& l : c.body)
            bytes += l + "\r\n";
        bytes += "$$T\r\n";
        auto doc = CreateQKNFile(4, nullptr, TLines::FromBytes(bytes));
        const std::vector<TChoiceOutcome> scan = doc->ScanKeys(0);
        std::vector<F> fates;
        for (const auto& o : scan)
            fates.push_back(o.Fate);
        EXPECT_EQ(fates, c.fates);
        for (const auto& o : scan) {
            if (o.Key == 0)
                continue;
            // An earlier key may have jumped to T, so each key starts from S again.
            doc->GotoMarker("S");
            bool jumps = false;
            try {
                // A refused directive throws before the assignment, so jumps stays false, as the
                // expected value does for ScriptError and AfterError.
                jumps = doc->SelectByKey(o.Key);
            } catch (const EQKNFileError&) {
            }
            // The key jumps exactly when some choice of that key jumps.
            bool expected = false;
            // The whole list is searched because one key can meet several fates. In the second
            // case A is first Broken and then Jumps, so a jump is expected from both entries.
            for (const auto& p : scan)
                expected |= p.Key == o.Key && p.Fate == F::Jumps;
            EXPECT_EQ(jumps, expected) << o.Key;
        }
    }
}

// A key code of 0 is no key, even when a choice line carries a NUL byte after
// its "#".
TEST(SelectByKey, KeyZeroSelectsNothing) {
    auto doc = Load(4, {"$$S", Select, std::string("\xA7POS a ?= T #\0", 13), End, "$$T"});
    EXPECT_FALSE(doc->SelectByKey(0));
    EXPECT_EQ(doc->CurrentMarker(), 0);
}
