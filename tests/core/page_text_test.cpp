#include "StoryText.h"
#include "document/PageText.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>

namespace {
std::string TextOf(int version, const std::string& bytes) {
    return PageText(*CreateQKNFile(version, nullptr, TLines::FromBytes(bytes)));
}
} // namespace

TEST(PageText, ShowsWhatTheReaderSeesWithoutMarkup) {
    const std::string story =
        Story({"$$Start", "\xA7TITLE The Gate", "", "A sign: \xA7$1KEEP OUT\xA7% now.",
               "Price: 5 \xA7\xA7 or more.", "\xA7IMAGE <x.bmp> [1/2]",
               "\"Come in,\" she says (quietly).", "", "", "\xA7SELECT What now?",
               "\xA7POS Enter ?= Hall #e", "\xA7POS Wait ?= . #w", "\xA7&", "$$Hall", "<END>"});
    EXPECT_EQ(TextOf(4, story), "The Gate\n\nA sign: KEEP OUT now.\nPrice: 5 \xA7 or more.\n"
                                "\"Come in,\" she says (quietly).\n\nWhat now?\nEnter  [E]\nWait ");
    // Version 1 knows no codes and no pictures: they are text.
    const std::string v1 = TextOf(1, story);
    EXPECT_NE(v1.find("\xA7$1KEEP OUT\xA7%"), std::string::npos);
    EXPECT_NE(v1.find("\xA7IMAGE <x.bmp>"), std::string::npos);
}

TEST(PageText, NoPagesNoText) {
    EXPECT_EQ(TextOf(4, Story({"just text"})), "");
    EXPECT_EQ(TextOf(4, Story({"$$Only"})), "");
}
