// All-or-nothing file rewrites: the new content goes to a temporary file in the target's
// folder, is flushed to disk with fsync and then renamed over the target, so a failure or a
// crash at any moment leaves either the old file or the complete new one. The temporary is
// one of platform/TemporaryFiles: a crash leaves it only until the program's next start.
// A new file gets 0666 less the umask, a rewrite the mode of the file it replaces, a private
// one 0600 (platform/FileModes).
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileModes.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Platform {

class ESafeFileError : public std::runtime_error {
public:
    // Where the rewrite failed. Write covers short writes (a full disk, a file-size limit).
    enum class TStage { Create, Write, Sync, Rename };

    ESafeFileError(TStage stage, int errorCode, const std::string& message);

    TStage Stage() const { return stage_; }
    int ErrorCode() const { return errorCode_; }  // errno of the failing call, 0 when none

private:
    TStage stage_;
    int errorCode_;
};

class TSafeFile {
public:
    // Creates a new, uniquely named temporary file beside Target.
    explicit TSafeFile(std::filesystem::path target, TFileAccess access = TFileAccess::Shared);
    // Removes the temporary file unless Commit succeeded.
    ~TSafeFile();

    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    // Appends bytes at the end of what was written so far.
    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written (a head patched after the body); may not extend the file.
    void WriteAt(std::uint64_t position, const void* data, std::size_t size);

    // Bytes written so far: the position where the next Write lands.
    std::uint64_t Size() const { return size_; }

    // Writes what is buffered and fsyncs the temporary file (a failure throws at the Write or
    // Sync stage, and the target stays as it was), renames it over the target, then fsyncs the
    // folder so that the rename survives a crash. That last fsync is best effort: the new file
    // is in place by then, and its failure is not reported.
    void Commit();
    // As Commit, but never replaces: when the target exists (also as a link) it fails at the
    // Rename stage with EEXIST and the target stays as it was.
    void CommitNew();
    // As Commit; the descriptor returned is open on the committed file and keeps the lock the
    // temporary had while it was written, so a target that is a temporary itself (a working
    // file) stays held by its writer.
    TFileDescriptor CommitHeld();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    bool Committed() const { return committed_; }
    const std::filesystem::path& TargetPath() const { return target_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }

private:
    void Flush();
    void Finish(bool replace);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    TFileDescriptor folder_;
    TFileDescriptor fd_;
    std::string buffer_;
    std::uint64_t size_ = 0;
    bool committed_ = false;
};

// Replaces Path by Bytes all or nothing.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// fsync of a folder, so a rename or a removal inside it survives a crash. Best effort.
void SyncFolder(const std::filesystem::path& folder) noexcept;

}  // namespace Platform
