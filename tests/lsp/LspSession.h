#pragma once
// A language server in a test: messages in as JSON text, everything it sends
// kept in order.

#include "lsp/LanguageServer.h"
#include "platform/Codepage.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <mutex>
#include <string>
#include <vector>

class TRecordingSink final : public TMessageSink {
public:
    void Send(std::string_view json) override {
        const std::lock_guard lock(FMutex);
        FSent.emplace_back(json);
    }
    std::vector<std::string> Sent() {
        const std::lock_guard lock(FMutex);
        return FSent;
    }

private:
    std::mutex FMutex;
    std::vector<std::string> FSent;
};

// A JSON string literal of story text (Windows-1252), as an editor sends it.
inline std::string JsonText(std::string_view ansi) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const std::string utf8 = AnsiToUtf8(ansi);
    w.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
    return buffer.GetString();
}

class TLspSession {
public:
    explicit TLspSession(TServerSettings settings = {4, std::chrono::milliseconds(0)})
        : FServer(FSink, settings) {}

    void Send(const std::string& json) { FServer.Handle(json); }
    TLanguageServer& Server() { return FServer; }

    // Starts the server as an editor does; `capabilities` is the client's.
    void Initialize(const std::string& capabilities = "{}") {
        Request(0, "initialize",
                R"({"processId":null,"rootUri":null,"capabilities":)" + capabilities + "}");
        Send(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    }
    void Open(const std::string& uri, std::string_view ansi, int version = 1) {
        Send(
            R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
            uri + R"(","languageId":"qkn","version":)" + std::to_string(version) + R"(,"text":)" +
            JsonText(ansi) + "}}}");
        FServer.WaitIdle();
    }
    // A request; its answer once every check is done.
    rapidjson::Document Request(int id, const std::string& method, const std::string& params) {
        Send(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method +
             R"(","params":)" + params + "}");
        FServer.WaitIdle();
        return Answer(id);
    }
    // The last answer to the request of that id (null when there is none).
    rapidjson::Document Answer(int id) {
        rapidjson::Document found;
        for (const std::string& m : FSink.Sent()) {
            rapidjson::Document d;
            d.Parse(m.c_str());
            if (d.IsObject() && d.HasMember("id") && d["id"].IsInt() && d["id"].GetInt() == id)
                found.Swap(d);
        }
        return found;
    }
    // The last diagnostics published for a story.
    rapidjson::Document Diagnostics(const std::string& uri) {
        FServer.WaitIdle();
        rapidjson::Document found;
        for (const std::string& m : FSink.Sent()) {
            rapidjson::Document d;
            d.Parse(m.c_str());
            if (d.IsObject() && d.HasMember("method") &&
                std::string(d["method"].GetString()) == "textDocument/publishDiagnostics" &&
                std::string(d["params"]["uri"].GetString()) == uri)
                found.Swap(d);
        }
        return found;
    }
    std::vector<std::string> Sent() { return FSink.Sent(); }

private:
    TRecordingSink FSink;
    TLanguageServer FServer;
};
