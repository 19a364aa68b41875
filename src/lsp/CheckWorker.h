#pragma once
// The thread that checks stories while the server goes on answering. Each
// story has at most one check waiting; a newer version replaces the waiting
// one and abandons the one running.

#include "lsp/StoryAnalysis.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// What one check needs, taken from the open story when the check starts.
struct TCheckJob {
    // The editor's text with the blank after it, shared with the open story.
    std::shared_ptr<const std::string> Text;
    std::string Path;
    int FormatVersion = 4;
    long long EditorVersion = 0;
};

class TCheckWorker {
public:
    // `take` gives the job of a story at the moment its check starts (none:
    // the story was closed); `done` receives each finished check. Both run on
    // the worker's thread.
    using TTake = std::function<std::optional<TCheckJob>(const std::string& uri)>;
    using TDone = std::function<void(const std::string& uri, std::shared_ptr<TStoryAnalysis>)>;

    TCheckWorker(TTake take, TDone done);
    ~TCheckWorker();
    TCheckWorker(const TCheckWorker&) = delete;
    TCheckWorker& operator=(const TCheckWorker&) = delete;

    // Checks the story after `pause`; a check of it that is running is abandoned.
    void Schedule(const std::string& uri, std::chrono::milliseconds pause);
    // Forgets the story's waiting check and abandons its running one.
    void Forget(const std::string& uri);
    // Until nothing waits and nothing runs (tests).
    void WaitIdle();

private:
    void Run();

    TTake FTake;
    TDone FDone;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::map<std::string, std::chrono::steady_clock::time_point> FWaiting;
    std::string FRunning;
    bool FBusy = false;
    std::atomic<bool> FCancel{false};
    bool FStop = false;
    std::thread FThread;
};
