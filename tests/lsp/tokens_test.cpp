/*
 * Checks the colouring of a story: which tokens SemanticTokens gives, of which kind and over which
 * text. Shown turns tokens into readable "Kind:text" strings that are compared with expected
 * lists. The tests run one story with both sorts of line end, another through three reader
 * versions, and then compare the tokens of a part of the text with those of the whole, since
 * speech and comments carry over from line to line.
 */
#include "lsp/StoryTokens.h"

#include "StoryFixture.h"
#include "lsp/EditorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* KindName(TTokenKind k) {
    switch (k) {
    case TTokenKind::Marker:
        return "Marker";
    // The switch has no default, so a compiler can warn when a new kind is missing here. The "?"
    // is reached by a value outside the named ones.
    case TTokenKind::Title:
        return "Title";
    case TTokenKind::Speech:
        return "Speech";
    case TTokenKind::Comment:
        return "Comment";
    case TTokenKind::Directive:
        return "Directive";
    case TTokenKind::Key:
        return "Key";
    case TTokenKind::Target:
        return "Target";
    }
    return "?";
}

// Each token as "Kind:text", the text in the editor's words.
std::vector<std::string> Shown(const TStoryFixture& f, const std::vector<TToken>& tokens) {
    std::vector<std::string> out;
    for (const TToken& t : tokens)
        out.push_back(std::string(KindName(t.Kind)) + ":" + EditorWords(f.Of(t.Span)));
    return out;
}

std::string WithLineFeeds(std::string s) {
    // The carriage returns in the stories stand before line feeds, so dropping them leaves plain
    // LF line ends.
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// The narration is built to cross lines: a speech opened on one line closes two lines further
// down, and a comment after it spans a line break. The quote inside the "//" line must not open a
// speech, and the one after it is left open up to "<END>".
const std::string Forest = "QKN V4,0\r\n<TITLE>\r\nThe Forest\r\n<BODY>\r\n"
                           "$$Start\r\n\xA7TITLE At the edge\r\n"
                           "He said \"come\r\n"
                           "along (softly)\r\n"
                           "with me\" and (not this)\r\n"
                           "went (on and\r\n"
                           "on) back \"quietly\".\r\n"
                           "\xA7SELECT What now?\r\n"
                           "\xA7POS Enter ?= Forest #f\r\n"
                           "\xA7POS Leave ?= %%END . #q\r\n"
                           "\xA7POS Home ?= %%OPEN <home.qkn> Start #h\r\n"
                           "\xA7&\r\n"
                           "$$Forest\r\n"
                           "// a note \"the loader drops\r\n"
                           "Trees \"everywhere.\r\n"
                           "<END>\r\n";

// One list serves both sorts of line end, because no token holds a line break. Text without a
// token, such as plain narration and the choices' labels, does not appear.
const std::vector<std::string> ForestTokens = {
    "Directive:<TITLE>",
    "Title:The Forest",
    "Directive:<BODY>",
    "Marker:$$Start",
    "Directive:\u00A7TITLE",
    "Title:At the edge",
    "Speech:\"come",
    "Speech:along ",    // a speech goes on over the line break
    "Comment:(softly)", // a comment inside it, as the painter scans it
    "Speech:with me\"", // a line with quotes has no comments
    "Comment:(on and",  // a comment over two lines
    "Comment:on)",      // a line that closes one has no speech
    "Directive:\u00A7SELECT",
    "Directive:\u00A7POS",
    "Target:Forest",
    "Key:f",
    "Directive:\u00A7POS",
    "Directive:%%END",
    "Target:.",
    "Key:q",
    "Directive:\u00A7POS",
    "Directive:%%OPEN",
    "Target: Start",
    "Key:h",
    "Directive:\u00A7&",
    "Marker:$$Forest",
    "Speech:\"everywhere.", // each page starts in narration
    "Directive:<END>",
};

TEST(Tokens, ColourWhatThePainterAndTheParserSee) {
    for (const std::string& text : {Forest, WithLineFeeds(Forest)}) {
        TStoryFixture f(text);
        EXPECT_EQ(Shown(f, SemanticTokens(f.View())), ForestTokens);
    }
}

TEST(Tokens, FollowWhatEachReaderKnows) {
    // The header says V1, but the version handed to the fixture decides how the story is read, so
    // one text serves the three cases. Version 1 knows neither "<UFONT>" nor "\xA7$1" and takes
    // "%%END ." whole as the target; version 3 knows these and splits the target; version 4 adds
    // "\xA7IMAGE".
    const std::string story = "QKN V1,0\r\n<UFONT>\r\nArial/12//000000\r\n<BODY>\r\n$$Start\r\n"
                              "Plain \xA7$1bold\r\n"
                              "\xA7IMAGE tree.bmp,1,1\r\n"
                              "\xA7SELECT Go?\r\n\xA7POS On ?= %%END . #o\r\n\xA7&\r\n";
    struct TCase {
        int Version;
        std::vector<std::string> Tokens;
    } cases[] = {
        {1,
         {"Directive:<BODY>", "Marker:$$Start", "Directive:\u00A7SELECT", "Directive:\u00A7POS",
          "Target:%%END .", "Key:o", "Directive:\u00A7&"}},
        {3,
         {"Directive:<UFONT>", "Directive:<BODY>", "Marker:$$Start", "Directive:\u00A7$1",
          "Directive:\u00A7SELECT", "Directive:\u00A7POS", "Directive:%%END", "Target:.", "Key:o",
          "Directive:\u00A7&"}},
        {4,
         {"Directive:<UFONT>", "Directive:<BODY>", "Marker:$$Start", "Directive:\u00A7$1",
          "Directive:\u00A7IMAGE", "Directive:\u00A7SELECT", "Directive:\u00A7POS",
          "Directive:%%END", "Target:.", "Key:o", "Directive:\u00A7&"}},
    };
    for (const TCase& c : cases) {
        TStoryFixture f(story, c.Version);
        EXPECT_EQ(Shown(f, SemanticTokens(f.View())), c.Tokens) << c.Version;
    }
}

TEST(Tokens, NeverSpanALineBreakTheLoaderKeepsInALine) {
    // In a story of CR LF line ends a lone LF stays inside its loaded line.
    TStoryFixture f("QKN V4,0\r\n<BODY>\r\n$$A\r\nHe said \"one\ntwo\" then.\r\n<END>\r\n");
    EXPECT_EQ(Shown(f, SemanticTokens(f.View())),
              (std::vector<std::string>{"Directive:<BODY>", "Marker:$$A", "Speech:\"one",
                                        "Speech:two\"", "Directive:<END>"}));
}

TEST(Tokens, ARangeStartsInTheModeItsPageLeftThere) {
    for (const std::string& text : {Forest, WithLineFeeds(Forest)}) {
        TStoryFixture f(text);
        // The tokens of the whole text are the measure for the partial runs below.
        const std::vector<TToken> all = SemanticTokens(f.View());
        // From every line start to the end, and one line alone.
        for (std::size_t at = 0; at < f.Text().size(); at = f.Text().find('\n', at) + 1) {
            // A range that starts at a line start cuts no token, as none crosses a line break. So
            // the tokens that begin there or later are just what the range must give, including
            // speech and comments opened before it.
            std::vector<TToken> expected;
            std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                         [at](const TToken& t) { return t.Span.Begin >= at; });
            EXPECT_EQ(SemanticTokens(f.View(), {at, f.Text().size()}), expected) << at;
            // When no line feed is left, find gives npos, and npos + 1 wraps round to 0. The loop
            // would start over from the top, so it is left before that step.
            if (f.Text().find('\n', at) == std::string_view::npos)
                break;
        }
        // The speech was opened two lines above, and the range covers just the first three bytes,
        // "wit". The token still comes back as speech and at full length, up to its closing quote.
        const std::size_t line = f.At("with me");
        EXPECT_EQ(Shown(f, SemanticTokens(f.View(), {line, line + 3})),
                  (std::vector<std::string>{"Speech:with me\""}));
    }
}

} // namespace
