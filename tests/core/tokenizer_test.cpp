/*
 * Checks that splitting text at n delimiters gives n + 1 tokens, empty ones included, and that
 * asking for an index past the last one throws. The list test stores objects that raise a shared
 * counter when built and lower it when destroyed, so the counter shows who still owns them.
 */
#include "platform/SysUtils.h"
#include "util/ArrayList.h"
#include "util/StringTokenizer.h"

#include <gtest/gtest.h>

TEST(StringTokenizer, SplitsIntoCountPlusOneTokens) {
    const TStringTokenizer t("a//b", '/');
    ASSERT_EQ(t.TokenCount(), 3u);
    EXPECT_EQ(t.Token(0), "a");
    EXPECT_EQ(t.Token(1), "");
    EXPECT_EQ(t.Token(2), "b");
    EXPECT_THROW(t.Token(3), EAccessViolation);

    const TStringTokenizer empty("", '"');
    EXPECT_EQ(empty.TokenCount(), 1u);
    EXPECT_EQ(empty.Token(0), "");
    EXPECT_THROW(empty.Token(1), EAccessViolation);
}

TEST(StringTokenizer, InvalidTokenMessage) {
    try {
        TStringTokenizer("a", '/').Token(1);
        FAIL();
    } catch (const EAccessViolation& e) {
        EXPECT_EQ(e.Message(), "Invalid Token!");
    }
}

TEST(StringTokenizer, KeepsEveryTokenPast255) {
    // 300 delimiters: an 8-bit count would wrap and lose text.
    std::string text;
    // Appended piecewise: "w" + a temporary string warns in GCC 12 at -O3.
    for (int i = 0; i < 300; ++i) {
        text += 'w';
        text += std::to_string(i);
        text += '"';
    }
    text += "end";
    const TStringTokenizer t(text, '"');
    // 300 delimiters give 300 + 1 tokens; indices 299 and 300 lie beyond what an 8-bit index could
    // reach.
    ASSERT_EQ(t.TokenCount(), 301u);
    EXPECT_EQ(t.Token(255), "w255");
    EXPECT_EQ(t.Token(299), "w299");
    EXPECT_EQ(t.Token(300), "end");
}

namespace {
struct Counted {
    explicit Counted(int& alive) : FAlive(alive) { ++FAlive; }
    ~Counted() { --FAlive; }
    int& FAlive;
};
} // namespace

TEST(ArrayList, OwnsWhatItHolds) {
    int alive = 0;
    {
        TArrayList<Counted> list;
        // A null pointer is dropped, not stored, so the list stays empty.
        list.Add(nullptr);
        EXPECT_TRUE(list.IsEmpty());
        for (int i = 0; i < 3; ++i)
            list.Add(std::make_unique<Counted>(alive));
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(list.GetItem(-1), nullptr);
        EXPECT_EQ(list.GetItem(3), nullptr);
        EXPECT_NE(list.GetItem(2), nullptr);
    }
    // The list has left its scope, so its destructor must have brought the counter back to 0.
    EXPECT_EQ(alive, 0);
}
