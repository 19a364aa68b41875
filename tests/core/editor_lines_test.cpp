// A line feed without a carriage return before it is found wherever it
// stands, and a carriage return right before a line feed pairs with it
// whatever lies around them.
#include "document/EditorLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text of CR LF lines with `tail` at `at`, the rest plain letters.
std::string TextWith(std::size_t at, const std::string& tail, std::size_t size = 64) {
    std::string text(size, 'a');
    for (std::size_t i = 8; i + 1 < size; i += 9) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    return text.replace(at, tail.size(), tail);
}

TEST(EditorLines, FindsALoneLineFeedWhereverItStands) {
    for (std::size_t at = 0; at < 64; ++at) {
        const std::string text = TextWith(at, "x\n");
        EXPECT_TRUE(TEditorLines(text + "\r").HasLoneLineFeeds()) << at;
    }
    EXPECT_TRUE(TEditorLines(std::string("\n\r")).HasLoneLineFeeds());
}

TEST(EditorLines, PairsEveryCarriageReturnAndLineFeed) {
    const struct {
        const char* What;
        std::string Text;
    } cases[] = {
        {"nothing", ""},
        {"a carriage return alone", "\r"},
        {"a pair", "\r\n"},
        {"pairs in every place", TextWith(0, "", 100)},
        {"a pair across sixteen bytes", std::string(15, 'a') + "\r\n" + std::string(30, 'a')},
        {"a pair across seventeen bytes", std::string(16, 'a') + "\r\n" + std::string(30, 'a')},
        {"a pair at the end", std::string(40, 'a') + "\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(TEditorLines(c.Text).HasLoneLineFeeds()) << c.What;
}

} // namespace
