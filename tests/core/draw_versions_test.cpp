// The same story drawn by each format version: version 1 has fixed fonts and
// no codes or switches, versions 2 and 3 have no image lines.

#include "draw_story.h"

#include <array>

using namespace drawtest;

namespace {

const int hT = H(kText), hS = H(kSpeech), hC = H(kComment);

struct TVersionCase {
    const char* Name;
    std::vector<std::string> Body; // "@" stands for §
    std::string SpeechControl;
    // Expected pieces for versions 1, 2, 3 and 4.
    std::array<std::vector<TPiece>, 4> Expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TVersionCase& c, std::ostream* os) {
    *os << c.Name;
}

const std::vector<TPiece> kAsideInSpeechSaved = {
    {"\"Say", "Speech", 10, 10},          {"more ", "Speech", 10, 10 + hS},
    {"(aside)", "Comment", 65, 10 + hS},  {" words", "Speech", 128, 10 + hS},
    {"end\"", "Speech", 10, 10 + 2 * hS}, {" x", "Speech", 54, 10 + 2 * hS}};
std::vector<TPiece> AsideInSpeechFixed() {
    auto v = kAsideInSpeechSaved;
    v.back().Font = "Text"; // a closed speech always returns to the text font
    return v;
}

const std::vector<TPiece> kCodesAsText = {{"x @$2y", "Text", 10, 10}};
const std::vector<TPiece> kCodesApplied = {{"x ", "Text", 10, 10}, {"y", "User2", 30, 10}};

const std::vector<TPiece> kImageAsText = {{"@IMAGE <no-such.bmp> [1/2]", "Text", 10, 10},
                                          {"next", "Text", 10, 10 + hT}};

// A choice block inside a running speech: version 1 ends the block in the
// text font, the others hand back the speech font they found.
std::vector<TPiece> BlockInSpeech(const char* after) {
    const int y = 10 + hS + H(kSelect) + H(kPos);
    return {{"\"open", "Speech", 10, 10},
            {"P", "Select", 10, 10 + hS},
            {"A  [A]", "Pos", 10, 10 + hS + H(kPos)},
            {"after", after, 10, y}};
}

const std::vector<TPiece> kSplit = {
    {"a ", "Text", 10, 10}, {"\"b\"", "Speech", 30, 10}, {" c", "Text", 63, 10}};
const std::vector<TPiece> kUnsplit = {{"a \"b\" c", "Text", 10, 10}};

// An aside inside a line that is not split as speech; version 1 leaves the
// comment for the fixed font of the mode it returns to.
const std::vector<TPiece> kAside = {
    {"a ", "Text", 10, 10}, {"(b)", "Comment", 30, 10}, {" c", "Text", 57, 10}};

const TVersionCase kVersionCases[] = {
    {"AsideInsideRunningSpeech",
     {"\"Say", "more (aside) words", "end\" x"},
     "",
     {AsideInSpeechFixed(), kAsideInSpeechSaved, kAsideInSpeechSaved, kAsideInSpeechSaved}},
    {"InlineCodes", {"x @$2y"}, "", {kCodesAsText, kCodesApplied, kCodesApplied, kCodesApplied}},
    {"ChoiceBlockInsideSpeech",
     {"\"open", "@SELECT P", "@POS A ?= B #a", "@&", "after"},
     "",
     {BlockInSpeech("Text"), BlockInSpeech("Speech"), BlockInSpeech("Speech"),
      BlockInSpeech("Speech")}},
    // Version 1 has no switches: it splits speech whatever the file says.
    {"SpeechSwitchOff", {"a \"b\" c"}, "useformatspeech=0", {kSplit, kUnsplit, kUnsplit, kUnsplit}},
    {"Aside", {"a (b) c"}, "", {kAside, kAside, kAside, kAside}},
};

std::vector<TPiece> WithSections(std::vector<TPiece> pieces) {
    for (TPiece& p : pieces)
        p.Text = S(p.Text);
    return pieces;
}

class VersionTest : public testing::TestWithParam<std::tuple<TVersionCase, int>> {};

TEST_P(VersionTest, DrawsByTheRulesOfItsVersion) {
    const auto& [c, version] = GetParam();
    TRecordingCanvas canvas;
    TStoryOptions o;
    o.Version = version;
    o.SpeechControl = c.SpeechControl;
    o.CommentControl = c.SpeechControl.empty() ? "" : "useformatcomment=1";
    std::vector<std::string> body;
    for (const std::string& line : c.Body)
        body.push_back(S(line));
    body.push_back("$$End");
    auto doc = MakeDoc(canvas, body, o);
    EXPECT_EQ(DrawnPage(*doc, canvas), WithSections(c.Expected[version - 1]));
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTest,
                         testing::Combine(testing::ValuesIn(kVersionCases), testing::Range(1, 5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_V" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(Versions, ImageLineIsTextBeforeVersion4) {
    for (int version : {1, 2, 3}) {
        TRecordingCanvas canvas;
        TStoryOptions o;
        o.Version = version;
        auto doc = MakeDoc(canvas, {S("@IMAGE <no-such.bmp> [1/2]"), "next", "$$End"}, o);
        EXPECT_EQ(DrawnPage(*doc, canvas), WithSections(kImageAsText)) << "version " << version;
    }
    TRecordingCanvas canvas;
    auto doc = MakeDoc(canvas, {S("@IMAGE <no-such.bmp> [1/2]"), "next", "$$End"});
    EXPECT_THROW(doc->DrawPage(), EQKNFileError);
}

// Version 1 keeps no saved font: a comment closed inside a speech goes back
// to the speech font, one closed in narration to the text font.
TEST(Versions, Version1CommentReturnsToTheFixedFontOfItsMode) {
    TRecordingCanvas canvas;
    TStoryOptions o;
    o.Version = 1;
    auto doc = MakeDoc(canvas, {"\"a", "(b", "c) d", "e\" (f) g", "$$End"}, o);
    EXPECT_EQ(DrawnPage(*doc, canvas),
              (std::vector<TPiece>{{"\"a", "Speech", 10, 10},
                                   {"(b", "Comment", 10, 10 + hS},
                                   {"c)", "Comment", 10, 10 + hS + hC},
                                   {" d", "Speech", 28, 10 + hS + hC},
                                   {"e\"", "Speech", 10, 10 + 2 * hS + hC},
                                   {" (f) g", "Text", 32, 10 + 2 * hS + hC}}));
}

} // namespace
