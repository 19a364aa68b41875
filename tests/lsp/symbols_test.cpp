/*
 * Checks what the editor's outline, folding and links are made from: PageSymbols, Folds and
 * DocumentLinks. The tests load the sample stories into a TStoryFixture and map the spans they get
 * back to text, so that a wrong offset shows as a wrong word. The link tests also write files into
 * a temporary directory next to the story's path, because a link depends on the file being there.
 */
#include "lsp/StorySymbols.h"

#include "StoryFixture.h"
#include "StoryText.h"
#include "StoryTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(StorySymbols, PagesWithTitlesAndTheirChoices) {
    for (const char* br : {"\r\n", "\n"}) {
        const TStoryFixture f(NavStory(br));
        const std::vector<TSymbol> s = PageSymbols(f.View());
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[0].Name, "Start");
        EXPECT_EQ(s[0].Detail, "The Edge");
        EXPECT_EQ(f.Of(s[0].Selection), "Start");
        EXPECT_EQ(s[0].Range.Begin, f.At("$$Start"));
        // The page ends right after the two bytes of "\xA7&", before the line break. The needle
        // includes that break, so the search finds the mark at the end of its line.
        EXPECT_EQ(s[0].Range.End, f.At(std::string("\xA7&") + br) + 2);
        ASSERT_EQ(s[0].Children.size(), 3u);
        const TSymbol& enter = s[0].Children[0];
        EXPECT_FALSE(enter.Page);
        EXPECT_EQ(enter.Name, "Enter");
        // The key is shown as its name on the keyboard: "#f" becomes F here, and the "#!" of the
        // choice "Sky" becomes PgUp below.
        EXPECT_EQ(enter.Detail, "-> Forest  key F");
        EXPECT_EQ(f.Of(enter.Selection), "Forest");
        EXPECT_EQ(f.Of(enter.Range), "\xA7POS Enter ?= Forest #f");
        EXPECT_EQ(s[0].Children[1].Detail, "-> .  no key");
        EXPECT_EQ(s[0].Children[2].Detail, "-> Sky  key PgUp");
        // The duplicated name is listed as the page it is.
        EXPECT_EQ(s[2].Name, "Forest");
        EXPECT_EQ(s[2].Detail, "");
        EXPECT_TRUE(s[2].Children.empty());
    }
}

TEST(StorySymbols, FoldsPagesAndChoiceBlocks) {
    const TStoryFixture f(NavStory());
    std::vector<std::string> folds;
    // A fold is shown by its kind and the first nine bytes of its first line. That is enough for
    // "$$Forest", and for a block it takes in the first letter of the question, which tells the
    // two blocks apart.
    for (const TFold& fold : Folds(f.View()))
        folds.push_back(
            (fold.ChoiceBlock ? "block " : "page ") +
            std::string(
                f.Of(fold.Span).substr(0, f.Of(fold.Span).find_first_of("\r\n")).substr(0, 9)));
    EXPECT_EQ(folds, (std::vector<std::string>{"page $$Start", "page $$Forest", "page $$Forest",
                                               "block \xA7SELECT W", "block \xA7SELECT B"}));
    // The three pages come first, so index 3 is the first choice block.
    const TFold block = Folds(f.View())[3];
    EXPECT_EQ(block.Span.End, f.At("\xA7&") + 2);
}

TEST(StorySymbols, LinksOnlyToFilesThatAreFound) {
    const TTempDir dir;
    // Two bytes will do as a picture here: the link asks for the file, not for a readable bitmap.
    const std::string picture = dir.Write("tree.bmp", "BM");
    // The story itself is not written to disk. Its path serves to find "tree.bmp" in the same
    // directory.
    const TStoryFixture f(NavStory(), 4, dir.Path() + "/story.qkn");
    const std::vector<TStoryLink> links = DocumentLinks(f.View());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(f.Of(links[0].Span), "tree.bmp");
    EXPECT_EQ(links[0].Path, picture);
    // Readers without pictures draw the line as text.
    EXPECT_TRUE(DocumentLinks(TStoryFixture(NavStory(), 3, dir.Path() + "/s.qkn").View()).empty());
    // A linked story is found beside the linking one, just as a picture is.
    const std::string other = dir.Write("other.qkn", "QKN V3,0\r\n");
    const TStoryFixture s(ScriptStory(), 3, dir.Path() + "/story.qkn");
    const std::vector<TStoryLink> stories = DocumentLinks(s.View());
    ASSERT_EQ(stories.size(), 1u);
    EXPECT_EQ(s.Of(stories[0].Span), "other.qkn");
    EXPECT_EQ(stories[0].Path, other);
}

} // namespace
