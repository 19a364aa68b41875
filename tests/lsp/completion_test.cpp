/*
 * Asks Complete for the proposals at one byte offset of a small story and checks their labels,
 * details, kinds and the span each would replace. The tests find the offset with the fixture's At,
 * as a piece of text plus a distance into it, so the cursor's place does not depend on fixed
 * numbers. The reader's version is passed to the fixture apart from the story's own first line,
 * which lets the same text be read as version 1, 2, 3 or 4.
 */
#include "lsp/StoryCompletion.h"

#include "StoryFixture.h"
#include "lsp/EditorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Windows-1252 with CR LF line ends; `lf` gives the same story with LF alone.
std::string Story(bool lf = false) {
    // The tests lean on details of this text: $$Start stands twice, $$Cave has no title, a section
    // sign stands in narration, in a comment and alone on a line, and verdana is named only under
    // <UFONT>. A change here can move the first match of a needle that At looks for.
    std::string s = "QKN V4,0\r\n<DATA>\r\nA. Writer\r\n4,0\r\n0\r\n<FONT>\r\n"
                    "Times New Roman/12//000000\r\nGeorgia/18/B/000000\r\n"
                    "Times New Roman/12/I/800000\r\nArial/12/B/000080\r\n"
                    "Arial/12/BU/000000\r\nTimes New Roman/10/I/008000\r\n"
                    "<TITLE>\r\nThe Forest\r\n<UFONT>\r\nCourier New/12//000080\r\n"
                    "verdana/12//000080\r\n<BODY>\r\n"
                    "$$Start\r\n\xA7TITLE At the edge\r\nYou stand \xA7 at the edge.\r\n"
                    "\xA7SELECT What do you do?\r\n"
                    "\xA7POS Enter the forest ?= Fo #f\r\n"
                    "\xA7POS Stay here ?= . #s\r\n"
                    "\xA7POS Leave ?= %%CL\r\n"
                    "\xA7POS Go home ?= %%OPEN <home.qkn> St\r\n"
                    "\xA7POS Look ?= Start #\r\n"
                    "\xA7&\r\n"
                    "$$Forest\r\n\xA7TITLE Among trees\r\nTrees.\r\n"
                    "$$Start\r\n"
                    "// \xA7 a note the loader drops\r\n"
                    "$$Cave\r\n\xA7\r\n<END>\r\n";
    // Only the carriage returns go, so needles without a line break match in both forms of the
    // story.
    if (lf)
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

std::vector<std::string> Labels(const std::vector<TCompletion>& items) {
    std::vector<std::string> out;
    for (const TCompletion& c : items)
        out.push_back(c.Label);
    return out;
}

bool Has(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The second $$Start adds no entry, and the order is that of the first appearances in the story.
const std::vector<std::string> Pages = {"Start", "Forest", "Cave"};

TEST(Completion, OffersEachOpenablePageOnceAfterTheTargetMarkWithItsTitle) {
    for (const bool lf : {false, true}) {
        TStoryFixture f(Story(lf));
        // The needle is five bytes long, so the cursor stands right after "Fo". All pages are
        // still expected: what is typed decides the replaced span, not which pages are listed.
        const std::size_t at = f.At("?= Fo", 0, 5);
        const std::vector<TCompletion> items = Complete(f.View(), at);
        EXPECT_EQ(Labels(items), Pages) << lf;
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].Detail, "At the edge");
        EXPECT_EQ(items[1].Detail, "Among trees");
        EXPECT_EQ(items[2].Detail, "");
        EXPECT_EQ(items[0].Kind, TCompletionKind::Page);
        EXPECT_EQ(f.Of(items[0].Replace), "Fo");
        EXPECT_EQ(items[0].Insert, "Start");
    }
}

TEST(Completion, AfterADirectiveThePageReplacesOnlyWhatFollowsIt) {
    TStoryFixture f(Story());
    // The cursor follows "St" behind the linked file's name, so replacing only "St" keeps "%%OPEN
    // <home.qkn>" in place.
    const std::vector<TCompletion> items = Complete(f.View(), f.At("> St", 0, 4));
    EXPECT_EQ(Labels(items), Pages);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(f.Of(items[0].Replace), "St");
}

TEST(Completion, OffersScriptDirectivesToReadersThatKnowThem) {
    TStoryFixture v4(Story());
    // The replaced span covers the percent signs too, since the labels bring their own; otherwise
    // accepting %%CLOSE would leave them doubled.
    const std::vector<TCompletion> items = Complete(v4.View(), v4.At("%%CL", 0, 4));
    EXPECT_EQ(Labels(items), (std::vector<std::string>{"%%OPEN <", "%%CLOSE", "%%END"}));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(v4.Of(items[0].Replace), "%%CL");
    EXPECT_EQ(items[0].Kind, TCompletionKind::Directive);
    // A version 2 reader looks the whole target up as a page name.
    TStoryFixture v2(Story(), 2);
    EXPECT_EQ(Labels(Complete(v2.View(), v2.At("%%CL", 0, 4))), Pages);
}

TEST(Completion, InsideALinkedFileNameNothingFits) {
    TStoryFixture f(Story());
    EXPECT_TRUE(Complete(f.View(), f.At("<home", 0, 3)).empty());
}

TEST(Completion, OffersTheKeysNoOtherChoiceOfTheBlockTakes) {
    TStoryFixture f(Story());
    // The cursor stands right after the "#" of the Look choice, where no key has been typed yet.
    // That is why the span to replace is empty: it begins and ends at the same offset.
    const std::vector<TCompletion> items = Complete(f.View(), f.At("Start #", 0, 7));
    const std::vector<std::string> labels = Labels(items);
    EXPECT_FALSE(Has(labels, "f")) << "taken by Enter the forest";
    EXPECT_FALSE(Has(labels, "F"));
    EXPECT_TRUE(Has(labels, "s")) << "a choice that stays binds no key";
    EXPECT_FALSE(Has(labels, "l")) << "Leave has no key mark: its first character is its key";
    EXPECT_TRUE(Has(labels, "h"));
    EXPECT_TRUE(Has(labels, "1"));
    EXPECT_TRUE(Has(labels, "!"));
    EXPECT_FALSE(Has(labels, " "));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].Label, "a");
    EXPECT_EQ(items[0].Detail, "key A");
    EXPECT_EQ(items[0].Kind, TCompletionKind::Key);
    EXPECT_EQ(items[0].Replace, (TTextSpan{f.At("Start #", 0, 7), f.At("Start #", 0, 7)}));
    const auto bang = std::find(labels.begin(), labels.end(), "!") - labels.begin();
    EXPECT_EQ(items[static_cast<std::size_t>(bang)].Detail, "key PgUp");
    // The choice's own key may stay: retyping it is offered.
    EXPECT_TRUE(Has(Labels(Complete(f.View(), f.At("Fo #f", 0, 5))), "f"));
}

// The words depend on the version: IMAGE is expected for version 4 only, and the two font codes
// from version 3 on but not for version 1.
TEST(Completion, OffersTheFormatsWordsAfterASectionSignAtALineStart) {
    const std::vector<std::string> basic = {"\xA7TITLE ", "\xA7SELECT ", "\xA7POS ", "\xA7&"};
    struct TCase {
        int Version;
        std::vector<std::string> Words;
    } cases[] = {
        {4, {"\xA7TITLE ", "\xA7SELECT ", "\xA7POS ", "\xA7&", "\xA7IMAGE ", "\xA7$", "\xA7%"}},
        {3, {"\xA7TITLE ", "\xA7SELECT ", "\xA7POS ", "\xA7&", "\xA7$", "\xA7%"}},
        {1, basic},
    };
    for (const TCase& c : cases) {
        TStoryFixture f(Story(), c.Version);
        // Six bytes of "$$Cave", two of the line break and one section sign make 9, which puts the
        // cursor just behind the sign.
        const std::size_t at = f.At("$$Cave\r\n\xA7", 0, 9);
        const std::vector<TCompletion> items = Complete(f.View(), at);
        EXPECT_EQ(Labels(items), c.Words) << c.Version;
        ASSERT_FALSE(items.empty());
        // The sign already typed is part of the span because each label starts with one; without
        // it an accepted word would have two.
        EXPECT_EQ(items[0].Replace, (TTextSpan{at - 1, at}));
    }
}

TEST(Completion, OffersOnlyTheFontCodesAfterASectionSignInNarration) {
    TStoryFixture v4(Story());
    // In the middle of a line the sign can only begin a font code, so the line words such as TITLE
    // are left out. A version 1 reader has no such codes and gets nothing.
    EXPECT_EQ(Labels(Complete(v4.View(), v4.At("stand \xA7", 0, 7))),
              (std::vector<std::string>{"\xA7$", "\xA7%"}));
    TStoryFixture v1(Story(), 1);
    EXPECT_TRUE(Complete(v1.View(), v1.At("stand \xA7", 0, 7)).empty());
}

TEST(Completion, OffersFontFamiliesBeforeTheFirstSlashOfAFontLine) {
    TStoryFixture f(Story());
    // Times New Roman and Arial stand on several font lines of the story but are expected once
    // each. The list is not in the story's order: Georgia is its second font line and comes fourth
    // here.
    const std::vector<std::string> families = {"Times New Roman", "Arial", "Courier New", "Georgia",
                                               "verdana"};
    const std::vector<TCompletion> items = Complete(f.View(), f.At("Georgia", 0, 3));
    EXPECT_EQ(Labels(items), families);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(f.Of(items[0].Replace), "Geo");
    EXPECT_EQ(items[0].Kind, TCompletionKind::Font);
    // A user font line too; after the slash the size follows.
    EXPECT_EQ(Labels(Complete(f.View(), f.At("verdana", 0, 0))), families);
    EXPECT_TRUE(Complete(f.View(), f.At("Georgia/1", 0, 9)).empty());
}

TEST(Completion, AVersionOneReaderHasNoUserFontLines) {
    TStoryFixture f(Story(), 1);
    EXPECT_TRUE(Complete(f.View(), f.At("verdana", 0, 2)).empty());
    // Courier New stays although the story names it only under <UFONT>, which this reader does not
    // know; verdana, named only there as well, drops out.
    EXPECT_EQ(Labels(Complete(f.View(), f.At("Georgia", 0, 2))),
              (std::vector<std::string>{"Times New Roman", "Arial", "Courier New", "Georgia"}));
}

TEST(Completion, NothingFitsElsewhere) {
    TStoryFixture f(Story());
    // Each place is a needle and the bytes to go into it. The first one puts the cursor right
    // behind a section sign, as in the tests above, so only the comment marks before it keep the
    // words away.
    const struct {
        const char* Needle;
        std::size_t Into;
    } places[] = {
        {"// \xA7", 4},      // a comment line the loader drops
        {"You stand", 3},    // narration
        {"Enter the", 3},    // a choice's text
        {"\xA7TITLE At", 9}, // after a directive's word
        {"A. Writer", 2},    // the data section
        {"<BODY>", 2},       // a tag line
        {"The Forest", 3},   // the title section
    };
    for (const auto& p : places)
        EXPECT_TRUE(Complete(f.View(), f.At(p.Needle, 0, p.Into)).empty()) << EditorWords(p.Needle);
    // An offset beyond the end of the text must give an empty list too.
    EXPECT_TRUE(Complete(f.View(), f.Text().size() + 1).empty());
}

} // namespace
