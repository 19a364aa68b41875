/*
 * Turns JSON-RPC messages into handler calls and writes the answers. Handle parses one body under
 * FMutex and gives it to Dispatch, which checks the envelope and the server's state before it
 * looks the method up, in FRequests when there is an id and in FNotifications when there is none.
 * The constructor registers handlers and then starts the check worker, whose results come back
 * through Checked. Replies, errors and notifications meet in Send, which builds the whole message
 * before it passes it to FOut.
 */
#include "lsp/LanguageServer.h"

#include "lsp/JsonRpc.h"
#include "lsp/LspServerParts.h"

#include <rapidjson/error/en.h>

// Written as JSON, a string id keeps its quotes, so 1 and "1" stay different texts.
std::string IdText(const TJson& id) {
    rapidjson::StringBuffer buffer;
    TJsonWriter w(buffer);
    id.Accept(w);
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {

// Turns down null and fractions such as 1.5 as well as objects and arrays.
bool ValidId(const TJson& id) {
    return id.IsString() || id.IsInt64() || id.IsUint64();
}

} // namespace

TLanguageServer::TLanguageServer(TMessageSink& out, TServerSettings settings)
    : FOut(out), FSettings(settings) {
    AddHandlers();
    AddStoryHandlers();
    AddFeatureHandlers();
    AddActionHandlers();
    // Created after the handlers are in place, since its callbacks use this object from the moment
    // the worker runs.
    FWorker = std::make_unique<TCheckWorker>(
        [this](const std::string& uri) { return TakeJob(uri); },
        [this](const std::string& uri, std::shared_ptr<TStoryAnalysis> analysis) {
            Checked(uri, std::move(analysis));
        });
}

TLanguageServer::~TLanguageServer() {
    FWorker.reset();
}

void TLanguageServer::WaitIdle() {
    FWorker->WaitIdle();
}

void TLanguageServer::Handle(std::string body) {
    // Held through parsing, handler and reply, so messages are handled one after another. The
    // mutex is recursive, so code called from here may lock it again.
    const std::lock_guard lock(FMutex);
    // The parser reads a multi-byte character whole before it judges it, so
    // a body that ends inside one would be read past its end: it ends in
    // enough zero bytes for the longest.
    body.append(MessagePadding, '\0');
    rapidjson::Document message;
    // In-situ parsing decodes strings within `body` and lets the message point into it, so `body`
    // must stay unchanged until the message is done with. The flag makes malformed UTF-8 a parse
    // error.
    message.ParseInsitu<rapidjson::kParseValidateEncodingFlag>(body.data());
    if (message.HasParseError()) {
        // No id can be read from such a message, so the error goes out with a null one.
        ReplyError(nullptr, rpc::ParseError,
                   std::string("the message is no JSON: ") +
                       rapidjson::GetParseError_En(message.GetParseError()) + " at byte " +
                       std::to_string(message.GetErrorOffset()));
        return;
    }
    Dispatch(message);
    // A story's text is in the message: gone before its check takes a copy.
    message.SetNull();
    // Swapping gives the memory back, where clear() may keep it. It has to follow SetNull, because
    // the message's strings lie in here.
    std::string().swap(body);
}

void TLanguageServer::Unreadable(std::string_view why) {
    const std::lock_guard lock(FMutex);
    ReplyError(nullptr, rpc::ParseError,
               std::string("the message cannot be read: ") + std::string(why));
}

void TLanguageServer::Dispatch(const TJson& message) {
    if (!message.IsObject())
        return ReplyError(nullptr, rpc::InvalidRequest, "a message is a JSON object");
    const TJson* id = Member(message, "id");
    if (id && !ValidId(*id))
        return ReplyError(nullptr, rpc::InvalidRequest, "an id is a number or a string");
    const TJson* method = Member(message, "method");
    if (!method) {
        if (id && (Member(message, "result") || Member(message, "error")))
            return; // an answer to a request of ours: none is awaited
        return ReplyError(id, rpc::InvalidRequest, "the message names no method");
    }
    // A missing "jsonrpc" compares unequal as well and is refused here.
    if (StringMember(message, "jsonrpc") != "2.0")
        return ReplyError(id, rpc::InvalidRequest, "the message is no JSON-RPC 2.0");
    if (!method->IsString())
        return ReplyError(id, rpc::InvalidRequest, "the method is no string");
    const std::string_view name(method->GetString(), method->GetStringLength());
    // Parameters by name, or by position: one object in an array.
    static const TJson None;
    const TJson* params = Member(message, "params");
    if (params && params->IsNull())
        params = nullptr; // some clients write out what they do not send
    if (params && !params->IsObject() && !params->IsArray())
        return ReplyError(id, rpc::InvalidRequest, "params are an object or an array");
    // [] becomes the empty value and [{...}] its first element; further elements are ignored.
    if (params && params->IsArray())
        params = params->Empty() ? &None : &(*params)[0];
    const TRequest r{id, name, params ? *params : None, message};
    if (!id) {
        // Comes before the state checks, so "exit" works before initialization and after shutdown
        // alike.
        if (name == "exit") {
            FExited = true;
            return;
        }
        const auto it = FNotifications.find(std::string(name));
        if (it != FNotifications.end() && FInitialized && !FShutDown)
            it->second(r);
        return; // unknown notifications, "$/" ones among them, are dropped
    }
    // Tested ahead of FInitialized, so even a new "initialize" is refused after shutdown.
    if (FShutDown)
        return ReplyError(id, rpc::InvalidRequest, "the server is shut down");
    if (!FInitialized && name != "initialize")
        return ReplyError(id, rpc::ServerNotInitialized, "the server is not initialized");
    const auto it = FRequests.find(std::string(name));
    if (it == FRequests.end())
        return ReplyError(id, rpc::MethodNotFound, "no such method: " + std::string(name));
    // A handler that throws costs one error reply, not the server. If it throws while writing its
    // result, nothing has gone out yet, because Send fills its buffer first.
    try {
        it->second(r);
    } catch (const std::exception& e) {
        ReplyError(id, rpc::InternalError, e.what());
    }
}

// One message out: the envelope, and what the caller writes after "key".
void TLanguageServer::Send(std::string_view key, const std::function<void(TJsonWriter&)>& head,
                           const std::function<void(TJsonWriter&)>& body) {
    rapidjson::StringBuffer buffer;
    TJsonWriter w(buffer);
    w.StartObject();
    w.Key("jsonrpc");
    w.String("2.0");
    // `head` writes the "id" or "method" pair, `key` is "result", "error" or "params", and `body`
    // must write exactly one value for it.
    head(w);
    WriteString(w, key);
    body(w);
    w.EndObject();
    FOut.Send(std::string_view(buffer.GetString(), buffer.GetSize()));
}

void TLanguageServer::Reply(const TRequest& r, const std::function<void(TJsonWriter&)>& result) {
    // Needs a request with an id: r.Id is dereferenced unchecked. Dispatch calls the FRequests
    // handlers only when there is one.
    const auto writeId = [&](TJsonWriter& w) {
        w.Key("id");
        r.Id->Accept(w);
    };
    Send("result", writeId, result);
}

void TLanguageServer::ReplyNull(const TRequest& r) {
    Reply(r, [](TJsonWriter& w) { w.Null(); });
}

void TLanguageServer::ReplyError(const TJson* id, int code, std::string_view message) {
    const auto writeId = [&](TJsonWriter& w) {
        w.Key("id");
        if (id)
            id->Accept(w);
        else
            w.Null();
    };
    Send("error", writeId, [&](TJsonWriter& w) {
        w.StartObject();
        w.Key("code");
        w.Int(code);
        w.Key("message");
        WriteString(w, message);
        w.EndObject();
    });
}

void TLanguageServer::Notify(std::string_view method,
                             const std::function<void(TJsonWriter&)>& params) {
    const auto writeMethod = [&](TJsonWriter& w) {
        w.Key("method");
        WriteString(w, method);
    };
    Send("params", writeMethod, params);
}
