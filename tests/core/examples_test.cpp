// The bundled example stories are what a new reader opens first: each must
// load with the reader it is written for, and every story one of them links
// must load with the reader that carries out the link.
#include "document/PathResolver.h"
#include "document/QKNFile.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

const std::string Examples = QKN_EXAMPLES_DIR;

struct TExample {
    const char* file;
    int version;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TExample& c, std::ostream* os) {
    *os << c.file;
}

std::string PrintExample(const testing::TestParamInfo<TExample>& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
}

class ExampleStory : public testing::TestWithParam<TExample> {};

} // namespace

TEST_P(ExampleStory, LoadsAndEveryLinkedStoryLoadsWithTheScriptReader) {
    const TExample example = GetParam();
    auto doc = CreateQKNFile(example.version, nullptr, Examples + "/" + example.file);
    ASSERT_GT(doc->MarkerCount(), 0);
    for (const auto& block : doc->Switches()) {
        for (int i = 0; i < block->ChoiceCount(); ++i) {
            std::string target = block->ChoiceTarget(i);
            std::string linked;
            doc->ParseScript(target, linked);
            if (linked.empty())
                continue;
            // Links are carried out only on the 3.0 path, so they must be 3.0 stories.
            const std::string path = ResolveStoryPath(linked, Examples);
            ASSERT_FALSE(path.empty()) << linked;
            EXPECT_NO_THROW(CreateQKNFile(3, nullptr, path)) << linked;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleStory,
                         testing::Values(TExample{"forest.qkn", 4}, TExample{"cellar.qkn", 3},
                                         TExample{"garden.qkn", 3}),
                         PrintExample);
