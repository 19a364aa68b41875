/*
 * Runs the input bytes through the message reader into a fresh language server and aborts when a
 * reply breaks the protocol. Framed bodies are handled as messages, and framing failures are
 * passed on with their reason. The loop ends with the input, the server's exit or 256 rounds.
 */
#include "FuzzLsp.h"

#include "lsp/JsonRpc.h"
#include "lsp/LanguageServer.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class TBytes final : public TByteSource {
public:
    TBytes(const std::uint8_t* data, std::size_t size)
        : FData(reinterpret_cast<const char*>(data)), FSize(size) {}
    // Copies out the next unread bytes: with 10 bytes and room for 8, successive calls return 8,
    // 2, then 0.
    std::size_t Read(char* into, std::size_t room) override {
        const std::size_t n = std::min(room, FSize - FAt);
        std::copy(FData + FAt, FData + FAt + n, into);
        FAt += n;
        return n;
    }

private:
    const char* FData;
    std::size_t FSize;
    // Never passes FSize, so the subtraction in Read cannot wrap.
    std::size_t FAt = 0;
};

// Whatever came in, every message out is a JSON-RPC 2.0 object.
class TCheckedSink final : public TMessageSink {
public:
    void Send(std::string_view json) override {
        rapidjson::Document d;
        d.Parse(json.data(), json.size());
        // Order matters: HasMember needs an object, and GetString needs a string.
        const bool ok = !d.HasParseError() && d.IsObject() && d.HasMember("jsonrpc") &&
                        d["jsonrpc"].IsString() &&
                        std::string_view(d["jsonrpc"].GetString()) == "2.0";
        if (!ok) {
            std::fprintf(stderr, "fuzz invariant broken: the server wrote %.*s\n",
                         static_cast<int>(std::min<std::size_t>(json.size(), 400)), json.data());
            std::abort();
        }
    }
};

} // namespace

int FuzzLsp(const std::uint8_t* data, std::size_t size) {
    TBytes input(data, size);
    // A fuzzer's inputs are small: a bigger body only costs time.
    TMessageReader reader(input, 1 << 20);
    // Declared before the server, so it is destroyed after it.
    TCheckedSink sink;
    TLanguageServer server(sink, {4, std::chrono::milliseconds(0)});
    std::string body;
    std::string why;
    for (int messages = 0; messages < 256 && !server.Exited(); ++messages) {
        const TMessageReader::TResult r = reader.Next(body, why);
        if (r == TMessageReader::TResult::End)
            break;
        if (r == TMessageReader::TResult::Message)
            server.Handle(std::move(body));
        else
            server.Unreadable(why);
        // Handle may have taken the old text, so the next read starts from a known, empty string.
        body = std::string();
        // One message at a time: the checks a message starts end before the next.
        server.WaitIdle();
    }
    return 0;
}
