/*
 * Runs story checks one at a time on a single thread, taking the waiting story whose time comes
 * first. Schedule and Forget change the waiting map under FMutex, and they stop a running check
 * through FCancel, which the analysis is given by address.
 */
#include "lsp/CheckWorker.h"

#include "platform/PictureDecoder.h"

#include <algorithm>

TCheckWorker::TCheckWorker(TTake take, TDone done)
    : FTake(std::move(take)), FDone(std::move(done)) {
    // The checks draw pictures on the worker's thread, which ends before the
    // program does: the decoders are loaded on the thread that makes it.
    PreparePictureDecoders();
    // Started last, since Run uses the mutex, the conditions and both callbacks at once.
    FThread = std::thread([this] { Run(); });
}

TCheckWorker::~TCheckWorker() {
    {
        const std::lock_guard lock(FMutex);
        FStop = true;
        FCancel = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TCheckWorker::Schedule(const std::string& uri, std::chrono::milliseconds pause) {
    {
        const std::lock_guard lock(FMutex);
        // A new call restarts the pause: scheduled at 0 ms and again at 200 ms with a pause of
        // 300, the story is due at 500.
        FWaiting[uri] = std::chrono::steady_clock::now() + pause;
        if (FBusy && FRunning == uri)
            FCancel = true;
    }
    FWake.notify_all();
}

void TCheckWorker::Forget(const std::string& uri) {
    const std::lock_guard lock(FMutex);
    FWaiting.erase(uri);
    if (FBusy && FRunning == uri)
        FCancel = true;
}

void TCheckWorker::WaitIdle() {
    std::unique_lock lock(FMutex);
    FIdle.wait(lock, [this] { return FWaiting.empty() && !FBusy; });
}

void TCheckWorker::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        if (FStop)
            return;
        if (FWaiting.empty()) {
            FIdle.notify_all();
            FWake.wait(lock);
            continue;
        }
        const auto next =
            std::min_element(FWaiting.begin(), FWaiting.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        // After any wake the choice is made afresh, because Schedule may have added an earlier
        // story.
        if (next->second > std::chrono::steady_clock::now()) {
            FWake.wait_until(lock, next->second);
            continue;
        }
        FRunning = next->first;
        FWaiting.erase(next);
        // Set under the same lock as the erase, so WaitIdle can't find the map empty and the
        // worker idle in between.
        FBusy = true;
        FCancel = false;
        lock.unlock();
        // Neither the job's taking nor the check holds the worker's lock: the
        // server may schedule meanwhile.
        if (std::optional<TCheckJob> job = FTake(FRunning)) {
            auto analysis = std::make_shared<TStoryAnalysis>(
                std::move(job->Text), job->Path, job->FormatVersion, job->EditorVersion, &FCancel);
            if (!analysis->Cancelled())
                FDone(FRunning, std::move(analysis));
        }
        lock.lock();
        FBusy = false;
        FRunning.clear();
    }
}
