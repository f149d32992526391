// Another program in the middle of a rewrite in a folder: a child process that holds the
// folder's rewrite lock until it is killed (SIGKILL), as a writer stalled in fsync would; and a
// spy on this thread's lock waits.
#pragma once

#include "platform/FileLock.h"
#include "tests/support/KilledWriter.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace TestFiles {

// Another program's rewrite in Folder, under way: its WaitUntilWriting says once it holds the
// folder's lock, which goes when it is killed.
inline TKilledWriter RewriteUnderWay(const std::filesystem::path& folder)
{
    return TKilledWriter([folder](auto&& stop) {
        const Platform::TFileLock lock(folder, Platform::TFileLock::TTarget::Folder,
                                       Platform::TFileLock::RewritePatience);
        if (lock.Held())
            stop();
    });
}

// Sees the calling thread's lock waits while it lives: OnWait answers each Waiting call (false
// gives up, as the interface thread does after a few seconds), OnEnded hears the end of a
// wait; Calls and Ended count them.
class TLockWaitSpy : public Platform::TLockWaitObserver {
public:
    explicit TLockWaitSpy(std::function<bool(std::chrono::milliseconds)> onWait, std::function<void()> onEnded = {})
        : onWait_(std::move(onWait)),
          onEnded_(std::move(onEnded)),
          previous_(Platform::SetLockWaitObserver(this))
    {
    }
    ~TLockWaitSpy() override { Platform::SetLockWaitObserver(previous_); }
    TLockWaitSpy(const TLockWaitSpy&) = delete;
    TLockWaitSpy& operator=(const TLockWaitSpy&) = delete;

    bool Waiting(std::chrono::milliseconds waited) override
    {
        ++Calls;
        return onWait_(waited);
    }
    void WaitEnded() override
    {
        ++Ended;
        if (onEnded_)
            onEnded_();
    }

    int Calls = 0;
    int Ended = 0;

private:
    std::function<bool(std::chrono::milliseconds)> onWait_;
    std::function<void()> onEnded_;
    Platform::TLockWaitObserver* previous_;
};

}  // namespace TestFiles
