// The one file lock of the program: an exclusive advisory lock (flock) on an open file or
// folder, taken with a bounded wait and a clear result. The kernel drops the lock of a process
// that dies, so a killed program never blocks another one for longer than the wait.
//
// Uses: the rewrite lock (the folder of a file that two programs may share, held from reading
// the file to renaming its rewrite into place), the lock of a temporary while its writer works
// on it, and the lock that lets only one program run per user.
#pragma once

#include "platform/FileDescriptor.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace Platform {

enum class TLockStatus {
    Acquired,     // held
    Busy,         // another open file held it for the whole wait
    Unsupported,  // the file system has no such locks
    Failed,       // the file could not be opened or locked: see Error
};

struct TLockResult {
    TLockStatus Status = TLockStatus::Failed;
    int Error = 0;  // errno of the failing call; EWOULDBLOCK when busy
};

// Told of the waits of one thread for a lock that another program holds, so that the
// interface thread can show that it waits and give up before the patience runs out.
class TLockWaitObserver {
public:
    virtual ~TLockWaitObserver() = default;
    // Between tries, with the time waited so far; false gives up (the lock is then Busy).
    virtual bool Waiting(std::chrono::milliseconds waited) = 0;
    // Once after Waiting was called, however the wait ended.
    virtual void WaitEnded() = 0;
};

// Sets the observer of the calling thread's waits (null: none); returns the one it replaces.
TLockWaitObserver* SetLockWaitObserver(TLockWaitObserver* observer) noexcept;

// A lock that waited in vain: another program is writing File.
class EFileBusy : public std::runtime_error {
public:
    explicit EFileBusy(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

class TFileLock {
public:
    // What Path names.
    enum class TTarget {
        Folder,
        PrivateFile,  // a file of the user's own, made (0600) when missing; a link is refused
    };

    // Longer than any rewrite of a user file takes; a program stopped while it holds the lock
    // must not hang another one.
    static constexpr std::chrono::milliseconds RewritePatience{10000};

    // Holds nothing.
    TFileLock() = default;
    // Opens Path and locks it, waiting at most Patience for another holder (0: one try).
    TFileLock(const std::filesystem::path& path, TTarget target, std::chrono::milliseconds patience);
    ~TFileLock() = default;
    TFileLock(TFileLock&&) noexcept = default;
    TFileLock& operator=(TFileLock&&) noexcept = default;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // The rewrite lock of File: its folder's lock, which outlives the rename of a rewrite.
    // A thread that holds it already shares it. Throws EFileBusy when another program holds
    // it past RewritePatience (or the thread's observer gave up); where the folder cannot be
    // opened or the file system has no locks, the rewrite goes on without one.
    static TFileLock ForRewrite(const std::filesystem::path& file);

    // Locks the open file behind Fd, which stays the caller's: the lock lasts until every
    // descriptor of that open file is closed.
    static TLockResult LockDescriptor(int fd, std::chrono::milliseconds patience);

    // How taking the lock went.
    const TLockResult& Result() const { return result_; }
    bool Held() const { return held_ != nullptr; }
    // Gives the lock up (on this thread's last sharer of a rewrite lock).
    void Release();

private:
    struct THeld;
    TLockResult result_;
    std::shared_ptr<THeld> held_;
};

}  // namespace Platform
