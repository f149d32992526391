/*
 * Writes a file by way of a temporary in the same folder and renames it over the target only on
 * commit, so readers see either the old file or the whole new one. TSafeFile opens the folder once
 * and does every create, rename and unlink relative to that descriptor. Writes are buffered up to
 * a limit and flushed before positioned writes and before commit. Commit replaces the target,
 * CommitNew refuses to replace an existing one, and CommitHeld also returns a duplicate descriptor
 * of the written file; an object destroyed uncommitted removes its temporary. Failures throw
 * ESafeFileError tagged with the failing stage.
 */
#include "platform/SafeFile.h"

#include "platform/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform {

namespace {

// One MiB: buffered bytes past this are written out.
constexpr std::size_t kBufferLimit = 1u << 20;

std::string Describe(const char* what, const std::filesystem::path& path, int err)
{
    std::string text = std::string(what) + " \"" + path.string() + "\"";
    if (err != 0)
        text += ": " + std::string(std::strerror(err));
    return text;
}

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// -1 is never a valid pwrite offset, so it marks "append at the file offset".
constexpr off_t kAtFileOffset = -1;

// Writes all of Data at Position (at the file offset for kAtFileOffset).
void WriteAll(int fd, const char* data, std::size_t size, off_t position, const std::filesystem::path& path)
{
    while (size > 0) {
        // write advances the file offset but pwrite does not, so a WriteAt leaves the append point
        // of later writes at the end.
        const ssize_t n = position == kAtFileOffset ? ::write(fd, data, size) : ::pwrite(fd, data, size, position);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ESafeFileError(ESafeFileError::TStage::Write, errno, Describe("cannot write", path, errno));
        }
        // A write that returns zero without an error would loop forever, so it fails with error
        // code 0.
        if (n == 0)
            throw ESafeFileError(ESafeFileError::TStage::Write, 0, Describe("cannot write", path, 0));
        data += n;
        size -= static_cast<std::size_t>(n);
        if (position != kAtFileOffset)
            position += n;
    }
}

TFileDescriptor OpenFolder(const std::filesystem::path& folder, const std::filesystem::path& target)
{
    // Every later create, rename and unlink goes through this descriptor, so they all act on the
    // same folder even if its path changes meanwhile.
    TFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        throw ESafeFileError(ESafeFileError::TStage::Create, errno,
                             Describe("cannot create a temporary file for", target, errno));
    return fd;
}

}  // namespace

ESafeFileError::ESafeFileError(TStage stage, int errorCode, const std::string& message)
    : std::runtime_error(message),
      stage_(stage),
      errorCode_(errorCode)
{
}

TSafeFile::TSafeFile(std::filesystem::path target, TFileAccess access)
    : target_(std::move(target)),
      folder_(OpenFolder(FolderOf(target_), target_))
{
    // The mode of the file replaced: through a link, the file it names.
    struct stat old {};
    // Private access ignores the old mode; stat follows a link, so the mode comes from the file it
    // names.
    const bool replaces = access == TFileAccess::Shared && ::stat(target_.c_str(), &old) == 0;
    TTemporary temporary;
    try {
        // The temporary is named after the target and created with its mode from the start, so its
        // data is never more open than the old file's.
        temporary = CreateTemporaryFile(folder_.Get(), target_.filename().string(),
                                        NewFileMode(access, replaces ? &old : nullptr));
    } catch (const std::system_error& e) {
        throw ESafeFileError(ESafeFileError::TStage::Create, e.code().value(),
                             Describe("cannot create a temporary file for", target_, e.code().value()));
    }
    fd_ = std::move(temporary.Fd);
    temporary_ = FolderOf(target_) / temporary.Name;
    // A throwing constructor runs no destructor, so the temporary must be removed here before
    // rethrowing.
    if (!SettleFileMode(fd_.Get(), access, replaces ? &old : nullptr)) {
        const int error = errno;
        Discard();
        throw ESafeFileError(ESafeFileError::TStage::Create, error, Describe("cannot set the mode of", target_, error));
    }
}

TSafeFile::~TSafeFile()
{
    if (!committed_)
        Discard();
}

void TSafeFile::Write(const void* data, std::size_t size)
{
    if (!fd_.Valid())
        throw ESafeFileError(ESafeFileError::TStage::Write, EBADF, Describe("file is closed:", temporary_, 0));
    const char* bytes = static_cast<const char*>(data);
    // E.g. 900 KiB buffered plus 200 KiB: the buffer is flushed and the 200 KiB are buffered anew;
    // a chunk of 1 MiB or more goes straight to the file.
    if (buffer_.size() + size > kBufferLimit) {
        Flush();
        if (size >= kBufferLimit) {
            WriteAll(fd_.Get(), bytes, size, kAtFileOffset, temporary_);
            // size_ counts every byte written in order: the logical end that WriteAt checks
            // against.
            size_ += size;
            return;
        }
    }
    buffer_.append(bytes, size);
    size_ += size;
}

void TSafeFile::WriteAt(std::uint64_t position, const void* data, std::size_t size)
{
    if (!fd_.Valid())
        throw ESafeFileError(ESafeFileError::TStage::Write, EBADF, Describe("file is closed:", temporary_, 0));
    // Two tests so position plus size cannot overflow; with size_ 100, position 90 and size 20, 20
    // > 10 is rejected. Only bytes already written can be overwritten.
    if (position > size_ || size > size_ - position)
        throw ESafeFileError(ESafeFileError::TStage::Write, EINVAL, Describe("write beyond the end of", temporary_, 0));
    // Flushed first so that buffered bytes covering this range cannot later be written over it.
    Flush();
    WriteAll(fd_.Get(), static_cast<const char*>(data), size, static_cast<off_t>(position), temporary_);
}

void TSafeFile::Flush()
{
    if (buffer_.empty())
        return;
    std::string pending;
    pending.swap(buffer_);
    WriteAll(fd_.Get(), pending.data(), pending.size(), kAtFileOffset, temporary_);
}

void TSafeFile::Commit()
{
    Finish(true);
}

void TSafeFile::CommitNew()
{
    Finish(false);
}

TFileDescriptor TSafeFile::CommitHeld()
{
    // The duplicate is taken before Finish closes fd_; it shares the open file, so it keeps access
    // to the committed data. When fd_ is closed and uncommitted, Finish throws.
    TFileDescriptor held(fd_.Valid() ? ::dup(fd_.Get()) : -1);
    Finish(true);
    return held;
}

void TSafeFile::Finish(bool replace)
{
    // A second commit is a no-op.
    if (committed_)
        return;
    if (!fd_.Valid())
        throw ESafeFileError(ESafeFileError::TStage::Write, EBADF, Describe("file is closed:", temporary_, 0));
    Flush();
    // The data are on the disk before the name is: a crash after the rename finds the whole
    // new file, never a hole.
    if (::fsync(fd_.Get()) != 0)
        throw ESafeFileError(ESafeFileError::TStage::Sync, errno, Describe("cannot flush", temporary_, errno));
    // The lock stays on the duplicate until the temporary name is gone; the close itself may
    // report a write error (network file systems).
    const TFileDescriptor lock(::dup(fd_.Get()));
    if (const int error = fd_.Close(); error != 0)
        throw ESafeFileError(ESafeFileError::TStage::Sync, error, Describe("cannot close", temporary_, error));
    const std::string from = temporary_.filename().string();
    const std::string to = target_.filename().string();
    if (replace) {
        // renameat replaces an existing target in one step.
        if (::renameat(folder_.Get(), from.c_str(), folder_.Get(), to.c_str()) != 0)
            throw ESafeFileError(ESafeFileError::TStage::Rename, errno, Describe("cannot replace", target_, errno));
    } else if (::renameat2(folder_.Get(), from.c_str(), folder_.Get(), to.c_str(), RENAME_NOREPLACE) != 0) {
        // With RENAME_NOREPLACE an existing target fails with EEXIST, which is reported.
        int error = errno;
        // File systems that cannot rename that way: a hard link never replaces either.
        if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
            // linkat fails with EEXIST as well; after it succeeds the temporary name is removed so
            // only the target remains.
            error = ::linkat(folder_.Get(), from.c_str(), folder_.Get(), to.c_str(), 0) == 0 ? 0 : errno;
            if (error == 0)
                ::unlinkat(folder_.Get(), from.c_str(), 0);
        }
        if (error != 0)
            throw ESafeFileError(ESafeFileError::TStage::Rename, error, Describe("cannot create", target_, error));
    }
    // Set only after the rename, so the destructor never unlinks a name that became the target.
    committed_ = true;
    // Best effort, unchecked: the rename is made and cannot be taken back, so a failure here
    // is not reported.
    ::fsync(folder_.Get());
}

void TSafeFile::Discard()
{
    buffer_.clear();
    // A second call finds temporary_ cleared and unlinks nothing.
    if (!committed_ && !temporary_.empty() && folder_.Valid()) {
        // Removed while still locked, so no other program takes it for a stale one meanwhile.
        ::unlinkat(folder_.Get(), temporary_.filename().c_str(), 0);
        temporary_.clear();
    }
    // The descriptor closes after the unlink, which keeps the file held until its name is gone.
    fd_.Reset();
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    // Uses the constructor's default access; an exception before Commit leaves the target
    // untouched.
    TSafeFile file(path);
    file.Write(bytes);
    file.Commit();
}

void SyncFolder(const std::filesystem::path& folder) noexcept
{
    // Failures are ignored, as noexcept requires; the fsync makes renames in the folder durable.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace Platform
