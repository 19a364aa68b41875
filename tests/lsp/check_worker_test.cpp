/*
 * Drives TCheckWorker through its two callbacks, one that hands out a job for a story and one that
 * receives the finished analysis, and records what passes through them. Both tests schedule work
 * and call WaitIdle before they compare the records, because the comparisons read without the
 * mutex that guards the callbacks.
 */
#include "lsp/CheckWorker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

const std::string Story =
    "QKN V4,0\r\n<BODY>\r\n$$A\r\n\xA7SELECT x\r\n\xA7POS y ?= B #y\r\n\xA7&\r\n";

TEST(CheckWorker, AChangeDuringACheckAbandonsItAndChecksTheNewVersion) {
    std::mutex mutex;
    std::vector<long long> taken;
    std::vector<long long> done;
    // The first callback needs the worker that is still being built, so it goes through this
    // pointer. It is set before the first Schedule, so it is not null when a check starts.
    TCheckWorker* self = nullptr;
    TCheckWorker worker(
        [&](const std::string& uri) -> std::optional<TCheckJob> {
            const std::lock_guard lock(mutex);
            // The n-th take records n and passes it on as the job's version, so the two analyses
            // can be told apart in done.
            taken.push_back(static_cast<long long>(taken.size()) + 1);
            // The editor changes the story while its first check starts.
            if (taken.size() == 1)
                self->Schedule(uri, std::chrono::milliseconds(0));
            return TCheckJob{std::make_shared<const std::string>(Story + " "), "/s.qkn", 4,
                             taken.back()};
        },
        [&](const std::string&, std::shared_ptr<TStoryAnalysis> analysis) {
            const std::lock_guard lock(mutex);
            done.push_back(analysis->EditorVersion());
        });
    self = &worker;
    worker.Schedule("file:///s.qkn", std::chrono::milliseconds(0));
    worker.WaitIdle();
    EXPECT_EQ(taken, (std::vector<long long>{1, 2}));
    EXPECT_EQ(done, (std::vector<long long>{2}));
}

TEST(CheckWorker, TypingThatGoesOnPutsTheCheckOffAndAClosedStoryIsNotChecked) {
    std::mutex mutex;
    std::vector<std::string> taken;
    TCheckWorker worker(
        [&](const std::string& uri) -> std::optional<TCheckJob> {
            const std::lock_guard lock(mutex);
            taken.push_back(uri);
            return TCheckJob{std::make_shared<const std::string>(Story + " "), "/s.qkn", 4, 1};
        },
        [](const std::string&, std::shared_ptr<TStoryAnalysis>) {});
    // Twenty calls, each with a 50 ms delay, must end in one take.
    for (int i = 0; i < 20; ++i)
        worker.Schedule("file:///typed.qkn", std::chrono::milliseconds(50));
    worker.Schedule("file:///closed.qkn", std::chrono::milliseconds(50));
    worker.Forget("file:///closed.qkn");
    worker.WaitIdle();
    EXPECT_EQ(taken, (std::vector<std::string>{"file:///typed.qkn"}));
}

} // namespace
