// The language server as an editor starts it: the program itself, on pipes,
// without a display.
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Framed(const std::string& json) {
    return "Content-Length: " + std::to_string(json.size()) + "\r\n\r\n" + json;
}

TEST(LspCommandLine, ServesOnPipesAndEndsAsTheProtocolSays) {
    const std::string session =
        Framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
        Framed(R"({"jsonrpc":"2.0","method":"initialized","params":{}})") +
        Framed(
            R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///s.qkn","languageId":"qkn","version":1,"text":"QKN V4,0\r\n<BODY>\r\n$$A\r\n\u00a7SELECT x\r\n\u00a7POS y ?= B #y\r\n\u00a7&\r\n"}}})") +
        Framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
        Framed(R"({"jsonrpc":"2.0","method":"exit"})");
    const TTempDir dir;
    TRunSetup setup;
    setup.StdinPath = dir.Write("session", session);
    const TRunResult r = RunViewer({"--lsp"}, setup);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find(R"("positionEncoding":"utf-16")"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(R"("id":2,"result":null)"), std::string::npos) << r.Out;
    EXPECT_TRUE(r.Err.empty()) << r.Err;
}

TEST(LspCommandLine, AnInputThatEndsWithoutExitEndsWithOne) {
    const TTempDir dir;
    TRunSetup setup;
    setup.StdinPath = dir.Write("session", "Content-Length: 3\r\n\r\n{\"a");
    const TRunResult r = RunViewer({"--lsp"}, setup);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Out.find("-32700"), std::string::npos) << r.Out;
}

} // namespace
