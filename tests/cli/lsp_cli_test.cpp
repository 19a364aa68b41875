// The language server as an editor starts it: the program itself, on pipes,
// without a display.
#include "RunViewer.h"
#include "StoryText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// The length counts the bytes of the body, not its characters, and no line break follows the body,
// so framed messages can be joined directly. For example, {"a":1} gives "Content-Length: 7", an
// empty line and the seven bytes.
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

// The editor's side of a session on a pipe: writes the opening messages,
// waits until the answer it needs has come, then ends the session.
void Converse(const std::string& pipe, const std::string& opening, const std::string& answers,
              const std::string& awaited, const std::string& closing) {
    // Opening a FIFO for writing blocks until a reader opens it, hence the separate thread. The
    // stream stays open during the wait, so the server doesn't meet the end of its input early.
    std::ofstream to(pipe, std::ios::binary);
    to << opening << std::flush;
    // At most 3000 pauses of 10 ms, about 30 seconds. After that the closing messages go out
    // anyway, so a missing answer fails the test's expectation instead of keeping the server
    // waiting.
    for (int i = 0; i < 3000; ++i) {
        // Each round reads the answers from the start again; a file that doesn't exist yet simply
        // reads as empty.
        std::ifstream from(answers, std::ios::binary);
        const std::string got{std::istreambuf_iterator<char>(from), {}};
        if (got.find(awaited) != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    to << closing << std::flush;
}

// The check reads a PNG on the server's own thread: the program still ends
// clean when that thread has gone.
TEST(LspCommandLine, AStoryWithAPictureEndsCleanToo) {
    const TTempDir dir;
    std::ifstream png(QKN_FIXTURES_DIR "/pictures/tiny.png", std::ios::binary);
    dir.Write("tiny.png", std::string(std::istreambuf_iterator<char>(png), {}));
    const std::string uri = "file://" + dir.Path() + "/s.qkn";
    const std::string opening =
        Framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
        Framed(
            R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
            uri +
            R"(","languageId":"qkn","version":1,"text":"QKN V4,0\r\n<BODY>\r\n$$A\r\n\u00a7IMAGE <tiny.png> [0/0]\r\nx\r\n"}}})") +
        Framed(
            R"({"jsonrpc":"2.0","id":2,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":")" +
            uri + R"("}}})");
    // Shutdown has id 3, so its answer can't be mistaken for the awaited one with id 2.
    const std::string closing = Framed(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") +
                                Framed(R"({"jsonrpc":"2.0","method":"exit"})");
    const std::string pipe = dir.Path() + "/in";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TRunSetup setup;
    setup.StdinPath = pipe;
    setup.StdoutPath = dir.Path() + "/out";
    // Must start before RunViewer, whose program needs a writer on the pipe. The thread gets its
    // own copies of the strings.
    std::thread editor(Converse, pipe, opening, setup.StdoutPath, "\"id\":2,", closing);
    const TRunResult r = RunViewer({"--lsp"}, setup);
    editor.join();
    std::ifstream out(setup.StdoutPath, std::ios::binary);
    const std::string answers{std::istreambuf_iterator<char>(out), {}};
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(answers.find(R"("id":2,"result":[{"name":"A")"), std::string::npos) << answers;
}

TEST(LspCommandLine, AnInputThatEndsWithoutExitEndsWithOne) {
    const TTempDir dir;
    TRunSetup setup;
    // The body is exactly the 3 bytes promised, so the frame is complete but its JSON is cut
    // short. That draws -32700, the JSON-RPC parse error, and the input then ends without an exit
    // message.
    setup.StdinPath = dir.Write("session", "Content-Length: 3\r\n\r\n{\"a");
    const TRunResult r = RunViewer({"--lsp"}, setup);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Out.find("-32700"), std::string::npos) << r.Out;
}

} // namespace
