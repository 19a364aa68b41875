/*
 * Checks going to a definition, finding references and renaming, which all have to agree on which
 * page a target leads to: the first one of its name. NavStory holds $$Forest twice to test that,
 * and ScriptStory has targets behind a directive. Spans are compared by their start as well as
 * their text, because several of them read the same. Files are looked for beside the path given to
 * the fixture, so those tests write into a temporary folder.
 */
#include "lsp/StoryNavigation.h"

#include "StoryFixture.h"
#include "StoryText.h"
#include "StoryTexts.h"

#include <gtest/gtest.h>

namespace {

// The texts of the spans, in order.
std::vector<std::string> Texts(const TStoryFixture& f, const std::vector<TTextSpan>& spans) {
    std::vector<std::string> out;
    for (const TTextSpan s : spans)
        out.emplace_back(f.Of(s));
    return out;
}

// Where each span starts, to tell the words of one name apart.
std::vector<std::size_t> Starts(const std::vector<TTextSpan>& spans) {
    std::vector<std::size_t> out;
    for (const TTextSpan s : spans)
        out.push_back(s.Begin);
    return out;
}

TEST(StoryNavigation, ATargetGoesToTheFirstPageOfItsName) {
    // Offsets differ between the two forms, so the expected places are looked up in each story
    // anew.
    for (const char* br : {"\r\n", "\n"}) {
        SCOPED_TRACE(br[0] == '\r' ? "CR LF" : "LF");
        const TStoryFixture f(NavStory(br));
        for (const char* at : {"Forest #f", "Forest #a", "$$Forest"}) {
            const auto d = Definition(f.View(), f.At(at, 0, 3));
            ASSERT_TRUE(d) << at;
            // An empty path means that the place is in the story itself; a linked file or picture
            // gives its own path instead.
            EXPECT_EQ(d->Path, "");
            EXPECT_EQ(f.Of(d->Span), "$$Forest");
            EXPECT_EQ(d->Span.Begin, f.At("$$Forest"));
        }
        // The second "$$Forest" is a page of its own name.
        EXPECT_EQ(Definition(f.View(), f.At("$$Forest", 1, 3))->Span.Begin, f.At("$$Forest", 1));
    }
}

TEST(StoryNavigation, NothingToGoToWithoutAPage) {
    const TStoryFixture f(NavStory());
    // In turn: a target with no page, one that stays on its page, a key, a choice's text, and a
    // picture whose file is not found.
    for (const char* at : {"Sky #!", ". #w", "#f", "Enter", "tree.bmp"})
        EXPECT_FALSE(Definition(f.View(), f.At(at, 0, 1))) << at;
}

TEST(StoryNavigation, FilesAreFoundAsTheReaderFindsThem) {
    const TTempDir dir;
    // Written as Tree.BMP but named tree.bmp in the story, so the lookup must ignore case and
    // still give the path of the file as written.
    const std::string picture = dir.Write("Tree.BMP", "BM");
    const std::string other = dir.Write("other.qkn", "QKN V3,0\r\n");
    const TStoryFixture pictures(NavStory(), 4, dir.Path() + "/story.qkn");
    const auto p = Definition(pictures.View(), pictures.At("tree.bmp"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Path, picture);
    // A file is opened at its start, hence the empty span at 0.
    EXPECT_EQ(p->Span, (TTextSpan{0, 0}));
    const TStoryFixture linked(ScriptStory(), 3, dir.Path() + "/story.qkn");
    const auto l = Definition(linked.View(), linked.At("other.qkn"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Path, other);
    // Without the file beside it, the story's link leads nowhere.
    const TStoryFixture alone(ScriptStory(), 3, "/nowhere/story.qkn");
    EXPECT_FALSE(Definition(alone.View(), alone.At("other.qkn")));
}

TEST(StoryNavigation, ReferencesAreTheTargetsThatLeadToThePage) {
    const TStoryFixture f(NavStory());
    // The last argument asks for the page's own name as well. Its span starts two bytes in, behind
    // the "$$", so it can be replaced just like a target.
    const std::vector<TTextSpan> all = References(f.View(), f.At("$$Forest", 0, 2), true);
    EXPECT_EQ(Texts(f, all), (std::vector<std::string>{"Forest", "Forest", "Forest"}));
    EXPECT_EQ(Starts(all), (std::vector<std::size_t>{f.At("$$Forest", 0, 2), f.At("Forest #f"),
                                                     f.At("Forest #a")}));
    // From a target, without the page's own name.
    EXPECT_EQ(Starts(References(f.View(), f.At("Forest #a"), false)),
              (std::vector<std::size_t>{f.At("Forest #f"), f.At("Forest #a")}));
    // The second page of the name: no target leads there.
    EXPECT_EQ(References(f.View(), f.At("$$Forest", 1, 2), false).size(), 0u);
    // Without a page there is nothing to refer to, even when the name itself is asked for.
    EXPECT_EQ(References(f.View(), f.At("Sky #!"), true).size(), 0u);
}

TEST(StoryNavigation, AVersionThreeReferenceLeavesTheDirectiveOut) {
    const TStoryFixture f(ScriptStory(), 3);
    // Two spans and not three: the Broken choice lacks the angle brackets round its file name, so
    // its "Hall" does not count as a target for this page.
    EXPECT_EQ(Texts(f, References(f.View(), f.At("$$Hall", 0, 2), true)),
              (std::vector<std::string>{"Hall", "Hall"}));
    EXPECT_EQ(Starts(References(f.View(), f.At("$$Hall", 0, 2), false)),
              (std::vector<std::size_t>{f.At("Hall #t")}));
}

TEST(StoryNavigation, RenamingAPageChangesItsNameAndEveryTargetLeadingThere) {
    const TStoryFixture f(NavStory());
    // The result is the list of spans to replace, in text order, and not a changed text. The
    // second $$Forest is not among them, as no target leads to it.
    const TRename r = RenameEdits(f.View(), f.At("Forest #f", 0, 2), "Wood");
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(Starts(r.Spans), (std::vector<std::size_t>{f.At("$$Forest", 0, 2), f.At("Forest #f"),
                                                         f.At("Forest #a")}));
    ASSERT_TRUE(RenameSpan(f.View(), f.At("Forest #f")));
    EXPECT_EQ(f.Of(*RenameSpan(f.View(), f.At("Forest #f"))), "Forest");
    const TStoryFixture s(ScriptStory(), 3);
    // Only "Hall" is replaced in the Through choice; "%%OPEN <other.qkn>" before it stays as it
    // is.
    EXPECT_EQ(Texts(s, RenameEdits(s.View(), s.At("Hall #t"), "Lobby").Spans),
              (std::vector<std::string>{"Hall", "Hall"}));
}

TEST(StoryNavigation, RenamingRefusesWhatCannotBeRenamedOrNamed) {
    const TStoryFixture f(NavStory());
    struct TCase {
        const char* At;
        std::string Name;
        const char* Error;
    };
    // Most of the refused names would be read as something else in a target. "Room #2", for
    // example, would become the page Room with the key 2, "%%END" is a directive and "." means to
    // stay.
    const std::vector<TCase> cases = {
        {"Sky #!", "Air", "Only a page's name"},
        {"Enter", "X", "Only a page's name"},
        {"$$Start", "Forest", "Another page is already named \"Forest\"."},
        {"$$Start", "", "A page needs a name."},
        {"$$Start", "Two\r\nLines", "line break"},
        {"$$Start", " Start", "blank"},
        {"$$Start", "Start ", "blank"},
        {"$$Start", "<Hall>", "\"<\" and \">\""},
        {"$$Start", "Room #2", "\"#\""},
        {"$$Start", "A ?= B", "\"?=\""},
        {"$$Start", "End\xA7&", "\xA7&"},
        {"$$Start", "%%END", "%%END"},
        {"$$Start", ".", "stays on the page"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRename r = RenameEdits(f.View(), f.At(c.At, 0, 2), c.Name);
        EXPECT_NE(r.Error.find(c.Error), std::string::npos) << r.Error;
        // A refused rename must give no spans, so that a caller cannot apply a part of it.
        EXPECT_TRUE(r.Spans.empty());
    }
    EXPECT_FALSE(RenameSpan(f.View(), f.At("Sky #!")));
    // A name the page already has, or a name only the page itself has, is fine.
    EXPECT_EQ(RenameEdits(f.View(), f.At("$$Start", 0, 2), "Start").Error, "");
    // Dollar signs inside a name and a single "<" are accepted, unlike "<Hall>" above with both
    // brackets.
    EXPECT_EQ(RenameEdits(f.View(), f.At("$$Start", 0, 2), "Hall$$2 <").Error, "");
}

} // namespace
