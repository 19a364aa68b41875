// The map that keeps what its one scan found hands out the very choices a
// map that scans each page again finds: the graph writes from the first.
#include "RandomStory.h"
#include "StoryText.h"
#include "app/StoryMap.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

auto Fields(const TChoiceEdge& e) {
    return std::make_tuple(e.Block, e.Index, e.Line, e.Page, e.TargetPage, e.ByLine, e.ByBlock,
                           e.Key, e.Fate, e.Directive, e.Stays, e.Carried, e.Fails);
}

void ExpectSameMaps(const TQKNFile& doc, const std::string& what) {
    const TStoryMap scanned(doc);
    const TStoryMap kept(doc, {}, TStoryMap::TChoices::Keep);
    ASSERT_EQ(kept.Reachable(), scanned.Reachable()) << what;
    for (int page = 0; page < scanned.PageCount(); ++page) {
        const std::vector<TChoiceEdge> a = scanned.ChoicesOf(page);
        const std::vector<TChoiceEdge> b = kept.ChoicesOf(page);
        ASSERT_EQ(a.size(), b.size()) << what << " page " << page;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(Fields(a[i]) == Fields(b[i]))
                << what << " page " << page << " choice " << i;
    }
}

std::unique_ptr<TQKNFile> Load(int version, const std::string& bytes) {
    return CreateQKNFile(version, nullptr, TLines::FromBytes(std::string(bytes)));
}

TEST(StoryMap, KeptChoicesAreThoseOfAScanAgain) {
    // Keys taken before, cut off by a broken choice and by a refused
    // directive, a keyless choice, blocks before the first marker and two
    // blocks on one page.
    const std::string story = Story({"\xA7SELECT Before",
                                     "\xA7POS a ?= B #a",
                                     "\xA7&",
                                     "$$A",
                                     "\xA7SELECT One",
                                     "\xA7POS x ?= B #x",
                                     "\xA7POS again ?= A #x",
                                     "\xA7POS lost ?= Nowhere #y",
                                     "\xA7POS cut ?= B #y",
                                     "\xA7POS bad ?= %%OPEN x.qkn #z",
                                     "\xA7POS late ?= A #z",
                                     "\xA7POS none ?= B #",
                                     "\xA7&",
                                     "\xA7SELECT Two",
                                     "\xA7POS x ?= A #x",
                                     "\xA7POS end ?= %%END . #e",
                                     "\xA7&",
                                     "$$B",
                                     "\xA7SELECT Three",
                                     "\xA7POS back ?= A #b",
                                     "\xA7&"});
    for (const int version : {3, 4})
        ExpectSameMaps(*Load(version, story), "version " + std::to_string(version));
}

TEST(StoryMap, KeptChoicesWithoutMarkers) {
    ExpectSameMaps(*Load(4, Story({"\xA7SELECT Go", "\xA7POS x ?= A #x", "\xA7&"})), "no markers");
}

TEST(StoryMap, KeptChoicesOfRandomStories) {
    for (std::uint64_t seed = 0; seed < 60; ++seed)
        for (const int version : {3, 4}) {
            std::unique_ptr<TQKNFile> doc;
            try {
                doc = Load(version, RandomStory(seed));
            } catch (const Exception&) {
                continue; // a story this reader refuses has no map
            }
            ExpectSameMaps(*doc, "seed " + std::to_string(seed));
        }
}

} // namespace
