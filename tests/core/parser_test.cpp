/*
 * Feeds story files built in memory to CreateQKNFile and checks what comes out: a document whose
 * header, fonts, switches and markers can be read back, or an exception with a known message. Load
 * turns the bytes into lines and parses them for one reader version; LoadError wraps it to turn a
 * failure into text. The tests share nothing but the constants Fonts and Example, so they can run
 * in any order. Line positions in the expected values count from zero.
 */
#include "StoryText.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// The null argument stands where a session passes its canvas, as these tests parse and do not
// draw. Exceptions pass through to the caller, which LoadError and EXPECT_THROW depend on.
std::unique_ptr<TQKNFile> Load(int version, const std::string& bytes) {
    return CreateQKNFile(version, nullptr, TLines::FromBytes(bytes));
}

std::vector<std::string> Choices(const TQKNSwitch& block) {
    return {block.FChoices.begin(), block.FChoices.end()};
}

// The message a load fails with, or nothing when it loads.
std::optional<std::string> LoadError(int version, const std::string& bytes) {
    try {
        // The document is dropped at once, since only the throw matters. An error not derived from
        // Exception escapes the handler below and fails the test.
        Load(version, bytes);
        return std::nullopt;
    } catch (const Exception& e) {
        return e.Message();
    }
}

// Position decides the use: text, title, speech, POS, SELECT and comment font, in this order. A
// line holds name, size, style letters and a hexadecimal colour; the style may be empty, so
// "12//000000" is size 12, plain, colour 0.
const std::string Fonts =
    Crlf({"<FONT>", "Times New Roman/12//000000", "Times New Roman/18/B/000000",
          "Times New Roman/12/I/800000", "Arial/12/B/000080", "Arial/12/BU/000000",
          "Times New Roman/10/I/008000"});

const std::string Example =
    Crlf({"QKN V4,0", "<DATA>", "A. Writer", "4,0", "0"}) + Fonts +
    Crlf({"<TITLE>", "The Forest", "<CONTROLS>", "useformatspeech=1", "useformatcomment=0",
          "<UFONT>", "Courier New/12//000080", "<BODY>", "$$Start",
          "You stand at the edge of a forest.", "\xA7SELECT What do you do?",
          "\xA7POS Enter the forest ?= Forest #f", "\xA7POS Stay here ?= . #s", "\xA7&", "$$Forest",
          "Trees everywhere.", "<END>"});

} // namespace

TEST(Parser, ReadsAWholeStory) {
    auto doc = Load(4, Example);
    EXPECT_EQ(doc->DataHeader().Author, "A. Writer");
    EXPECT_FLOAT_EQ(doc->DataHeader().Version, 4.0f);
    EXPECT_EQ(doc->DataHeader().FileMode, 0);
    EXPECT_EQ(doc->Title(), "The Forest");
    EXPECT_EQ(doc->TextFont(), (TFont{"Times New Roman", 12, 0, 0}));
    EXPECT_EQ(doc->TitleFont(), (TFont{"Times New Roman", 18, fsBold, 0}));
    EXPECT_EQ(doc->SpeechFont(), (TFont{"Times New Roman", 12, fsItalic, 0x800000}));
    EXPECT_EQ(doc->PosFont(), (TFont{"Arial", 12, fsBold, 0x80}));
    EXPECT_EQ(doc->SelectFont(), (TFont{"Arial", 12, fsBold | fsUnderline, 0}));
    EXPECT_EQ(doc->CommentFont(), (TFont{"Times New Roman", 10, fsItalic, 0x8000}));
    // Reader 4 leaves a copy of the text font here when it loads; with reader 1 the field stays
    // blank.
    EXPECT_EQ(doc->SavedFont(), doc->TextFont());
    EXPECT_TRUE(doc->UseFormatSpeech());
    EXPECT_FALSE(doc->UseFormatComment());
    ASSERT_EQ(doc->UserFonts().Count(), 1);
    EXPECT_EQ(doc->UserFonts().GetItem(0)->Name, "Courier New");
    ASSERT_EQ(doc->MarkerCount(), 2);
    // An entry joins the marker's line index, a colon and the line as written, signs included.
    EXPECT_EQ(doc->MarkerEntry(0), "20:$$Start");
    EXPECT_EQ(doc->MarkerEntry(1), "26:$$Forest");
    ASSERT_EQ(doc->Switches().size(), 1u);
    const TQKNSwitch& s = *doc->Switches()[0];
    EXPECT_EQ(s.Prompt(), "What do you do?");
    EXPECT_EQ(s.FLine, 22);
    // The index of the marker the block stands under, not a line number.
    EXPECT_EQ(s.FMarker, 0);
    EXPECT_EQ(Choices(s),
              (std::vector<std::string>{"Enter the forest ?= Forest #f", "Stay here ?= . #s"}));
    EXPECT_EQ(doc->CurrentMarker(), 0);
}

TEST(Parser, VersionOneKnowsNoUserFontsOrControls) {
    // Cuts the eight characters of "QKN V4,0" and puts a bare "QKN" in their place, because reader
    // 1 would refuse a file marked 4,0 as newer than itself.
    auto doc = Load(1, "QKN" + Example.substr(8));
    EXPECT_EQ(doc->UserFonts().Count(), 0);
    // Example says useformatcomment=0, but reader 1 does not read that section, so the default of
    // true stays.
    EXPECT_TRUE(doc->UseFormatComment());
    EXPECT_EQ(doc->SavedFont(), TFont{}); // no saved-font copy
}

TEST(Parser, FailureTable) {
    // Raised when the file ends before a section has its lines: three for DATA, six for FONT, two
    // for CONTROLS, or the tag line that must follow a run of user fonts.
    const std::string lfe = "List index out of bounds";
    const struct {
        int version;
        std::string bytes;
        std::string message; // a prefix of the message
    } cases[] = {
        {4, "", "the file is empty or holds only comment lines"},
        {4, "//only a comment\r\n", "the file is empty or holds only comment lines"},
        {4, "qkn V4,0\r\n", "Invalid File Type!"},
        {4, "QKN V4\r\n", "Version unreadable!"},
        {4, "QKN V4.0\r\n", "Version unreadable!"},
        {4, "QKN Version 4,0\r\n", "'ersion 4,0' is not a valid floating point value"},
        {4, "QKN V4,0 final\r\n", "'4,0 final' is not a valid floating point value"},
        {3, "QKN V4,0\r\n", "Version incompartible! QKN-File is newer than viewer!"},
        {1, "QKN V1,5\r\n", "Version incompartible! QKN-File is newer than viewer!"},
        {4, "QKN V" + std::string(40, '9') + ",0\r\n", "Floating point overflow"},
        {4, Crlf({"QKN", "<DATA>", "a", "4.0", "0"}), "Fields in Data-Header invalid!"},
        {4, Crlf({"QKN", "<DATA>", "a", "4,0", "x"}), "Fields in Data-Header invalid!"},
        {4, Crlf({"QKN", "<DATA>", "", "4,0", "0"}), "Fields in Data-Header invalid!"},
        {4, Crlf({"QKN", "<DATA>", "a", "1e39", "0"}), "Floating point overflow"},
        // The version overflows before the file mode is read.
        {4, Crlf({"QKN", "<DATA>", "A", "1" + std::string(39, '0'), "x"}),
         "Floating point overflow"},
        {4, Crlf({"QKN", "<DATA>", "a", "4,0"}), lfe},
        {4, Crlf({"QKN", "<FONT>", "A/1//0", "A/1//0", "A/1//0", "A/1//0", "A/1//0"}), lfe},
        {4, Crlf({"QKN", "<FONT>", "Arial/12/B"}), "Invalid Token!"},
        {4, Crlf({"QKN", "<FONT>", "Arial/twelve/B/0"}), "'twelve' is not a valid integer value"},
        {4, Crlf({"QKN", "<UFONT>", "A/1//0"}), lfe},
        {4, Crlf({"QKN", "<UFONT>", "A/1//"}), "'$' is not a valid integer value"},
        {4, Crlf({"QKN", "<CONTROLS>", "useformatspeech"}),
         "Control-Section >UseFormatSpeech< corrupted!"},
        {4, Crlf({"QKN", "<CONTROLS>", "x", "UseFormatComment"}),
         "Control-Section >UseFormatComment< corrupted!"},
        {4, Crlf({"QKN", "<CONTROLS>", "useformatspeech=1"}), lfe},
        {4, Story({"$$A", "\xA7SELECT Go?", "\xA7POS a ?= A #a", "text", "\xA7&"}),
         "SELECT broken!"},
        {4, Story({"$$A", "\xA7SELECT Go?", "<END>", "\xA7&"}), "SELECT broken!"},
        {4, Story({"$$A", "\xA7SELECT Go?", "$$B", "\xA7&"}), "SELECT broken!"},
    };
    for (const auto& c : cases) {
        const auto error = LoadError(c.version, c.bytes);
        // Stops the test at a case that loads, as the next line would otherwise read an empty
        // optional.
        ASSERT_TRUE(error.has_value()) << c.bytes;
        // Cutting the error to the expected length lets a row give just the start of a message; a
        // shorter error stays whole and does not match.
        EXPECT_EQ(error->substr(0, c.message.size()), c.message) << c.bytes;
    }
}

TEST(Parser, ErrorClasses) {
    EXPECT_THROW(Load(4, "nope\r\n"), EQKNFileError);
    EXPECT_THROW(Load(4, "QKN Version 4,0\r\n"), EConvertError);
    EXPECT_THROW(Load(4, ""), EQKNFileError);
    // One field fails in another way than three: "Arial/12/B" gets as far as "Invalid Token!" in
    // the table above.
    EXPECT_THROW(Load(4, Crlf({"QKN", "<FONT>", "Arial"})), EAccessViolation);
    // Forty nines make about 1e40, beyond the largest single-precision value of about 3.4e38.
    EXPECT_THROW(Load(4, "QKN V" + std::string(40, '9') + ",0\r\n"), EOverflow);
}

TEST(Parser, AcceptedIdentifications) {
    // "QKN" may stand anywhere in the line, and a capital V marks the version, with blanks allowed
    // around the number. Without that mark no version is compared, so "v9,0" loads in reader 4.
    for (const char* first :
         {"QKN", "QKN V4,0", "QKN V3,0", "QKN v9,0 lower-case v is no mark", "xxQKNxx V 4,0 "})
        EXPECT_FALSE(LoadError(4, Crlf({first})).has_value()) << first;
    // A version equal to the reader's passes; only a higher one is refused.
    EXPECT_FALSE(LoadError(3, Crlf({"QKN V3,0"})).has_value());
    EXPECT_FALSE(LoadError(4, "//c\r\n//d\r\nQKN V4,0\r\n").has_value());
}

TEST(Parser, DataHeaderValues) {
    // The author is cut to 30 characters, and the file mode keeps its low byte: 300 - 256 = 44,
    // and -1 further down becomes 255.
    auto doc = Load(4, Crlf({"QKN", "<DATA>", std::string(40, 'a'), "4", "300"}));
    EXPECT_EQ(doc->DataHeader().Author, std::string(30, 'a'));
    EXPECT_FLOAT_EQ(doc->DataHeader().Version, 4.0f);
    EXPECT_EQ(doc->DataHeader().FileMode, 44);
    EXPECT_EQ(Load(4, Crlf({"QKN", "<DATA>", "a", "1,1", "-1"}))->DataHeader().FileMode, 255);
    EXPECT_FLOAT_EQ(Load(4, Crlf({"QKN", "<DATA>", "a", "1,1", "0"}))->DataHeader().Version, 1.1f);
}

TEST(Parser, BodyStructure) {
    // A marker needs "$$" in the first column and no "<" after it. A SELECT without a prompt opens
    // no block, so the POS line under it belongs to nothing. The block sign closes a block from
    // the middle of a line too.
    auto doc = Load(4, Story({"\xA7SELECT Early?", "\xA7POS x ?= A #x", "\xA7&", "$$A",
                              " $$NotAMarker", "$$<tag>", "$$", "$$Hall$$2", "\xA7SELECT",
                              "  \xA7POS never", "\xA7SELECT Empty?", "\xA7&", "\xA7SELECT Go?",
                              "  \xA7POS Go ?= Hall #g", "text \xA7& closes"}));
    ASSERT_EQ(doc->MarkerCount(), 3);
    EXPECT_EQ(doc->MarkerName(0), "A");
    EXPECT_EQ(doc->MarkerName(1), "");
    // Only the leading "$$" is taken off; a later one is part of the name.
    EXPECT_EQ(doc->MarkerName(2), "Hall$$2");
    ASSERT_EQ(doc->Switches().size(), 3u);
    EXPECT_EQ(doc->Switches()[0]->FMarker, 0); // before any marker
    EXPECT_EQ(doc->Switches()[1]->FChoices.size(), 0u);
    EXPECT_EQ(doc->Switches()[1]->FMarker, 2);
    // A fixed five characters are cut, the length of the sign, "POS" and a blank. With two blanks
    // in front, the cut ends before the "S", which stays in the choice.
    EXPECT_EQ(Choices(*doc->Switches()[2]), std::vector<std::string>{"S Go ?= Hall #g"});
}

TEST(Parser, TagsTitlesAndEnd) {
    auto doc = Load(4, Crlf({"QKN", "<TITLE>", "<The Forest>", "Real title", "<BODY>", "$$A",
                             "<END>", "$$After"}));
    // A title in angle brackets is a tag line: the next plain line is the title.
    EXPECT_EQ(doc->Title(), "Real title");
    // "<END>" stops the scan, so "$$After" is not counted.
    EXPECT_EQ(doc->MarkerCount(), 1);

    // Without "<END>" the scan runs to the last line.
    EXPECT_EQ(Load(4, Story({"$$A", "$$B"}))->MarkerCount(), 2);
}

TEST(Parser, UserFontRunsAndControls) {
    // "<END>" after the user fonts ends the whole load, not just the run of fonts: the body below
    // it is not read.
    auto endAfterFonts =
        Load(4, Crlf({"QKN", "<UFONT>", "A/1//0", "B/2//0", "<END>", "<BODY>", "$$X"}));
    EXPECT_EQ(endAfterFonts->UserFonts().Count(), 2);
    EXPECT_EQ(endAfterFonts->MarkerCount(), 0);

    // The tag that ends a run of fonts is still handled as a tag, so the body opens.
    auto bodyAfterFonts = Load(4, Crlf({"QKN", "<UFONT>", "A/1//0", "<BODY>", "$$X"}));
    EXPECT_EQ(bodyAfterFonts->MarkerCount(), 1);

    // The line after a one-line CONTROLS section is taken as its second line,
    // even "<END>".
    auto controls =
        Load(4, Crlf({"QKN", "<CONTROLS>", "useformatspeech=0", "<END>", "<BODY>", "$$X"}));
    EXPECT_FALSE(controls->UseFormatSpeech());
    EXPECT_EQ(controls->MarkerCount(), 1);

    // The first line can set speech only and the second comment only; a name on the wrong line is
    // ignored and both flags stay true. The value 10 counts as on, yes as off.
    const struct {
        const char* first;
        const char* second;
        bool speech;
        bool comment;
    } flags[] = {
        {"UseFormatSpeech = 1", "x", true, true},
        {"useformatspeech=0", "x", false, true},
        {"useformatspeech=yes", "x", false, true},
        {"useformatspeech=10", "x", true, true},
        {"useformatcomment=0", "useformatspeech=0", true, true},
        {"x", "USEFORMATCOMMENT=0", true, false},
    };
    for (const auto& f : flags) {
        auto d = Load(4, Crlf({"QKN", "<CONTROLS>", f.first, f.second}));
        EXPECT_EQ(d->UseFormatSpeech(), f.speech) << f.first;
        EXPECT_EQ(d->UseFormatComment(), f.comment) << f.second;
    }
}

TEST(Parser, VersionOneScansUserFontLinesAsBody) {
    // For reader 1 these two tags do not leave the body, so the markers after them count as well.
    auto doc = Load(1, Crlf({"QKN", "<BODY>", "$$A", "<UFONT>", "$$B", "<CONTROLS>", "$$C"}));
    EXPECT_EQ(doc->MarkerCount(), 3);
    EXPECT_EQ(doc->UserFonts().Count(), 0);
}

TEST(Parser, EmptyLinesShiftSectionLines) {
    // The empty author line counts as "" and " ": the version is read from " ".
    EXPECT_EQ(LoadError(4, Crlf({"QKN", "<DATA>", "", "4,0", "0"})),
              "Fields in Data-Header invalid!");
    // Between sections and in the body they change nothing.
    auto doc = Load(4, Crlf({"QKN", "", "<BODY>", "", "$$A", "", "$$B"}));
    EXPECT_EQ(doc->MarkerCount(), 2);
}

TEST(Parser, LaterSectionsOverwriteOrAdd) {
    // A later title or data header replaces the earlier one, while a second body adds its markers
    // to those already found, even with another section between.
    auto doc = Load(4, Crlf({"QKN", "<TITLE>", "one", "<TITLE>", "two", "<BODY>", "$$A", "<DATA>",
                             "x", "1,0", "1", "<BODY>", "$$B"}));
    EXPECT_EQ(doc->Title(), "two");
    EXPECT_EQ(doc->MarkerCount(), 2);
    EXPECT_EQ(doc->DataHeader().Author, "x");
}
