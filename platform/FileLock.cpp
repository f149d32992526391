#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

struct TFileLock::THeld {
    TFileDescriptor Fd;  // closing it drops the lock
    dev_t Device = 0;
    ino_t Inode = 0;
};

namespace {

using std::chrono::milliseconds;

// Short enough that a lock given up is taken a moment later, long enough not to spin.
constexpr milliseconds kPollInterval{5};

thread_local TLockWaitObserver* gObserver = nullptr;

bool NoLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL;
}

int OpenTarget(const std::filesystem::path& path, TFileLock::TTarget target)
{
    if (target == TFileLock::TTarget::Folder)
        return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Tells the observer that the wait ended, also when Waiting threw.
struct TWaitReport {
    TLockWaitObserver* Observer = nullptr;
    bool Told = false;
    ~TWaitReport()
    {
        if (Told)
            Observer->WaitEnded();
    }
    bool Waiting(milliseconds waited)
    {
        if (Observer == nullptr)
            return true;
        Told = true;
        return Observer->Waiting(waited);
    }
};

}  // namespace

TLockWaitObserver* SetLockWaitObserver(TLockWaitObserver* observer) noexcept
{
    return std::exchange(gObserver, observer);
}

EFileBusy::EFileBusy(const std::filesystem::path& file)
    : std::runtime_error("\"" + file.string() + "\" is being changed by another program"),
      file_(file)
{
}

TLockResult TFileLock::LockDescriptor(int fd, milliseconds patience)
{
    const auto start = std::chrono::steady_clock::now();
    TWaitReport report{gObserver};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return {TLockStatus::Acquired, 0};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return {NoLocksHere(error) ? TLockStatus::Unsupported : TLockStatus::Failed, error};
        const auto waited = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited >= patience || !report.Waiting(waited))
            return {TLockStatus::Busy, EWOULDBLOCK};
        std::this_thread::sleep_for(std::min(kPollInterval, patience - waited));
    }
}

TFileLock::TFileLock(const std::filesystem::path& path, TTarget target, milliseconds patience)
{
    TFileDescriptor fd(OpenTarget(path, target));
    if (!fd.Valid()) {
        result_ = {TLockStatus::Failed, errno};
        return;
    }
    result_ = LockDescriptor(fd.Get(), patience);
    if (result_.Status == TLockStatus::Acquired)
        held_ = std::make_shared<THeld>(THeld{std::move(fd)});
}

TFileLock TFileLock::ForRewrite(const std::filesystem::path& file)
{
    // The locks of this thread, so that a writer called by another under the same lock does
    // not wait for itself. Other threads open the folder anew, and flock keeps them apart.
    thread_local std::vector<std::weak_ptr<THeld>> ours;
    ours.erase(std::remove_if(ours.begin(), ours.end(), [](const auto& w) { return w.expired(); }), ours.end());

    TFileLock lock;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    TFileDescriptor fd(OpenTarget(folder, TTarget::Folder));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) {
        lock.result_ = {TLockStatus::Failed, errno};
        return lock;  // the rewrite itself will tell whether the folder can be used
    }
    for (const std::weak_ptr<THeld>& w : ours) {
        if (std::shared_ptr<THeld> held = w.lock(); held && held->Device == st.st_dev && held->Inode == st.st_ino) {
            lock.result_ = {TLockStatus::Acquired, 0};
            lock.held_ = std::move(held);
            return lock;
        }
    }
    lock.result_ = LockDescriptor(fd.Get(), RewritePatience);
    if (lock.result_.Status == TLockStatus::Busy)
        throw EFileBusy(file);
    if (lock.result_.Status == TLockStatus::Acquired) {
        lock.held_ = std::make_shared<THeld>(THeld{std::move(fd), st.st_dev, st.st_ino});
        ours.push_back(lock.held_);
    }
    return lock;  // without locks here (a network file system): as without a lock
}

void TFileLock::Release()
{
    held_.reset();
}

}  // namespace Platform
