/*
 * Drives the server the way an editor does, with JSON messages, and compares what it sends back.
 * Most tests open the story built by Story, wait for its diagnostics or send a request, and look
 * for exact JSON pieces in the compacted answer. The positions are therefore worked out by hand
 * from that story's lines, counted from 0. Other tests cover when requests wait for a check, which
 * units positions count in, and links to a real picture file.
 */
#include "LspSession.h"

#include "BmpFile.h"
#include "StoryText.h"
#include "app/CheckStory.h"
#include "document/Lines.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::string Uri = "file:///stories/cafe.qkn";

// A misspelt target on line 9; "é" (one byte here, two in UTF-8) before it on
// line 6 and in the title.
std::string Story(std::string_view eol = "\r\n", std::string_view target = "Forst") {
    // The empty entry in the list is a placeholder: the loop puts the choice line with the wanted
    // target there. An empty line therefore cannot be added to the story through this list.
    std::string s;
    for (std::string_view line :
         {"QKN V4,0", "<TITLE>", "The Caf\xE9", "<BODY>", "$$Start", "\xA7TITLE At the Caf\xE9",
          "You wait.", "\xA7SELECT What now?", "", "\xA7&", "$$Forest", "Trees.",
          "\xA7SELECT Back?", "\xA7POS Back ?= Start #b", "\xA7&", "<END>"}) {
        s += line.empty() ? "\xA7POS Go in ?= " + std::string(target) + " #g" : std::string(line);
        // The last line gets its line end too, so "<END>" is not the bare end of the text.
        s += eol;
    }
    return s;
}

// Position parameters, both numbers counted from 0. The text ends in the closing brace of the
// object, and tests that need a further member insert it just before that brace.
std::string Params(int line, int character) {
    return R"({"textDocument":{"uri":")" + Uri + R"("},"position":{"line":)" +
           std::to_string(line) + R"(,"character":)" + std::to_string(character) + "}}";
}

// Writes the value without spaces and with its members in their stored order, so an expected piece
// must name them in the order the server does. Quotes inside strings come out escaped, which is
// why some searches hold a backslash before a quote.
std::string Compact(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    v.Accept(w);
    return buffer.GetString();
}

// The end is exclusive, as in the protocol: "Forst" at characters 14 to 18 has the range 14 to 19.
std::string Range(int line1, int char1, int line2, int char2) {
    return R"({"start":{"line":)" + std::to_string(line1) + R"(,"character":)" +
           std::to_string(char1) + R"(},"end":{"line":)" + std::to_string(line2) +
           R"(,"character":)" + std::to_string(char2) + "}}";
}

// The parameter is the line end that Story puts after its lines.
class LineEnds : public testing::TestWithParam<const char*> {};

// Whatever ends the lines, the editor sees what --check reports, at the
// check's lines, and the misspelt target marked.
TEST_P(LineEnds, DiagnosticsAreTheChecksFindings) {
    const std::string story = Story(GetParam());
    TLspSession lsp;
    lsp.Initialize();
    lsp.Open(Uri, story);
    // The reference result: the same bytes go straight through the check, without the server. The
    // path matches Uri and the 4 matches the story's "QKN V4,0".
    const std::vector<TFinding> check =
        CheckStoryLines([&] { return TLines::FromBytes(story); }, "/stories/cafe.qkn", 4);
    const rapidjson::Document published = lsp.Diagnostics(Uri);
    const rapidjson::Value& diagnostics = published["params"]["diagnostics"];
    // The loop below indexes both lists with one counter, so a difference in size must stop the
    // test.
    ASSERT_EQ(diagnostics.Size(), check.size());
    // Without a finding the loop would compare nothing and still pass.
    ASSERT_FALSE(check.empty());
    for (rapidjson::SizeType i = 0; i < diagnostics.Size(); ++i) {
        const rapidjson::Value& d = diagnostics[i];
        // The check counts lines from 1, the protocol from 0.
        EXPECT_EQ(d["range"]["start"]["line"].GetInt(), check[i].Line - 1);
        // In the protocol severity 1 is an error and 2 a warning.
        EXPECT_EQ(d["severity"].GetInt(), check[i].Error ? 1 : 2);
        // The check speaks in the one-byte code page, JSON in UTF-8, so its text is converted
        // before comparing.
        EXPECT_EQ(d["message"].GetString(), AnsiToUtf8(check[i].Message));
        if (!check[i].Hint.empty()) {
            EXPECT_EQ(d["relatedInformation"][0]["message"].GetString(), AnsiToUtf8(check[i].Hint));
        }
    }
    EXPECT_EQ(published["params"]["version"].GetInt(), 1);
    // The misspelt target is the second finding. On its line, "\xA7POS Go in ?= " takes 14
    // characters, so "Forst" covers 14 to 19.
    const std::string error = Compact(diagnostics[1]);
    EXPECT_NE(error.find(R"("range":)" + Range(8, 14, 8, 19)), std::string::npos) << error;
    EXPECT_NE(error.find("did you mean \\\"Forest\\\"?"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lsp, LineEnds, testing::Values("\r\n", "\n", "\r"), [](const auto& info) {
    return std::string(info.param) == "\r\n" ? "CrLf"
           : std::string(info.param) == "\n" ? "Lf"
                                             : "Cr";
});

TEST(Lsp, MendingTheTargetAsItIsTypedRemovesTheError) {
    TLspSession lsp;
    lsp.Initialize();
    lsp.Open(Uri, Story());
    // The error must be there first, or its absence after the edit would prove nothing. The target
    // starts at character 14, so the edit at 17 falls between "For" and "st".
    EXPECT_NE(Compact(lsp.Diagnostics(Uri)).find("names no marker"), std::string::npos);
    // "Forst" -> "Forest": an "e" typed after "For".
    lsp.Send(
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
        Uri + R"(","version":2},"contentChanges":[{"range":)" + Range(8, 17, 8, 17) +
        R"(,"text":"e"}]}})");
    // Version 2 shows that these diagnostics belong to the edited text and are not the ones
    // published on opening.
    const rapidjson::Document after = lsp.Diagnostics(Uri);
    EXPECT_EQ(after["params"]["version"].GetInt(), 2);
    EXPECT_EQ(Compact(after).find("names no marker"), std::string::npos) << Compact(after);
    // The whole text at once also counts.
    lsp.Send(
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
        Uri + R"(","version":3},"contentChanges":[{"text":)" + JsonText(Story("\r\n", "Nowhere")) +
        "}]}}");
    EXPECT_NE(Compact(lsp.Diagnostics(Uri)).find("\\\"Nowhere\\\" names no marker"),
              std::string::npos);
}

TEST(Lsp, ACharacterTheCodePageLacksIsAnErrorAtItsPlace) {
    TLspSession lsp;
    lsp.Initialize();
    std::string story = Story();
    // The story is held in one byte per character and cannot hold the arrow, so "@" keeps its
    // place. It is swapped for the arrow's UTF-8 bytes once the text is JSON; the story has no
    // other "@" for the search to hit.
    story.replace(story.find("You wait."), 9, "You wait @.");
    // The editor's text holds an arrow, which is no Windows-1252 character.
    std::string text = JsonText(story);
    text.replace(text.find('@'), 1, "\xE2\x86\x92");
    lsp.Send(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
        Uri + R"(","languageId":"qkn","version":1,"text":)" + text + "}}}");
    const std::string all = Compact(lsp.Diagnostics(Uri));
    EXPECT_NE(
        all.find(
            R"({"range":)" + Range(6, 9, 6, 10) +
            R"(,"severity":1,"source":"qkn-viewer","message":"character U+2192 is not in Windows-1252)"),
        std::string::npos)
        << all;
}

TEST(Lsp, PlacesCountInTheUnitsTheClientChose) {
    // "é" is one UTF-16 unit and two UTF-8 bytes: the title line's word after it moves.
    for (const auto& [capabilities, character] :
         {std::pair<std::string, int>{"{}", 14},
          {R"({"general":{"positionEncodings":["utf-8"]}})", 16}}) {
        TLspSession lsp;
        lsp.Initialize(capabilities);
        std::string story = Story();
        // Ten bytes replace ten, so the target stays at character 14 in UTF-16. In UTF-8 both the
        // section sign and the "é" before it take two bytes, which gives 14 + 1 + 1 = 16.
        story.replace(story.find("\xA7POS Go in"), 10, "\xA7POS G\xE9 in");
        lsp.Open(Uri, story);
        const std::string all = Compact(lsp.Diagnostics(Uri));
        // "Forst" is plain ASCII and is five units long in either encoding.
        EXPECT_NE(all.find(Range(8, character, 8, character + 5)), std::string::npos) << all;
    }
}

TEST(Lsp, ARequestAboutAStoryWaitsForItsCheckAndOthersDoNot) {
    TLspSession lsp({4, std::chrono::hours(1)}); // a change is never checked here
    lsp.Initialize();
    lsp.Open(Uri, Story());
    lsp.Send(
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
        Uri + R"(","version":2},"contentChanges":[{"range":)" + Range(8, 17, 8, 17) +
        R"(,"text":"e"}]}})");
    lsp.Send(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":)" +
             Params(8, 15) + "}");
    // Answer gives a null value as long as nothing with that id has been sent.
    EXPECT_TRUE(lsp.Answer(7).IsNull()); // waits for version 2
    // This request names no story, so it is answered at once although request 7 came earlier and
    // still waits.
    lsp.Send(R"({"jsonrpc":"2.0","id":8,"method":"workspace/symbol","params":{"query":""}})");
    EXPECT_TRUE(lsp.Answer(8).HasMember("result"));
    // Cancelling is what gets request 7 an answer here, as the check it waits for is an hour away.
    // A cancelled request must still be answered, with -32800.
    lsp.Send(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":7}})");
    EXPECT_EQ(lsp.Answer(7)["error"]["code"].GetInt(), -32800);
}

TEST(Lsp, ARequestSentBeforeTheFirstCheckIsAnsweredAfterIt) {
    TLspSession lsp;
    lsp.Initialize();
    lsp.Send(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
        Uri + R"(","languageId":"qkn","version":1,"text":)" + JsonText(Story("\r\n", "Forest")) +
        "}}}");
    // Sent right after didOpen, without waiting for diagnostics, so the request can arrive before
    // the story has been checked. Character 16 lies inside "Forest", which covers 14 to 20.
    lsp.Send(R"({"jsonrpc":"2.0","id":3,"method":"textDocument/definition","params":)" +
             Params(8, 16) + "}");
    // Lets the pending check and the request behind it finish, so the answer can be read below.
    lsp.Server().WaitIdle();
    EXPECT_EQ(Compact(lsp.Answer(3)["result"]),
              R"({"uri":")" + Uri + R"(","range":)" + Range(10, 0, 10, 8) + "}");
}

TEST(Lsp, EveryFeatureAnswersFromTheDocument) {
    TLspSession lsp;
    lsp.Initialize();
    lsp.Open(Uri, Story("\r\n", "Forest"));
    // Inserting at size() - 1 puts the context inside the object, before its closing brace. The
    // request stands on the marker "$$Forest"; with includeDeclaration false the marker itself is
    // left out and the choice's target remains.
    EXPECT_EQ(Compact(lsp.Request(
                  1, "textDocument/references",
                  Params(10, 3).insert(Params(10, 3).size() - 1,
                                       R"(,"context":{"includeDeclaration":false})"))["result"]),
              R"([{"uri":")" + Uri + R"(","range":)" + Range(8, 14, 8, 20) + "}]");
    // Character 22 is the "g" of "#g": "Forest" ends at 20, then come a space and the hash.
    const std::string hover =
        Compact(lsp.Request(2, "textDocument/hover", Params(8, 22))["result"]);
    EXPECT_NE(hover.find("key G"), std::string::npos) << hover;
    const std::string symbols =
        Compact(lsp.Request(3, "textDocument/documentSymbol",
                            R"({"textDocument":{"uri":")" + Uri + R"("}})")["result"]);
    EXPECT_NE(symbols.find(R"("name":"Start","detail":"At the Café")"), std::string::npos)
        << symbols;
    EXPECT_NE(symbols.find(R"("name":"Forest")"), std::string::npos) << symbols;
    // A rename from the marker changes the name after the dollars, 2 to 8, and the target that
    // leads to the page. The dollars stay. The answer is a list of edits for the client to apply,
    // so the server's text still says "Forest" in the requests below.
    const std::string renamed = Compact(lsp.Request(
        4, "textDocument/rename",
        Params(10, 3).insert(Params(10, 3).size() - 1, R"(,"newName":"Wood")"))["result"]);
    EXPECT_EQ(renamed, R"({"changes":{")" + Uri + R"(":[{"range":)" + Range(10, 2, 10, 8) +
                           R"(,"newText":"Wood"},{"range":)" + Range(8, 14, 8, 20) +
                           R"(,"newText":"Wood"}]}})");
    // "Start" is another page of the story. Taking its name would make two pages share it, so the
    // rename is refused with -32803.
    const rapidjson::Document taken =
        lsp.Request(5, "textDocument/rename",
                    Params(10, 3).insert(Params(10, 3).size() - 1, R"(,"newName":"Start")"));
    EXPECT_EQ(taken["error"]["code"].GetInt(), -32803);
    const std::string folds = Compact(lsp.Request(
        6, "textDocument/foldingRange", R"({"textDocument":{"uri":")" + Uri + R"("}})")["result"]);
    EXPECT_NE(folds.find(R"({"startLine":7,"endLine":9,"kind":"region"})"), std::string::npos)
        << folds;
}

TEST(Lsp, CodeActionsMendWhatTheCheckFound) {
    TLspSession lsp;
    lsp.Initialize();
    lsp.Open(Uri, Story());
    // The range is empty and stands at the start of the line, away from the target, and the
    // context lists no diagnostics. The actions must therefore come from the server's own findings
    // for that line.
    const std::string actions =
        Compact(lsp.Request(1, "textDocument/codeAction",
                            R"({"textDocument":{"uri":")" + Uri + R"("},"range":)" +
                                Range(8, 0, 8, 0) + R"(,"context":{"diagnostics":[]}})")["result"]);
    EXPECT_NE(actions.find(
                  R"({"title":"did you mean \"Forest\"?","kind":"quickfix","edit":{"changes":{")" +
                  Uri + R"(":[{"range":)" + Range(8, 14, 8, 19) + R"(,"newText":"Forest"}]}}})"),
              std::string::npos)
        << actions;
    // The new page goes before "<END>", where the loader still reads pages.
    EXPECT_NE(
        actions.find(
            R"({"title":"add the page \"Forst\" at the end","kind":"quickfix","edit":{"changes":{")" +
            Uri + R"(":[{"range":)" + Range(15, 0, 15, 0) + R"(,"newText":"$$Forst\r\n"}]}}})"),
        std::string::npos)
        << actions;
}

} // namespace

namespace {

TEST(Lsp, CompletionAndColoursComeFromTheDocument) {
    TLspSession lsp;
    lsp.Initialize();
    // The target is the single letter "F" at character 14, so the cursor at 15 stands right after
    // it.
    lsp.Open(Uri, Story("\r\n", "F"));
    // After "?= F" on line 9: the page names, the typed "F" replaced.
    const std::string items =
        Compact(lsp.Request(1, "textDocument/completion", Params(8, 15))["result"]);
    EXPECT_NE(items.find(R"({"label":"Forest","kind":18,"textEdit":{"range":)" +
                         Range(8, 14, 8, 15) + R"(,"newText":"Forest"}})"),
              std::string::npos)
        << items;
    const rapidjson::Document tokens = lsp.Request(2, "textDocument/semanticTokens/full",
                                                   R"({"textDocument":{"uri":")" + Uri + R"("}})");
    const rapidjson::Value& data = tokens["result"]["data"];
    // A token is packed as five numbers: line step, start step, length, type and modifiers.
    ASSERT_EQ(data.Size() % 5, 0u);
    // Walk the packed form back to places: the marker "$$Start" on line 4
    // comes as a "namespace" token of seven characters.
    int line = 0;
    // Start of the last token on its line. The next start step adds to it while the line step is
    // 0; on a new line the step counts from the line's beginning.
    int start = 0;
    bool marker = false;
    for (rapidjson::SizeType i = 0; i < data.Size(); i += 5) {
        start = data[i].GetInt() == 0 ? start + data[i + 1].GetInt() : data[i + 1].GetInt();
        line += data[i].GetInt();
        // Type 0 is the "namespace" entry. Once found, the marker stays found, whatever tokens
        // follow.
        marker |= line == 4 && start == 0 && data[i + 2].GetInt() == 7 && data[i + 3].GetInt() == 0;
    }
    EXPECT_TRUE(marker) << Compact(data);
}

} // namespace

namespace {

TEST(Lsp, APictureIsALinkAndItsDefinitionIsTheFile) {
    // The links lead to files on disk, so the picture is really written. The directory has to
    // outlive the requests.
    const TTempDir dir;
    dir.Write("lamp.bmp", drawtest::Bmp(2, 2));
    // A line below the picture: the reader's page ends before a story's last
    // line, and so do its pictures.
    const std::string story =
        "QKN V4,0\r\n<BODY>\r\n$$Start\r\n\xA7IMAGE <lamp.bmp> [0/0]\r\nBelow the lamp.\r\n";
    const std::string uri = "file://" + dir.Path() + "/story.qkn";
    TLspSession lsp;
    lsp.Initialize();
    lsp.Open(uri, story);
    const std::string file = "file://" + dir.Path() + "/lamp.bmp";
    const std::string links = Compact(lsp.Request(
        1, "textDocument/documentLink", R"({"textDocument":{"uri":")" + uri + R"("}})")["result"]);
    // "\xA7IMAGE <" takes 8 characters, so the name covers 8 to 16, without its angle brackets.
    EXPECT_EQ(links, R"([{"range":)" + Range(3, 8, 3, 16) + R"(,"target":")" + file + R"("}])");
    const std::string to =
        Compact(lsp.Request(2, "textDocument/definition",
                            R"({"textDocument":{"uri":")" + uri +
                                R"("},"position":{"line":3,"character":10}})")["result"]);
    // A picture has no lines to point into, so the definition is the empty range at the file's
    // start.
    EXPECT_EQ(to, R"({"uri":")" + file + R"(","range":)" + Range(0, 0, 0, 0) + "}");
}

} // namespace
