/*
 * Checks the Markdown that Hover gives for page names, targets, keys and colours in the shared
 * NavStory. HoverAt turns a piece of story text into an offset and the result into a string, and
 * most checks look for a part of that string, so the rest of the wording may change freely.
 */
#include "lsp/StoryHover.h"

#include "StoryFixture.h"
#include "StoryTexts.h"

#include <gtest/gtest.h>

namespace {

std::string HoverAt(const TStoryFixture& f, const char* needle, std::size_t into = 0) {
    const auto h = Hover(f.View(), f.At(needle, 0, into));
    // A place without a hover becomes "(none)", so a failed check prints a readable text.
    return h ? h->Markdown : "(none)";
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(StoryHover, ATargetShowsItsPage) {
    const TStoryFixture f(NavStory());
    // The page shown is the first $$Forest, since "Trees everywhere." stands only there.
    const std::string h = HoverAt(f, "Forest #f", 2);
    EXPECT_TRUE(Has(h, "**Page Forest**")) << h;
    EXPECT_TRUE(Has(h, "> Trees everywhere.")) << h;
    EXPECT_TRUE(Has(h, "- Back -> Start (key B)")) << h;
    EXPECT_FALSE(Has(h, "IMAGE")) << h;
    EXPECT_EQ(Hover(f.View(), f.At("Forest #f"))->Span.Begin, f.At("Forest #f"));
    const std::string start = HoverAt(f, "$$Start", 3);
    EXPECT_TRUE(Has(start, "**Page Start**: The Edge")) << start;
    EXPECT_FALSE(Has(start, "a note")) << start;
    EXPECT_FALSE(Has(start, "SELECT")) << start;
}

TEST(StoryHover, WhatATargetWithoutAPageDoes) {
    const TStoryFixture f(NavStory());
    EXPECT_EQ(HoverAt(f, "Sky #!"), "No page is named \"Sky\".");
    EXPECT_TRUE(Has(HoverAt(f, ". #w"), "stays on this page"));
}

TEST(StoryHover, AKeyIsTheKeyThatSelectsTheChoice) {
    const TStoryFixture f(NavStory());
    EXPECT_EQ(HoverAt(f, "#f", 1), "Releasing the key F selects this choice.");
    EXPECT_EQ(HoverAt(f, "#!", 1), "Releasing the key PgUp selects this choice.");
    // The choice is written with #w, but its target is ".", which stays on the page, so the key
    // selects nothing.
    EXPECT_EQ(HoverAt(f, "#w", 1), "No key selects this choice.");
}

TEST(StoryHover, ColoursAreReadBlueFirst) {
    const TStoryFixture f(NavStory());
    struct TCase {
        const char* Needle;
        const char* Says;
    };
    // The digits are read in pairs as blue, green, red: 000080 has 80 last, which is red 128, and
    // the usual notation turns it round to #800000. The third case has a "$" before the digits, as
    // in an image line.
    for (const TCase c : {TCase{"000080", "red 128, green 0, blue 0 (#800000"},
                          TCase{"800000", "red 0, green 0, blue 128 (#000080"},
                          TCase{"$0000FF", "red 255, green 0, blue 0 (#FF0000"}}) {
        const std::string h = HoverAt(f, c.Needle, 1);
        EXPECT_TRUE(Has(h, c.Says)) << h;
        EXPECT_TRUE(Has(h, "BBGGRR")) << h;
    }
    // Only the first font line matters here: "zz" is no hexadecimal pair.
    const TStoryFixture bad("QKN V4,0\r\n<FONT>\r\nA/1//00zz80\r\nA/1//0\r\nA/1//0\r\n"
                            "A/1//0\r\nA/1//0\r\nA/1//0\r\n<BODY>\r\n$$S\r\n<END>\r\n");
    EXPECT_TRUE(Has(HoverAt(bad, "00zz80"), "is no colour")) << HoverAt(bad, "00zz80");
}

TEST(StoryHover, NothingOnPlainText) {
    const TStoryFixture f(NavStory());
    EXPECT_EQ(HoverAt(f, "edge of"), "(none)");
}

} // namespace
