/*
 * Runs the viewer with --graph on the example and on small stories written for single cases, and
 * checks the map it prints in Graphviz's DOT language. Successful output mostly goes through
 * ReadDot, which has TDotReader turn the text into nodes and edges; the tests then pick nodes by
 * label or id and edges by label. Two tests also hand the text to the real dot program and need it
 * on PATH. Two others run --dump --keys and --check on the same story, so that the map, the keys
 * and the check must agree on which pages are reached.
 */
#include "NeedsTool.h"
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The parts of a DOT graph this test looks at, read by a small parser of the
// language's statements: node statements with attributes and edges "a -> b".
struct TDotGraph {
    // Keyed by node id, the name edges use, and not by the label shown. Only node statements add
    // entries; an edge to an undeclared id adds none, which is what lets ReadDot notice it.
    std::map<std::string, std::map<std::string, std::string>> Nodes;
    struct TEdge {
        std::string From, To;
        std::map<std::string, std::string> Attributes;
    };
    // In the order of the text; parallel edges between the same two nodes stay separate entries.
    std::vector<TEdge> Edges;
};

// A recursive descent reader over one string: Read() takes statements, AttributesAfterBracket()
// their lists, and all of them pull from Token(), which moves FPos forward. Nothing is ever put
// back, so each caller must use or check the token it took. A reader is good for one Read().
class TDotReader {
public:
    explicit TDotReader(const std::string& text) : FText(text) {}

    // Fails the test where the text is not a digraph of that shape.
    TDotGraph Read() {
        TDotGraph g;
        Expect("digraph");
        Token(); // the graph's name
        Expect("{");
        for (std::string t = Token(); t != "}"; t = Token()) {
            // Token() gives an empty string at the end of the text, so without this a graph
            // lacking its closing brace would loop forever.
            if (t.empty()) {
                ADD_FAILURE() << "graph not closed";
                return g;
            }
            // Default attributes are read for their syntax and dropped. A test that finds no
            // "color" on a node therefore says that the node's own statement sets none.
            if (t == "graph" || t == "node" || t == "edge") {
                Attributes();
                continue;
            }
            const std::string next = Token();
            if (next == "->") {
                // Braced initializers are evaluated left to right, and Token() here takes the
                // target id. The list after it is required: an edge without "[" fails the test.
                TDotGraph::TEdge e{t, Token(), {}};
                Expect("[");
                e.Attributes = AttributesAfterBracket();
                g.Edges.push_back(e);
            } else {
                EXPECT_EQ(next, "[") << "after node " << t;
                // A second statement for the same id replaces the attributes of the first.
                g.Nodes[t] = AttributesAfterBracket();
            }
        }
        EXPECT_EQ(Token(), "") << "text after the graph";
        return g;
    }

private:
    void SkipBlanks() {
        // The cast matters: labels hold UTF-8 bytes above 0x7F, which are negative where char is
        // signed, and std::isspace is undefined for such values.
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos])))
            ++FPos;
    }
    // An identifier, a quoted string (unquoted, escapes kept), "->" or one
    // punctuation character; empty at the end.
    std::string Token() {
        SkipBlanks();
        if (FPos >= FText.size())
            return "";
        const char c = FText[FPos];
        if (c == '"') {
            std::string s;
            for (++FPos; FPos < FText.size() && FText[FPos] != '"'; ++FPos) {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the string: the DOT text "a\"b" is returned as a\"b, four
                // characters. The bound keeps a backslash at the very end from reading past the
                // text.
                if (FText[FPos] == '\\' && FPos + 1 < FText.size())
                    s += FText[FPos++];
                EXPECT_NE(FText[FPos], '\n') << "raw line break inside a string";
                s += FText[FPos];
            }
            EXPECT_LT(FPos, FText.size()) << "string not closed";
            // After an unclosed string this leaves FPos one past the size, so the end tests
            // compare with < and >= and not for equality.
            ++FPos;
            return s;
        }
        // Must come before the single characters, or "->" would arrive as "-" and ">". Compare
        // stops at the end of the text, so a last lone "-" is no problem.
        if (FText.compare(FPos, 2, "->") == 0) {
            FPos += 2;
            return "->";
        }
        // Digits count as identifier characters, so an unquoted 2 is one token. A dot does not: an
        // unquoted 0.5 would give "0" as the value and then fail at the missing "=", so such
        // values must be quoted.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = FPos;
            while (FPos < FText.size() &&
                   (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_'))
                ++FPos;
            return FText.substr(start, FPos - start);
        }
        ++FPos;
        return std::string(1, c);
    }
    void Expect(const std::string& what) { EXPECT_EQ(Token(), what); }
    void Attributes() {
        Expect("[");
        AttributesAfterBracket();
    }
    std::map<std::string, std::string> AttributesAfterBracket() {
        std::map<std::string, std::string> a;
        // Reads key = value pairs up to "]"; separators between them are optional. Only an empty
        // key means the end of the text, since a value may be an empty string. A repeated key
        // keeps its last value.
        for (std::string key = Token(); key != "]"; key = Token()) {
            if (key == "," || key == ";")
                continue;
            if (key.empty()) {
                ADD_FAILURE() << "attribute list not closed";
                break;
            }
            Expect("=");
            a[key] = Token();
        }
        // Stricter than DOT, where the semicolon is optional: the viewer's map has to end each
        // node, edge and default statement with one.
        if (const std::string end = Token(); end != ";")
            ADD_FAILURE() << "statement not ended by ';' but by '" << end << "'";
        return a;
    }

    // A reference, not a copy: the text must outlive the reader. ReadDot keeps to this by reading
    // from its caller's result within one expression.
    const std::string& FText;
    std::size_t FPos = 0;
};

// Also checks that both ends of every edge were declared as nodes. DOT would silently create an
// undeclared one, and the map would then show a bare id as if it were a page.
TDotGraph ReadDot(const TRunResult& r) {
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    TDotGraph g = TDotReader(r.Out).Read();
    for (const auto& e : g.Edges) {
        EXPECT_TRUE(g.Nodes.contains(e.From)) << e.From;
        EXPECT_TRUE(g.Nodes.contains(e.To)) << e.To;
    }
    return g;
}

// Compares with the label as DOT spells it, since the reader keeps escapes: a quote is \" and a
// line break is a backslash and an n. With several matches the lowest id wins. With none the test
// fails and gets "", which then makes Nodes.at() throw.
std::string NodeLabelled(const TDotGraph& g, const std::string& label) {
    for (const auto& [id, a] : g.Nodes)
        if (a.contains("label") && a.at("label") == label)
            return id;
    ADD_FAILURE() << "no node labelled " << label;
    return "";
}

bool HasDot() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    // Walks the entries of PATH. For "/a:/b" the first round takes 0 to 2, the second 3 to 5,
    // where find gives npos and min cuts it to the size; start then becomes 6 and the loop ends.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/dot").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

const std::string Example = std::string(QKN_EXAMPLES_DIR) + "/forest.qkn";

// Names that need escaping, a page nobody reaches, directives, broken targets.
std::string HardStory(const TTempDir& dir) {
    // The bytes are Windows-1252: \xA7 is the section sign that starts a command, \xE9 an e with
    // acute accent. A hex escape swallows all hex digits that follow it, so a text beginning with
    // 0-9 or a-f right after one would need a split literal.
    return dir.Write(
        "hard.qkn",
        Story({"$$Say \"hi\" \\ caf\xE9", "\xA7SELECT ?", "\xA7POS Quote \"x\" ?= Next #q",
               "\xA7POS Other ?= %%OPEN <o.qkn> . #o", "\xA7POS Typo ?= Nxet #t",
               "\xA7POS Again ?= Nxet #2", "\xA7POS Bad ?= %%OPEN o.qkn #b", "\xA7POS Stay ?= . #s",
               "\xA7&", "$$Next", "$$Lost"}));
}

} // namespace

TEST(Graph, MapsTheExampleStory) {
    const TDotGraph g = ReadDot(RunViewer({"--graph", Example}));
    EXPECT_EQ(g.Nodes.size(), 6u);
    EXPECT_EQ(g.Edges.size(), 12u); // one per choice
    const std::string start = NodeLabelled(g, "Start");
    EXPECT_EQ(g.Nodes.at(start).at("peripheries"), "2");
    const std::string path = NodeLabelled(g, "Path");
    EXPECT_FALSE(g.Nodes.at(path).contains("peripheries"));
    // The label is checked inside the loop, which would pass unnoticed if no edge led from Start
    // to Path.
    bool found = false;
    for (const auto& e : g.Edges)
        if (e.From == start && e.To == path) {
            EXPECT_EQ(e.Attributes.at("label"), "F: Follow the light into the forest");
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(Graph, MarksBrokenUnreachableAndDirectiveEdges) {
    TTempDir dir;
    const TDotGraph g = ReadDot(RunViewer({"--graph", HardStory(dir)}));
    // Quotes and backslashes escaped, Windows-1252 arrives as UTF-8.
    const std::string first = NodeLabelled(g, "Say \\\"hi\\\" \\\\ caf\u00e9");
    EXPECT_EQ(g.Nodes.at(first).at("peripheries"), "2");
    EXPECT_EQ(g.Nodes.at(NodeLabelled(g, "Lost")).at("color"), "gray60");
    EXPECT_FALSE(g.Nodes.at(NodeLabelled(g, "Next")).contains("color"));
    const std::string missing = NodeLabelled(g, "Nxet\\n(missing)");
    EXPECT_EQ(g.Nodes.at(missing).at("color"), "red");
    const std::string bad = NodeLabelled(g, "%%OPEN o.qkn\\n(bad directive)");

    // Edges with equal labels would collapse into one entry, so the six counted below also prove
    // that the six choices have distinct labels.
    std::map<std::string, TDotGraph::TEdge> byLabel;
    for (const auto& e : g.Edges)
        byLabel[e.Attributes.at("label")] = e;
    ASSERT_EQ(byLabel.size(), 6u);
    EXPECT_EQ(byLabel.at("Q: Quote \\\"x\\\"").To, NodeLabelled(g, "Next"));
    EXPECT_EQ(byLabel.at("O: Other\\n%%OPEN <o.qkn>").To, first);
    EXPECT_EQ(byLabel.at("T: Typo").To, missing);
    EXPECT_EQ(byLabel.at("T: Typo").Attributes.at("color"), "red");
    EXPECT_EQ(byLabel.at("2: Again").To, missing); // one node per missing name
    // The file name stands without angle brackets here, unlike in "Other", so the edge leads to a
    // node of its own for the bad directive.
    EXPECT_EQ(byLabel.at("B: Bad\\n%%OPEN o.qkn").To, bad);
    EXPECT_EQ(byLabel.at("Stay").To, first);
}

TEST(Graph, DotDrawsEveryMap) {
    QKN_NEEDS(HasDot(), "Graphviz dot");
    TTempDir dir;
    const std::string stories[] = {Example, HardStory(dir),
                                   dir.Write("empty.qkn", Story({"no pages"}))};
    for (const std::string& story : stories) {
        const TRunResult r = RunViewer({"--graph", story});
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const std::string dot = dir.Write("map.dot", r.Out);
        const std::string svg = dir.Path() + "/map.svg";
        EXPECT_EQ(std::system(("dot -Tsvg -o '" + svg + "' '" + dot + "' 2>/dev/null").c_str()), 0)
            << r.Out;
        EXPECT_GT(std::filesystem::file_size(svg), 0u);
    }
}

// What an SVG map says, apart from where dot placed it (which depends on the
// fonts of the machine): its titles, comments and texts, in order.
std::vector<std::string> SvgWords(const std::string& svg) {
    std::vector<std::string> words;
    // All titles come first, then all comments, then all texts, each group in document order. Each
    // pair is found from its closing mark backwards, because a text's start tag carries
    // attributes: in <text x="1">Path</text> the nearest ">" before "</text>" ends that tag, which
    // leaves "Path".
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"<title>", "</title>"},
                                      {"<!--", "-->"},
                                      {">", "</text>"}}) {
        for (std::size_t at = svg.find(close); at != std::string::npos;
             at = svg.find(close, at + 1)) {
            const std::size_t start = svg.rfind(open, at);
            if (start != std::string::npos)
                words.push_back(svg.substr(start + open.size(), at - start - open.size()));
        }
    }
    return words;
}

// The README shows docs/story-map.svg as what its own command makes of the
// example: it must be today's map, not one of an older --graph.
TEST(Graph, TheReadmeMapIsTodays) {
    QKN_NEEDS(HasDot(), "Graphviz dot");
    TTempDir dir;
    const TRunResult r = RunViewer({"--graph", Example});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::string dot = dir.Write("map.dot", r.Out);
    const std::string svg = dir.Path() + "/map.svg";
    ASSERT_EQ(std::system(("dot -Tsvg -o '" + svg + "' '" + dot + "'").c_str()), 0);
    const std::vector<std::string> today = SvgWords(ReadFile(svg));
    // Two empty lists would be equal too, so this makes sure SvgWords still finds something in
    // what dot writes.
    EXPECT_GT(today.size(), 20u);
    EXPECT_EQ(SvgWords(ReadFile(std::string(QKN_EXAMPLES_DIR) + "/../docs/story-map.svg")), today)
        << "make it again: qkn-viewer --graph examples/forest.qkn | dot -Tsvg -o "
           "docs/story-map.svg";
}

TEST(Graph, ErrorsAndUsage) {
    TTempDir dir;
    const TRunResult bad = RunViewer({"--graph", dir.Write("bad.qkn", "nope\r\n")});
    EXPECT_EQ(bad.ExitCode, 1);
    // Nothing may reach stdout on an error, as the map is meant to be piped into dot.
    EXPECT_EQ(bad.Out, "");
    EXPECT_NE(bad.Err.find("bad.qkn: Invalid File Type!"), std::string::npos) << bad.Err;
    // Status 2 stands for a wrong command line, here two stories or none, as opposed to 1 for a
    // story that cannot be read.
    EXPECT_EQ(RunViewer({"--graph", Example, Example}).ExitCode, 2);
    EXPECT_EQ(RunViewer({"--graph"}).ExitCode, 2);
}

// The map, the check and the key scan of --dump --keys read one scan: a choice
// the key never reaches is drawn unusable and its page left unreached, and a
// choice that passes the key on does not take it.
TEST(Graph, AgreesWithTheKeyScanAndTheCheck) {
    TTempDir dir;
    const struct {
        const char* name;
        std::string choice; // the first choice on key A; the second leads to T
        bool reachesT;
    } cases[] = {
        {"broken target leaves the block", "\xA7POS a ?= Nowhere #a", false},
        {"dot after a directive passes the key on", "\xA7POS a ?= %%CLOSE . #a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both choices on page S wait for key A. If the first one uses the key up on its broken
        // target, S stays current (marker 0); if it passes the key on, the second choice leads to
        // T (marker 1).
        const std::string story =
            dir.Write("k.qkn", Story({"$$S", "\xA7SELECT ?", c.choice, "\xA7POS b ?= T #a", "\xA7&",
                                      "$$T", "\xA7SELECT ?", "\xA7POS c ?= S #c", "\xA7&"}));
        const TRunResult dump = RunViewer({"--dump", "--keys", "A", story});
        EXPECT_NE(dump.Out.find(c.reachesT ? "\"current_marker\": 1" : "\"current_marker\": 0"),
                  std::string::npos);

        const TDotGraph g = ReadDot(RunViewer({"--graph", story}));
        std::map<std::string, TDotGraph::TEdge> byLabel;
        for (const auto& e : g.Edges)
            byLabel[e.Attributes.at("label")] = e;
        const auto& second = byLabel.at("A: b").Attributes;
        EXPECT_EQ(second.contains("style"), !c.reachesT);
        EXPECT_EQ(g.Nodes.at(NodeLabelled(g, "T")).contains("color"), !c.reachesT);

        const TRunResult check = RunViewer({"--check", story});
        EXPECT_EQ(check.Out.find("already bound"), std::string::npos) << check.Out;
        // Compared as truth values so that one line covers both ways: the warning must be there
        // when T is not reached and absent when it is.
        EXPECT_EQ(check.Out.find("\"T\" cannot be reached") == std::string::npos, c.reachesT)
            << check.Out;
    }
}

// A marker used twice, a linked story that is not there, two loops on one
// page, and the legend that explains the colours.
TEST(Graph, MarksDuplicatesMissingLinksAndSeparatesLoops) {
    TTempDir dir;
    dir.Write("there.qkn", Story({"$$X"}));
    const std::string story =
        dir.Write("m.qkn", Story({"$$A", "\xA7SELECT ?", "\xA7POS gone ?= %%OPEN <gone.qkn> . #g",
                                  "\xA7POS there ?= %%OPEN <there.qkn> . #t",
                                  "\xA7POS back ?= A #b", "\xA7&", "$$A"}));
    const TRunResult r = RunViewer({"--graph", story});
    const TDotGraph g = ReadDot(r);
    ASSERT_EQ(g.Nodes.size(), 2u);
    // Both pages are labelled "A", so only their ids, numbered in story order, tell them apart.
    EXPECT_FALSE(g.Nodes.at("page0").contains("color"));
    EXPECT_EQ(g.Nodes.at("page1").at("color"), "orange");
    std::map<std::string, TDotGraph::TEdge> byLabel;
    for (const auto& e : g.Edges)
        byLabel[e.Attributes.at("label")] = e;
    EXPECT_EQ(byLabel.at("G: gone\\n%%OPEN <gone.qkn>").Attributes.at("color"), "red");
    EXPECT_FALSE(byLabel.at("T: there\\n%%OPEN <there.qkn>").Attributes.contains("color"));
    // Three loops on page0: each leaves from another side.
    std::set<std::string> sides;
    // An edge without a tailport counts as one more side, the empty one.
    for (const auto& e : g.Edges)
        sides.insert(e.Attributes.contains("tailport") ? e.Attributes.at("tailport") : "");
    EXPECT_EQ(sides.size(), 3u);
    // Searched in the raw output, since the legend is no node: just the two pages were counted
    // above.
    EXPECT_NE(r.Out.find("grey dashed: never selected"), std::string::npos);
}

// The 3.0 reader carries a chosen directive out instead of showing the
// target: the map draws where the directive leads, --keys stops there as the
// window leaves the story, and the target counts as unreached.
TEST(Graph, TheThreeReaderCarriesDirectivesOut) {
    TTempDir dir;
    dir.Write("there.qkn", "QKN V3,0\r\n<BODY>\r\n$$X\r\n");
    const struct {
        const char* choice;
        const char* node;     // where the edge on key A leads
        const char* keysNote; // what --keys A,B says on stderr; empty: nothing
        int exitCode;
    } cases[] = {
        {"\xA7POS a ?= %%END Next #a", "(the program ends)",
         "--keys: key 1 of 2 carries out %%END: the reader ends the program here; the keys after "
         "it are not released",
         0},
        {"\xA7POS a ?= %%CLOSE Next #a", "(the story closes)",
         "--keys: key 1 of 2 carries out %%CLOSE: the reader closes the story here; the keys after "
         "it are not released",
         0},
        {"\xA7POS a ?= %%OPEN <there.qkn> Next #a", "there.qkn\\n(linked story)",
         "--keys: key 1 of 2 carries out %%OPEN: the reader opens the linked story \"there.qkn\" "
         "here; the keys after it are not released",
         0},
        {"\xA7POS a ?= %%OPEN <gone.qkn> Next #a", "gone.qkn\\n(linked story)",
         "QKN-Skript: Linked File (gone.qkn) cannot be found!", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Page0 is S with the choice under test, page1 is Next with a choice on B back to S. The
        // two keys thus show by the marker how far a run came.
        const std::string story = dir.Write(
            "k.qkn", "QKN V3,0\r\n<BODY>\r\n$$S\r\n\xA7SELECT ?\r\n" + std::string(c.choice) +
                         "\r\n\xA7&\r\n$$Next\r\n\xA7SELECT ?\r\n\xA7POS b ?= S #b\r\n\xA7&\r\n");
        const TDotGraph g = ReadDot(RunViewer({"--graph", "--format-version", "3", story}));
        bool found = false;
        for (const auto& e : g.Edges) {
            // Page1 has an edge as well, the one back to S, which is not what the case describes.
            if (e.From != "page0")
                continue;
            EXPECT_EQ(g.Nodes.at(e.To).at("label"), c.node);
            EXPECT_EQ(e.Attributes.at("style"), "bold");
            found = true;
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(g.Nodes.at("page1").at("color"), "gray60"); // no key shows Next

        const TRunResult keys =
            RunViewer({"--dump", "--format-version", "3", "--keys", "A,B", story});
        EXPECT_EQ(keys.ExitCode, c.exitCode) << keys.Err;
        EXPECT_NE(keys.Err.find(c.keysNote), std::string::npos) << keys.Err;
        // Marker 1 is Next: key A moved there, but B, which would lead back to S, was not
        // released. The case with the missing file ends in an error instead.
        if (c.exitCode == 0) {
            EXPECT_NE(keys.Out.find("\"current_marker\": 1"), std::string::npos);
        }

        const TRunResult check = RunViewer({"--check", "--format-version", "3", story});
        EXPECT_NE(check.Out.find("page \"Next\" cannot be reached"), std::string::npos)
            << check.Out;
        // The 4.0 reader only cuts the directive off and shows Next.
        const TRunResult v4 = RunViewer({"--dump", "--keys", "A,B", story});
        EXPECT_EQ(v4.Err, "");
        // Here A leads to Next and B back to S, so 0 shows that both keys were released.
        EXPECT_NE(v4.Out.find("\"current_marker\": 0"), std::string::npos);
    }
}
