#pragma once
// The language server: JSON-RPC requests and notifications of the Language
// Server Protocol in, answers and diagnostics out. Stories are checked on a
// thread of their own; requests about a story wait only for the check of the
// version they were asked about, and every other message is answered at once.

#include "lsp/CheckWorker.h"
#include "lsp/EditorText.h"
#include "lsp/LspJson.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Where the server's messages go: standard output, or a test's list.
class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual void Send(std::string_view json) = 0;
};

struct TServerSettings {
    int FormatVersion = 4; // the reader whose rules the check applies
    // How long typing must rest before a changed story is checked again.
    std::chrono::milliseconds ChangePause{250};
};

class TLanguageServer {
public:
    TLanguageServer(TMessageSink& out, TServerSettings settings);
    ~TLanguageServer();
    TLanguageServer(const TLanguageServer&) = delete;
    TLanguageServer& operator=(const TLanguageServer&) = delete;

    // One message's JSON; the text is parsed in place and then released.
    void Handle(std::string body);
    // A message that could not be framed.
    void Unreadable(std::string_view why);
    bool Exited() const { return FExited; }
    // As the protocol says: 0 after a shutdown request, else 1.
    int ExitCode() const { return FShutDown ? 0 : 1; }
    // Until every check waiting or running has been published (tests).
    void WaitIdle();

    struct TOpenStory;
    struct TRequest;

private:
    using THandler = std::function<void(const TRequest&)>;
    void Dispatch(const TJson& message);
    void AddHandlers();
    void AddStoryHandlers();
    void AddFeatureHandlers();
    void AddActionHandlers();

    // Answers.
    void Reply(const TRequest& r, const std::function<void(TJsonWriter&)>& result);
    void ReplyNull(const TRequest& r);
    void ReplyError(const TJson* id, int code, std::string_view message);
    void Notify(std::string_view method, const std::function<void(TJsonWriter&)>& params);
    void Send(std::string_view key, const std::function<void(TJsonWriter&)>& head,
              const std::function<void(TJsonWriter&)>& body);

    // Open stories.
    TOpenStory* StoryOf(const TJson& params);
    // Runs `answer` with the story's check of its present version, at once or
    // when that check is done.
    void WithAnalysis(const TRequest& r,
                      const std::function<void(TOpenStory&, const class TStoryAnalysis&)>& answer);
    // The same with the story as the features read it and the editor's
    // places, and with the place the request names.
    void WithStory(const TRequest& r,
                   const std::function<void(const TStoryView&, const TPlaces&)>& answer);
    void AtPlace(const TRequest& r,
                 const std::function<void(const TStoryView&, std::size_t, const TPlaces&)>& answer);
    std::optional<TCheckJob> TakeJob(const std::string& uri);
    void Checked(const std::string& uri, std::shared_ptr<TStoryAnalysis> analysis);
    void Publish(const std::string& uri, TOpenStory& story);

    TMessageSink& FOut;
    TServerSettings FSettings;
    std::recursive_mutex FMutex;
    std::map<std::string, THandler> FRequests;
    std::map<std::string, THandler> FNotifications;
    std::map<std::string, std::unique_ptr<TOpenStory>> FStories;
    TPositionEncoding FEncoding = TPositionEncoding::Utf16;
    bool FInitialized = false;
    bool FShutDown = false;
    bool FExited = false;
    // Last: its thread stops before anything it calls is gone.
    std::unique_ptr<TCheckWorker> FWorker;
};

// Serves the protocol on standard input and output until "exit" or the end
// of the input; returns the exit code.
int RunLanguageServer(const TServerSettings& settings);
