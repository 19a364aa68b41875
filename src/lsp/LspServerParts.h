#pragma once
// What the server's parts share: an open story, a request as the handlers
// see it, and the protocol's error codes.

#include "lsp/LanguageServer.h"
#include "lsp/StoryAnalysis.h"

#include <memory>
#include <string>
#include <vector>

// JSON-RPC and protocol error codes.
namespace rpc {
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestCancelled = -32800;
constexpr int RequestFailed = -32803;
} // namespace rpc

struct TLanguageServer::TRequest {
    const TJson* Id; // null: a notification
    std::string_view Method;
    const TJson& Params; // an object (by name), or null
    const TJson& Message;
};

struct TLanguageServer::TOpenStory {
    std::string Path; // UTF-8, where the story's named files are looked for
    long long Version = 0;
    TEditorText Text;
    std::shared_ptr<const TStoryAnalysis> Analysis; // the latest check; maybe of an older version
    std::vector<std::string> Waiting; // requests (as JSON) for the check of this version

    bool Ready() const { return Analysis && Analysis->EditorVersion() == Version; }
    const TEditorLines& Lines() {
        if (!FLines)
            FLines = std::make_unique<TEditorLines>(Text.Bytes());
        return *FLines;
    }
    TPlaces Places(TPositionEncoding encoding) {
        return TPlaces(Text.Bytes(), Lines(), Text.Unmappable(), encoding);
    }
    void Replace(TTextSpan span, std::string_view utf8) {
        FLines.reset();
        Text.Replace(span, utf8);
    }

private:
    std::unique_ptr<TEditorLines> FLines; // of Text, built when asked
};

// The id's JSON, to compare ids of either kind.
std::string IdText(const TJson& id);
// The URI of params.textDocument, or empty.
std::string UriIn(const TJson& params);
