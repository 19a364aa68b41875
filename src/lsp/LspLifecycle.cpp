// The server's start and end, and what it tells the editor it can do.
#include "lsp/LanguageServer.h"
#include "lsp/LspServerParts.h"
#include "lsp/SemanticLegend.h"

namespace {

// Compares whole strings, case included. Elements that are no strings are passed over, and a null
// or non-array list offers nothing, so callers can hand on the result of Member unchecked.
bool Offers(const TJson* list, std::string_view encoding) {
    if (!list || !list->IsArray())
        return false;
    for (const TJson& e : list->GetArray())
        if (e.IsString() && std::string_view(e.GetString(), e.GetStringLength()) == encoding)
            return true;
    return false;
}

void WriteStrings(TJsonWriter& w, std::initializer_list<const char*> strings) {
    w.StartArray();
    for (const char* s : strings)
        w.String(s);
    w.EndArray();
}

// The editor sends requests on the strength of what is written here, so a provider named here
// needs its handler, and the sync kind must fit what the textDocument/didChange handler accepts.
void WriteCapabilities(TJsonWriter& w) {
    w.StartObject();
    w.Key("textDocumentSync");
    w.StartObject();
    w.Key("openClose");
    w.Bool(true);
    w.Key("change");
    w.Int(2); // incremental
    w.Key("save");
    w.StartObject();
    // Saves arrive without the text; the didSave handler only schedules another check of the text
    // already held.
    w.Key("includeText");
    w.Bool(false);
    w.EndObject();
    w.EndObject();
    for (const char* provider :
         {"definitionProvider", "referencesProvider", "documentSymbolProvider",
          "workspaceSymbolProvider", "hoverProvider", "foldingRangeProvider"}) {
        w.Key(provider);
        w.Bool(true);
    }
    w.Key("completionProvider");
    w.StartObject();
    w.Key("triggerCharacters");
    // "=" of "?=", the section sign, "%" of "%%" and "#" before a key.
    WriteStrings(w, {"=", "\xC2\xA7", "%", "#"});
    w.EndObject();
    w.Key("renameProvider");
    w.StartObject();
    w.Key("prepareProvider");
    w.Bool(true);
    w.EndObject();
    w.Key("documentLinkProvider");
    w.StartObject();
    w.Key("resolveProvider");
    w.Bool(false);
    w.EndObject();
    w.Key("codeActionProvider");
    w.StartObject();
    w.Key("codeActionKinds");
    WriteStrings(w, {"quickfix"});
    w.EndObject();
    w.Key("semanticTokensProvider");
    WriteSemanticTokensOptions(w);
    w.EndObject();
}

} // namespace

void TLanguageServer::AddHandlers() {
    FRequests["initialize"] = [this](const TRequest& r) {
        // A second initialize must not get further: it could change FEncoding after positions had
        // been exchanged in the first one.
        if (FInitialized)
            return ReplyError(r.Id, rpc::InvalidRequest, "the server is initialized already");
        FInitialized = true;
        const TJson* capabilities = Member(r.Params, "capabilities");
        const TJson* general = capabilities ? Member(*capabilities, "general") : nullptr;
        // The protocol's own offer, or the older one some clients still make.
        const bool utf8 =
            Offers(general ? Member(*general, "positionEncodings") : nullptr, "utf-8");
        const bool olderUtf8 =
            !utf8 &&
            Offers(capabilities ? Member(*capabilities, "offsetEncoding") : nullptr, "utf-8");
        // An editor that offers "utf-8" only in offsetEncoding is answered under that same key.
        // With "utf-8" in neither list the answer is "positionEncoding": "utf-16", the protocol's
        // default.
        FEncoding = utf8 || olderUtf8 ? TPositionEncoding::Utf8 : TPositionEncoding::Utf16;
        // A version outside 1 to 4, such as 5, or one of another kind, such as the string "3",
        // leaves FSettings as it was and raises no error.
        if (const TJson* options = Member(r.Params, "initializationOptions"))
            if (const std::optional<long long> v = IntMember(*options, "formatVersion");
                v && *v >= 1 && *v <= 4)
                FSettings.FormatVersion = static_cast<int>(*v);
        Reply(r, [&](TJsonWriter& w) {
            w.StartObject();
            w.Key("capabilities");
            WriteCapabilities(w);
            w.Key(olderUtf8 ? "offsetEncoding" : "positionEncoding");
            w.String(FEncoding == TPositionEncoding::Utf8 ? "utf-8" : "utf-16");
            w.Key("serverInfo");
            w.StartObject();
            w.Key("name");
            w.String("qkn-viewer");
            w.Key("version");
            w.String(QKN_VERSION);
            w.EndObject();
            w.EndObject();
        });
    };
    FNotifications["initialized"] = [](const TRequest&) {};
    FRequests["shutdown"] = [this](const TRequest& r) {
        FShutDown = true;
        ReplyNull(r);
    };
    // A request the editor no longer needs: only waiting ones can be dropped.
    FNotifications["$/cancelRequest"] = [this](const TRequest& r) {
        const TJson* id = Member(r.Params, "id");
        if (!id)
            return;
        const std::string wanted = IdText(*id);
        // The notification names no story, so every open story's waiting requests are searched. An
        // id found nowhere is ignored, as cancelling a request that was already answered is
        // normal.
        for (auto& [uri, story] : FStories)
            for (auto it = story->Waiting.begin(); it != story->Waiting.end(); ++it) {
                rapidjson::Document waiting;
                // Parse works on a copy of the strings, so the stored request stays intact when
                // the ids differ, and other stays valid after the erase below.
                waiting.Parse(it->c_str());
                if (const TJson* other = Member(waiting, "id"); other && IdText(*other) == wanted) {
                    story->Waiting.erase(it);
                    // The protocol wants an answer even to a cancelled request. Returning here
                    // also leaves both loops, which the erase requires, since it invalidates the
                    // iterator.
                    return ReplyError(other, rpc::RequestCancelled, "the request was cancelled");
                }
            }
    };
}
