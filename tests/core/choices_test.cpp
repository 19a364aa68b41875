/*
 * Checks how TQKNSwitch splits a raw line of FChoices into text, target and key, each worked out
 * by its own call with an index. The text ends at "?=", the target at the first "#", and the
 * character after that is the key, with a to z raised to capitals. Without a "#" the key is the
 * line's first letter, and a target of "." gives key 0.
 */
#include "document/QKNSwitch.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases) {
        TQKNSwitch s;
        s.FChoices = {c.line};
        EXPECT_EQ(s.ChoiceText(0), c.text) << c.line;
        EXPECT_EQ(s.ChoiceTarget(0), c.target) << c.line;
        EXPECT_EQ(s.ChoiceKey(0), c.key) << c.line;
    }
}

TEST(ChoiceLine, IndexOutOfRange) {
    TQKNSwitch s;
    s.FChoices = {"a ?= b #c"};
    // With one choice only index 0 is valid, so -1 and 1 test both edges.
    for (int bad : {-1, 1}) {
        EXPECT_THROW(s.ChoiceText(bad), EAccessViolation);
        EXPECT_THROW(s.ChoiceTarget(bad), EAccessViolation);
        try {
            s.ChoiceKey(bad);
            FAIL();
        } catch (const EAccessViolation& e) {
            EXPECT_EQ(e.Message(), "Index out of Range");
        }
    }
}
