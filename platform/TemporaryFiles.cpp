#include "platform/TemporaryFiles.h"

#include "platform/FileLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

namespace Platform {

namespace {

constexpr std::string_view kSuffix = ".lexora-tmp";
constexpr std::size_t kRandomLength = 8;
constexpr std::string_view kRandomLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
// Enough of the target's name to tell what the temporary is for, short enough for any name.
constexpr std::size_t kMaxNamePart = 64;
constexpr int kAttempts = 100;

[[noreturn]] void Fail(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

// Takes the lock on the new temporary at Fd; false when another program held it for the whole
// wait (the removal of stale temporaries only holds it a moment). A file system without locks
// gives none: such a temporary is never taken for a stale one either, since the removal cannot
// lock it.
bool Lock(int fd) noexcept
{
    return TFileLock::LockDescriptor(fd, TFileLock::RewritePatience).Status != TLockStatus::Busy;
}

// Whether the entry at Fd was removed (by the removal of stale temporaries of another program,
// between its creation and its lock).
bool Unlinked(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink == 0;
}

bool SameEntry(int folder, const std::string& name, int fd)
{
    struct stat byName {
    }, byFd{};
    return ::fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0
        && byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

std::vector<std::string> EntryNames(int folder)
{
    std::vector<std::string> names;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

void RemoveContents(int folder) noexcept
{
    try {
        for (const std::string& name : EntryNames(folder))
            RemoveTree(folder, name);
    } catch (...) {
        // Out of memory: what stays is removed at a later start.
    }
}

}  // namespace

std::string TemporaryName(std::string_view forName)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string name = ".";
    name += forName.substr(0, kMaxNamePart);
    name += '.';
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kRandomLetters[random() % kRandomLetters.size()];
    name += kSuffix;
    return name;
}

bool IsTemporaryName(std::string_view name)
{
    const std::size_t fixed = 1 + 1 + kRandomLength + kSuffix.size();
    if (name.size() < fixed || name.front() != '.' || !name.ends_with(kSuffix))
        return false;
    const std::string_view random = name.substr(name.size() - kSuffix.size() - kRandomLength, kRandomLength);
    if (name[name.size() - kSuffix.size() - kRandomLength - 1] != '.')
        return false;
    return random.find_first_not_of(kRandomLetters) == std::string_view::npos;
}

TTemporary CreateTemporaryFile(int folder, std::string_view forName, mode_t mode)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        TTemporary temporary{TFileDescriptor(), TemporaryName(forName)};
        temporary.Fd.Reset(
            ::openat(folder, temporary.Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!temporary.Fd.Valid()) {
            if (errno == EEXIST)
                continue;
            Fail(errno, "cannot create a temporary file");
        }
        if (Lock(temporary.Fd.Get()) && !Unlinked(temporary.Fd.Get()))
            return temporary;
    }
    Fail(EEXIST, "cannot create a temporary file");
}

TTemporary CreateTemporaryFileFor(const std::filesystem::path& target, mode_t mode)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid())
        Fail(errno, "cannot create a temporary file");
    TTemporary temporary = CreateTemporaryFile(dir.Get(), target.filename().string(), mode);
    temporary.Name = (folder / temporary.Name).string();
    return temporary;
}

TTemporary CreateTemporaryFolder(int folder, std::string_view forName, mode_t mode)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        TTemporary temporary{TFileDescriptor(), TemporaryName(forName)};
        if (::mkdirat(folder, temporary.Name.c_str(), mode) != 0) {
            if (errno == EEXIST)
                continue;
            Fail(errno, "cannot create a temporary folder");
        }
        temporary.Fd.Reset(::openat(folder, temporary.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!temporary.Fd.Valid()) {
            if (errno == ENOENT)
                continue;  // removed as stale before it was locked
            const int error = errno;
            ::unlinkat(folder, temporary.Name.c_str(), AT_REMOVEDIR);
            Fail(error, "cannot open a temporary folder");
        }
        if (Lock(temporary.Fd.Get()) && !Unlinked(temporary.Fd.Get())
            && SameEntry(folder, temporary.Name, temporary.Fd.Get()))
            return temporary;
    }
    Fail(EEXIST, "cannot create a temporary folder");
}

void RemoveTree(int folder, const std::string& name) noexcept
{
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        const TFileDescriptor inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.Valid())
            RemoveContents(inner.Get());
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    } else {
        ::unlinkat(folder, name.c_str(), 0);
    }
}

std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder) noexcept
{
    const TFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid())
        return 0;
    std::size_t removed = 0;
    try {
        for (const std::string& name : EntryNames(dir.Get())) {
            if (!IsTemporaryName(name))
                continue;
            // Non-blocking: a pipe of that name must not hold the start up.
            const TFileDescriptor entry(
                ::openat(dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat st {};
            if (!entry.Valid() || ::fstat(entry.Get(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
                continue;
            // Another account's, in a folder both may write: its writer may be at work where
            // this account's locks do not tell (another machine), and it is not ours to remove.
            if (st.st_uid != ::geteuid())
                continue;
            // Held: its writer is still at work.
            if (TFileLock::LockDescriptor(entry.Get(), std::chrono::milliseconds(0)).Status != TLockStatus::Acquired
                || !SameEntry(dir.Get(), name, entry.Get()))
                continue;
            // Removed under the lock, so a writer that locks it after finds it unlinked.
            RemoveTree(dir.Get(), name);
            ++removed;
        }
    } catch (...) {
        // Out of memory: the rest goes at a later start.
    }
    return removed;
}

}  // namespace Platform
