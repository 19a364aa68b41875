// The command line's usage errors are part of what scripts rely on: each
// misuse names its reason on the first line of standard error and exits 2.
#include "RunViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One wrong command line and the reason it must give. An argument that is exactly STORY stands for
// the example story's path, and Reason leaves out the "qkn-viewer: " prefix, which the test adds.
struct TMisuse {
    std::vector<std::string> Args;
    const char* Reason;
};

const std::string Story = QKN_EXAMPLES_DIR "/forest.qkn";

// Makes each row a test of its own, so one failing row does not hide the others.
class Usage : public testing::TestWithParam<TMisuse> {};

TEST_P(Usage, NamesTheReasonAndExits2) {
    const TMisuse& m = GetParam();
    std::vector<std::string> args = m.Args;
    // The parameter is const, so the words are replaced in a copy. Every match is replaced, which
    // the rows with two stories need, and only whole arguments match.
    for (std::string& a : args)
        if (a == "STORY")
            a = Story;
    const TRunResult r = RunViewer(args);
    EXPECT_EQ(r.ExitCode, 2);
    // The first line must equal the reason in full, so a row must carry its final punctuation, as
    // the unknown option's full stop shows. Should there be no line break, find gives npos and the
    // whole text is compared.
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), std::string("qkn-viewer: ") + m.Reason);
    EXPECT_NE(r.Err.find("Usage: qkn-viewer [FILE]"), std::string::npos);
    // A script that pipes standard output must get nothing from a misuse; the reason and the usage
    // text both go to standard error.
    EXPECT_TRUE(r.Out.empty());
}

const TMisuse Misuses[] = {
    {{"--dump", "--render", "-o", "x.png", "STORY"}, "--dump and --render exclude each other"},
    {{"--check", "--graph", "STORY"}, "--dump, --render, --check and --graph exclude each other"},
    {{"--dump", "--check", "STORY"}, "--dump, --render, --check and --graph exclude each other"},
    // The window takes --format-version alone; each other option names its modes.
    {{"--keys", "a", "STORY"}, "--keys goes with --dump or --render"},
    {{"--format-version", "3", "--size", "10x10", "STORY"},
     "--page, --size and -o go with --render"},
    {{"--format-version", "0", "STORY"}, "--format-version takes 1, 2, 3 or 4"},
    {{"--dump", "--format-version", "5", "STORY"}, "--format-version takes 1, 2, 3 or 4"},
    {{"--check", "--format-version", "x", "STORY"}, "--format-version takes 1, 2, 3 or 4"},
    {{"--check", "--keys", "a", "STORY"}, "--keys goes with --dump or --render"},
    {{"--dump", "--keys", "a,??", "STORY"}, "not a key: ??"},
    {{"--dump", "--keys", "??", "--page", "x", "STORY"}, "not a key: ??"},
    {{"--dump", "--page", "Start", "STORY"}, "--page, --size and -o go with --render"},
    {{"--graph", "--size", "10x10", "STORY"}, "--page, --size and -o go with --render"},
    {{"--check", "-o", "x.png", "STORY"}, "--page, --size and -o go with --render"},
    {{"--render", "--size", "0x10", "-o", "x.png", "STORY"},
     "--size takes WxH, for example 684x422"},
    {{"--render", "STORY"}, "--render needs -o OUT.png"},
    {{"--export-web", "STORY"}, "--export-web needs -o BOOK.html"},
    {{"--export-web", "--graph", "-o", "b.html", "STORY"},
     "--export-web excludes --dump, --render, --check and --graph"},
    {{"--export-web", "--page", "Start", "-o", "b.html", "STORY"},
     "--page, --size and -o go with --render"},
    {{"--export-web", "-o", "b.html", "STORY", "STORY"}, "give exactly one story file"},
    // The editor sends the language server its stories.
    {{"--lsp", "STORY"}, "--lsp takes no story file: the editor sends them"},
    {{"--lsp", "--check", "STORY"}, "--lsp excludes the other modes"},
    {{"--lsp", "--keys", "a"}, "--keys goes with --dump or --render"},
    {{"--lsp", "--format-version", "7"}, "--format-version takes 1, 2, 3 or 4"},
    {{"--dump"}, "no story file given"},
    {{"--dump", "STORY", "STORY"}, "give exactly one story file"},
    {{"--dump", "--stdin-name", "a.qkn", "-"}, "--stdin-name goes with --check"},
    {{"--stdin-name", "a.qkn", "STORY"}, "--stdin-name goes with --check"},
    {{"--check", "--stdin-name", "a.qkn", "STORY"},
     "--stdin-name names standard input: give - among the files"},
    {{"--check", "-", "STORY", "-"}, "standard input (-) can be read once"},
    {{"--frobnicate", "STORY"}, "Unknown option 'frobnicate'."},
};

// The test framework allows only letters, digits and underscores in these names, so the index is
// used instead of the options. The first row is Case0; a row put in the middle renumbers all those
// after it, so a test filter that names a case may then pick another.
INSTANTIATE_TEST_SUITE_P(CommandLine, Usage, testing::ValuesIn(Misuses),
                         [](const testing::TestParamInfo<TMisuse>& info) {
                             return "Case" + std::to_string(info.index);
                         });

} // namespace
