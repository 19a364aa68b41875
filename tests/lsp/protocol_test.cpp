/*
 * Checks how the server answers malformed, misplaced and unknown messages, and how a session
 * starts and ends. A table pairs a raw message with the exact answer expected; the parameterized
 * test sends it through a fresh TLspSession and then asks for a shutdown to see that the server
 * still works. The remaining tests follow initialize, shutdown and exit, whose order decides which
 * requests are refused and which exit code comes out.
 */
#include "LspSession.h"

#include <gtest/gtest.h>

namespace {

struct TProtocolCase {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters
    // and digits, as gtest demands.
    const char* Name;
    bool Initialized; // the editor has initialized the server first
    std::string Message;
    std::string Answer; // what comes back, "" for nothing
};

class Protocol : public testing::TestWithParam<TProtocolCase> {};

// The server goes on after every one of them: a request after it is answered.
TEST_P(Protocol, AnswersAsJsonRpcSaysAndGoesOn) {
    TLspSession lsp;
    if (GetParam().Initialized)
        lsp.Initialize();
    // Counted after Initialize, so that whatever was sent for it is not taken for the answer to
    // the message.
    const std::size_t before = lsp.Sent().size();
    lsp.Send(GetParam().Message);
    const std::vector<std::string> sent = lsp.Sent();
    // Unknown notifications and stray answers get no reply, not even an error, so nothing may have
    // been added.
    if (GetParam().Answer.empty()) {
        EXPECT_EQ(sent.size(), before);
    } else {
        // ASSERT stops the case when nothing came back, since back() would then show an unrelated
        // message.
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), GetParam().Answer);
    }
    // The case that came too early is initialized now; otherwise the request below would be
    // refused as well.
    if (!GetParam().Initialized)
        lsp.Initialize();
    // No message in the table uses id 99, so its answer cannot be mixed up. The result of a
    // shutdown is null, hence the check is for the member and not for its value.
    const rapidjson::Document next = lsp.Request(99, "shutdown", "null");
    EXPECT_TRUE(next.HasMember("result")) << lsp.Sent().back();
}

// Builds the answer byte for byte, so the order of the members matters. The id is pasted in as raw
// JSON: 3 for a number, "a" with its quotes for a string, null where no usable id was read. The
// message is not escaped, so it must hold no quotes or backslashes.
std::string Error(const std::string& id, int code, const std::string& message) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":)" + std::to_string(code) +
           R"(,"message":")" + message + R"("}})";
}

// Byte offsets in the parse errors count from 0. In NoJson the text is 11 bytes long and ends
// where a value should start, so the error is at byte 11. In TrailingText the object fills bytes 0
// to 29, a space is byte 30 and the stray brace is byte 31. A valid id comes back in the answer
// even when the rest of the message is refused; broken JSON or an id of the wrong type gives null.
INSTANTIATE_TEST_SUITE_P(
    Lsp, Protocol,
    testing::Values(
        TProtocolCase{"NoJson", true, "{\"jsonrpc\":",
                      Error("null", -32700, "the message is no JSON: Invalid value. at byte 11")},
        TProtocolCase{"TrailingText", true, R"({"jsonrpc":"2.0","method":"x"} {})",
                      Error("null", -32700,
                            "the message is no JSON: The document root must not be followed by "
                            "other values. at byte 31")},
        TProtocolCase{"BrokenUtf8", true, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xC3\"}",
                      Error("null", -32700,
                            "the message is no JSON: Invalid encoding in string. at byte 34")},
        TProtocolCase{"NoObject", true, "[1,2]",
                      Error("null", -32600, "a message is a JSON object")},
        TProtocolCase{"IdAnObject", true, R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})",
                      Error("null", -32600, "an id is a number or a string")},
        TProtocolCase{"NoMethod", true, R"({"jsonrpc":"2.0","id":3})",
                      Error("3", -32600, "the message names no method")},
        TProtocolCase{"NotVersion2", true, R"({"jsonrpc":"1.0","id":3,"method":"shutdown"})",
                      Error("3", -32600, "the message is no JSON-RPC 2.0")},
        TProtocolCase{"ParamsAString", true,
                      R"({"jsonrpc":"2.0","id":"a","method":"shutdown","params":"x"})",
                      Error("\"a\"", -32600, "params are an object or an array")},
        TProtocolCase{"UnknownMethod", true,
                      R"({"jsonrpc":"2.0","id":"x7","method":"qkn/nothing"})",
                      Error("\"x7\"", -32601, "no such method: qkn/nothing")},
        TProtocolCase{"UnknownNotification", true, R"({"jsonrpc":"2.0","method":"qkn/nothing"})",
                      ""},
        TProtocolCase{"DollarNotification", true,
                      R"({"jsonrpc":"2.0","method":"$/setTrace","params":{"value":"off"}})", ""},
        TProtocolCase{"AnAnswerToUs", true, R"({"jsonrpc":"2.0","id":5,"result":null})", ""},
        TProtocolCase{"BeforeInitialize", false,
                      R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{}})",
                      Error("4", -32002, "the server is not initialized")},
        TProtocolCase{
            "InitializeTwice", true,
            R"({"jsonrpc":"2.0","id":4,"method":"initialize","params":{"capabilities":{}}})",
            Error("4", -32600, "the server is initialized already")},
        TProtocolCase{
            "ParamsByPosition", true,
            R"({"jsonrpc":"2.0","id":6,"method":"textDocument/codeAction","params":[{"textDocument":{"uri":"file:///none.qkn"},"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}}}]})",
            Error("6", -32602, "the story is not open")},
        TProtocolCase{
            "PositionMissing", true,
            R"({"jsonrpc":"2.0","id":6,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"file:///none.qkn"}}})",
            Error("6", -32602, "a code action needs a range")}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Lsp, ShutdownThenExitEndsWithZeroAndRefusesRequestsBetween) {
    TLspSession lsp;
    lsp.Initialize();
    EXPECT_EQ(lsp.Request(1, "shutdown", "null")["result"].IsNull(), true);
    // After shutdown the server still answers requests, but with -32600, until exit comes.
    const rapidjson::Document late = lsp.Request(2, "shutdown", "null");
    EXPECT_EQ(late["error"]["code"].GetInt(), -32600);
    EXPECT_FALSE(lsp.Server().Exited());
    lsp.Send(R"({"jsonrpc":"2.0","method":"exit"})");
    EXPECT_TRUE(lsp.Server().Exited());
    EXPECT_EQ(lsp.Server().ExitCode(), 0);
}

// The protocol asks for exit code 1 when no shutdown request came before exit.
TEST(Lsp, ExitWithoutShutdownEndsWithOne) {
    TLspSession lsp;
    lsp.Initialize();
    lsp.Send(R"({"jsonrpc":"2.0","method":"exit"})");
    EXPECT_TRUE(lsp.Server().Exited());
    EXPECT_EQ(lsp.Server().ExitCode(), 1);
}

// UTF-16 is the protocol's default and the fallback for an offer of UTF-32 alone. UTF-8 wins when
// it is offered, even as the second choice. A client that offers through offsetEncoding gets its
// answer in a field of that name.
TEST(Lsp, InitializeTellsThePositionEncodingTheClientOffers) {
    const struct {
        std::string Capabilities;
        std::string Field;
        std::string Encoding;
    } cases[] = {
        {"{}", "positionEncoding", "utf-16"},
        {R"({"general":{"positionEncodings":["utf-16","utf-8"]}})", "positionEncoding", "utf-8"},
        {R"({"general":{"positionEncodings":["utf-32"]}})", "positionEncoding", "utf-16"},
        {R"({"offsetEncoding":["utf-8","utf-16"]})", "offsetEncoding", "utf-8"},
    };
    for (const auto& c : cases) {
        // A second initialize is refused, so each case needs a session of its own.
        TLspSession lsp;
        const rapidjson::Document answer =
            lsp.Request(1, "initialize", R"({"capabilities":)" + c.Capabilities + "}");
        const rapidjson::Value& result = answer["result"];
        // RapidJSON's operator[] asserts on a missing member, so the test must stop here when the
        // field is absent.
        ASSERT_TRUE(result.HasMember(c.Field.c_str())) << c.Capabilities;
        EXPECT_EQ(std::string(result[c.Field.c_str()].GetString()), c.Encoding) << c.Capabilities;
        EXPECT_EQ(std::string(result["serverInfo"]["name"].GetString()), "qkn-viewer");
        // 2 is incremental sync: the client may send changed ranges instead of the whole text.
        EXPECT_EQ(result["capabilities"]["textDocumentSync"]["change"].GetInt(), 2);
    }
}

} // namespace
