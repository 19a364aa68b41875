/*
 * Parses stories that hold a single choice line and checks how that line is split into text,
 * target and key. A helper wraps the choice in the smallest block that can carry it, and the tests
 * read it back through the document's first switch. That switch belongs to the document, so each
 * test keeps the document alive while it uses the reference.
 */
#include "StoryText.h"
#include "document/QKNFile.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// A story whose one block holds one choice line: "\xA7POS " and the choice.
std::unique_ptr<TQKNFile> OneChoice(const std::string& choice) {
    // A hex escape takes in every hex digit that follows; here the P ends it. A word starting with
    // A to F would need the literal split.
    const std::string line = "\xA7POS " + choice;
    return CreateQKNFile(4, nullptr, TLines::FromBytes(Story({"\xA7SELECT Pick", line, "\xA7&"})));
}

} // namespace

// The text keeps the space before "?=", and the target loses just one space before "#", so "Forest
// #f" leaves "Forest ". Without any "#" the key is the line's first character, raised to a
// capital: "go ?= Forest" gives G. A "#" with nothing after it gives 0, and so does a target that
// is only a dot.
TEST(ChoiceLine, TextTargetAndKey) {
    const struct {
        std::string line;
        std::string text;
        std::string target;
        int key;
    } cases[] = {
        {"Enter the forest ?= Forest #f", "Enter the forest ", "Forest", 'F'},
        {"Wait ?= . #w", "Wait ", ".", 0},
        {"Wait ?=  .  #w", "Wait ", " . ", 0},           // trimmed for the key test only
        {"Door #2 ?= Hall #h", "Door #2 ", "Hall", '2'}, // the first "#" counts
        {"Go ?= Forest", "Go ", "Forest", 'G'},
        {"go ?= Forest", "go ", "Forest", 'G'},
        {"Go ?= Forest #", "Go ", "Forest", 0},
        {"Go north #n", "", "north", 'N'},
        {"", "", "", 0},
        {"A ?= Forest  #f", "A ", "Forest ", 'F'},
        {"Run ?= Away # ", "Run ", "Away", ' '},
        {"Drink ?= Well #\xE4", "Drink ", "Well", 0xE4}, // accented letters keep their case
        {"x ?= %%OPEN <b.qkn> . #o", "x ", "%%OPEN <b.qkn> .", 'O'},
        {"ab", "", "", 'A'},
        // Question marks and signs apart from the separator, and one at the start.
        {"Why? Ask ?=? ?= Hall#x #h", "Why? Ask ?=? ", "Hall#x", 'X'},
        {"?= Hall #h", "", "Hall", 'H'},
        {" ?= Hall", " ", "Hall", ' '},
    };
    for (const auto& c : cases) {
        const auto doc = OneChoice(c.line);
        const TQKNSwitch& s = *doc->Switches().at(0);
        // Asserted, since the calls below read choice 0 and need it to exist.
        ASSERT_EQ(s.ChoiceCount(), 1) << c.line;
        EXPECT_EQ(s.FChoices[0], c.line);
        EXPECT_EQ(s.ChoiceText(0), c.text) << c.line;
        EXPECT_EQ(s.ChoiceTarget(0), c.target) << c.line;
        EXPECT_EQ(s.ChoiceKey(0), c.key) << c.line;
    }
}

TEST(ChoiceLine, IndexOutOfRange) {
    const auto doc = OneChoice("a ?= b #c");
    const TQKNSwitch& s = *doc->Switches().at(0);
    // With one choice only index 0 is valid, so these two lie just outside either end.
    for (int bad : {-1, 1}) {
        EXPECT_THROW(s.ChoiceText(bad), EAccessViolation);
        EXPECT_THROW(s.ChoiceTarget(bad), EAccessViolation);
        // Caught by hand because the message is checked too; FAIL reports a call that returns
        // without throwing.
        try {
            s.ChoiceKey(bad);
            FAIL();
        } catch (const EAccessViolation& e) {
            EXPECT_EQ(e.Message(), "Index out of Range");
        }
    }
}
