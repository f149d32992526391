/*
 * Extracts cabinets through libmspack with custom I/O callbacks: reads go through plain
 * descriptors, and writes go only to a temporary file this code has already created. Copy opens
 * the cabinet and the target folder, then passes each entry to TImpl::Extract. Extract cleans the
 * entry name, walks to its folder with descriptor-relative calls, creates a temporary file and
 * points TSystem::Output at it for one libmspack extract call. It then renames the file into
 * place. SysWrite enforces the remaining size budget and forwards progress, recording any failure
 * in TOutput for Extract to report.
 */
#include "platform/Cabinet.h"

#include "platform/FileDescriptor.h"
#include "platform/FileModes.h"
#include "platform/Locale.h"
#include "platform/MspackSystem.h"
#include "platform/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace Platform {

namespace {

// The name under which libmspack asks for the output file; the open callback answers it with
// the file prepared by the copy, so libmspack never opens a path of its own for writing.
constexpr const char* kOutputName = "\x01output";

TCabinetResult Failure(TCabinetError error, std::string message, int systemError = 0)
{
    return TCabinetResult{error, std::move(message), systemError};
}

std::string SystemText(int error)
{
    return std::strerror(error);
}

// A folder or file that cannot be created or written, with the system's error code.
TCabinetResult WriteFailure(const std::string& what, int error)
{
    return Failure(TCabinetError::Write, what + ": " + SystemText(error), error);
}

// The file being written by the current extract call.
struct TOutput {
    int Fd = -1;
    const TCabinetEntry* Entry = nullptr;
    const TCabinetNotify* Notify = nullptr;
    uint64_t Written = 0;
    uint64_t Room = 0;  // bytes the size limit still allows
    // Stays Ok unless a callback fails; Extract reports this cause ahead of libmspack's own error
    // code.
    TCabinetResult Failure;
};

struct TSystem {
    mspack_system Sys;  // first: libmspack hands this address back to the callbacks
    // Non-null only during one extract call, so a write open at any other time is refused.
    TOutput* Output = nullptr;
};

struct TFile {
    int Fd = -1;
    TOutput* Output = nullptr;  // set for the output file, whose descriptor the copy owns
};

mspack_file* SysOpen(mspack_system* self, const char* name, int mode)
{
    TSystem* system = reinterpret_cast<TSystem*>(self);
    if (mode == MSPACK_SYS_OPEN_WRITE) {
        // Writes are accepted only for the fixed output name and only while an extract call runs;
        // any mode other than read or write is refused below.
        if (std::strcmp(name, kOutputName) != 0 || system->Output == nullptr)
            return nullptr;
        // A failed allocation returns null, which libmspack treats as a failed open.
        return reinterpret_cast<mspack_file*>(new (std::nothrow) TFile{system->Output->Fd, system->Output});
    }
    if (mode != MSPACK_SYS_OPEN_READ)
        return nullptr;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    TFile* file = new (std::nothrow) TFile{fd, nullptr};
    if (file == nullptr)
        ::close(fd);
    return reinterpret_cast<mspack_file*>(file);
}

void SysClose(mspack_file* handle)
{
    TFile* file = reinterpret_cast<TFile*>(handle);
    if (file == nullptr)
        return;
    // The output descriptor belongs to Extract's temporary file and stays open after libmspack
    // closes its handle.
    if (file->Output == nullptr)
        ::close(file->Fd);
    delete file;
}

int SysRead(mspack_file* handle, void* buffer, int bytes)
{
    TFile* file = reinterpret_cast<TFile*>(handle);
    if (bytes < 0)
        return -1;
    int total = 0;
    // Loops until the request is filled or the file ends, retrying after signals; a short total
    // tells libmspack that the cabinet ended early.
    while (total < bytes) {
        const ssize_t n = ::read(file->Fd, static_cast<char*>(buffer) + total, static_cast<size_t>(bytes - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        total += static_cast<int>(n);
    }
    return total;
}

int SysWrite(mspack_file* handle, void* buffer, int bytes)
{
    TFile* file = reinterpret_cast<TFile*>(handle);
    TOutput* out = file->Output;
    if (out == nullptr || bytes < 0)
        return -1;
    const uint64_t count = static_cast<uint64_t>(bytes);
    // The whole block is checked before any byte is written: with 100 bytes of room left, a
    // 4096-byte block fails with SizeLimit and writes nothing.
    if (count > out->Room) {
        out->Failure = Failure(TCabinetError::SizeLimit,
                               "Extraction stopped at the size limit while writing \"" + out->Entry->Path + "\"");
        return -1;
    }
    const char* data = static_cast<const char*>(buffer);
    int done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(out->Fd, data + done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns zero bytes is treated as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            out->Failure = WriteFailure("Cannot write \"" + out->Entry->Path + "\"", error);
            return -1;
        }
        done += static_cast<int>(n);
    }
    out->Room -= count;
    out->Written += count;
    // A throwing progress handler stops the extraction: the -1 makes libmspack fail the entry, and
    // Extract reports the recorded Aborted failure instead of libmspack's write error.
    if (out->Notify->Progress) {
        try {
            out->Notify->Progress(*out->Entry, out->Written);
        } catch (...) {
            out->Failure = Failure(TCabinetError::Aborted, "Extraction aborted at \"" + out->Entry->Path + "\"");
            return -1;
        }
    }
    return bytes;
}

int SysSeek(mspack_file* handle, off_t offset, int mode)
{
    // Any mode other than start or current is taken as end.
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(reinterpret_cast<TFile*>(handle)->Fd, offset, whence) < 0 ? -1 : 0;
}

off_t SysTell(mspack_file* handle)
{
    return ::lseek(reinterpret_cast<TFile*>(handle)->Fd, 0, SEEK_CUR);
}

// The text of a libmspack failure for the cabinet or one of its entries.
TCabinetResult MspackFailure(int code, const std::string& what)
{
    // Read and seek errors both mean a cabinet that is cut short or unreadable; unlisted codes
    // count as damage.
    switch (code) {
    case MSPACK_ERR_OPEN:
        return Failure(TCabinetError::Open, "Cannot open " + what);
    case MSPACK_ERR_SIGNATURE:
        return Failure(TCabinetError::NotCabinet, what + " is not a cabinet");
    case MSPACK_ERR_CHECKSUM:
        return Failure(TCabinetError::Damaged, "Checksum error in " + what);
    case MSPACK_ERR_READ:
    case MSPACK_ERR_SEEK:
        return Failure(TCabinetError::Damaged, "Cannot read " + what + ": the cabinet is cut short or unreadable");
    case MSPACK_ERR_NOMEMORY:
        return Failure(TCabinetError::NoMemory, "Out of memory while reading " + what);
    case MSPACK_ERR_WRITE:
        return Failure(TCabinetError::Write, "Cannot write " + what);
    default:
        return Failure(TCabinetError::Damaged, "The cabinet is damaged at " + what);
    }
}

// Cabinet names are UTF-8 when flagged so, else 8-bit text in the system code page.
std::string EntryName(const mscabd_file& file)
{
    std::string name = file.filename != nullptr ? file.filename : "";
    // Names flagged as UTF-8 and pure ASCII names pass unchanged; other names are converted from
    // the system code page, falling back to the raw bytes if the conversion throws.
    if ((file.attribs & MSCAB_ATTRIB_UTF_NAME) != 0)
        return name;
    bool ascii = true;
    for (unsigned char c : name)
        ascii = ascii && c < 0x80;
    if (ascii)
        return name;
    try {
        return WideToUtf8(AnsiToWide(name));
    } catch (const std::exception&) {
        return name;
    }
}

void SetFileTime(int fd, const TCabinetEntry& entry)
{
    // Only month and day are range-checked; mktime normalizes the other fields, so a minute of 60
    // rolls into the next hour.
    if (entry.Month < 1 || entry.Month > 12 || entry.Day < 1 || entry.Day > 31)
        return;
    std::tm tm{};
    tm.tm_year = entry.Year - 1900;
    tm.tm_mon = entry.Month - 1;
    tm.tm_mday = entry.Day;
    tm.tm_hour = entry.Hour;
    tm.tm_min = entry.Minute;
    tm.tm_sec = entry.Second;
    tm.tm_isdst = -1;  // the cabinet holds local time
    const std::time_t time = std::mktime(&tm);
    if (time == static_cast<std::time_t>(-1))
        return;
    // UTIME_OMIT leaves the access time alone; only the modification time is set, and a failure to
    // set it is ignored.
    const timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
    ::futimens(fd, times);
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Every separator ends a part, including empty ones: "a//b" gives "a", "" and "b", "a/" ends
    // with an empty part, and "" gives one empty part.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<std::string> CabinetTargetPath(std::string_view name)
{
    // "C:\sub\a.txt" becomes "sub/a.txt" and "./a" becomes "a"; "sub\..\a" is refused, and "/" or
    // "." leaves no path and is refused.
    std::string text(name);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    const bool driveLetter = text.size() >= 2 && text[1] == ':'
        && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    if (driveLetter)
        text.erase(0, 2);
    std::string path;
    for (const std::string& part : SplitPath(text)) {
        if (part.empty() || part == ".")
            continue;
        // Any ".." is refused, even where the result would stay inside the folder, as in "a/../b".
        if (part == "..")
            return std::nullopt;
        if (!path.empty())
            path += '/';
        path += part;
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

// TImpl lives on the heap, so the address of System that libmspack keeps stays valid while the
// owning unique_ptr is moved.
struct TCabinetDecompressor::TImpl {
    TSystem System;
    mscab_decompressor* Decompressor = nullptr;

    ~TImpl()
    {
        if (Decompressor != nullptr)
            mspack_destroy_cab_decompressor(Decompressor);
    }

    TCabinetResult Extract(mscabd_file& file, const struct stat& cabinet, int root, const std::string& rootName,
                           const TCabinetNotify& notify, uint64_t& room);
};

std::unique_ptr<TCabinetDecompressor> TCabinetDecompressor::Create()
{
    int selftest = MSPACK_ERR_OK;
    // A failed libmspack self-test gives no decompressor.
    MSPACK_SYS_SELFTEST(selftest);
    if (selftest != MSPACK_ERR_OK)
        return nullptr;
    auto impl = std::make_unique<TImpl>();
    impl->System.Sys = Mspack::MakeSystem(SysOpen, SysClose, SysRead, SysWrite, SysSeek, SysTell);
    impl->Decompressor = mspack_create_cab_decompressor(&impl->System.Sys);
    if (impl->Decompressor == nullptr)
        return nullptr;
    return std::unique_ptr<TCabinetDecompressor>(new TCabinetDecompressor(std::move(impl)));
}

TCabinetDecompressor::TCabinetDecompressor(std::unique_ptr<TImpl> impl)
    : impl_(std::move(impl))
{
}

TCabinetDecompressor::~TCabinetDecompressor() = default;

bool TCabinetDecompressor::IsCabinet(const std::string& path)
{
    mscab_decompressor* d = impl_->Decompressor;
    // The open goes through SysOpen's read path, and a cabinet that opens is closed again at once.
    mscabd_cabinet* cabinet = d->open(d, path.c_str());
    if (cabinet == nullptr)
        return false;
    d->close(d, cabinet);
    return true;
}

TCabinetResult TCabinetDecompressor::Copy(const std::string& cabinet, const std::string& targetFolder,
                                          const TCabinetNotify& notify)
{
    // This descriptor is used only for the fstat, whose device and inode let Extract refuse an
    // entry that would replace the cabinet; libmspack opens the cabinet again by path.
    const TFileDescriptor source(::open(cabinet.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat cabinetStat {};
    if (source.Get() < 0 || ::fstat(source.Get(), &cabinetStat) != 0)
        return Failure(TCabinetError::Open, "Cannot open the cabinet \"" + cabinet + "\": " + SystemText(errno));
    const std::string folder = targetFolder.empty() ? "." : targetFolder;
    // Every folder and file below is created relative to this descriptor; an empty target means
    // the current folder.
    const TFileDescriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0)
        return Failure(TCabinetError::Open, "Cannot open the folder \"" + folder + "\": " + SystemText(errno));

    mscab_decompressor* d = impl_->Decompressor;
    mscabd_cabinet* opened = d->open(d, cabinet.c_str());
    if (opened == nullptr)
        return MspackFailure(d->last_error(d), "\"" + cabinet + "\"");
    struct TClose {
        mscab_decompressor* D;
        mscabd_cabinet* C;
        ~TClose() { D->close(D, C); }
    } closeCabinet{d, opened};

    // One budget covers the whole cabinet, and Extract subtracts each finished entry's size from
    // it.
    uint64_t room = notify.SizeLimit;
    for (mscabd_file* file = opened->files; file != nullptr; file = file->next) {
        TCabinetResult result = impl_->Extract(*file, cabinetStat, root.Get(), folder, notify, room);
        if (!result.Ok())
            return result;
    }
    return {};
}

TCabinetResult TCabinetDecompressor::TImpl::Extract(mscabd_file& file, const struct stat& cabinet, int root,
                                                    const std::string& rootName, const TCabinetNotify& notify,
                                                    uint64_t& room)
{
    TCabinetEntry entry;
    entry.Name = EntryName(file);
    entry.Size = file.length;
    entry.Year = file.date_y;
    entry.Month = file.date_m;
    entry.Day = file.date_d;
    entry.Hour = file.time_h;
    entry.Minute = file.time_m;
    entry.Second = file.time_s;
    entry.Attributes = file.attribs;
    const std::optional<std::string> path = CabinetTargetPath(entry.Name);
    if (!path)
        return Failure(TCabinetError::UnsafeName,
                       "Refused the entry \"" + entry.Name
                           + "\": it names no file inside "
                             "the target folder");
    entry.Path = *path;
    // This first check uses the size the header declares; SysWrite also checks the bytes actually
    // produced.
    if (entry.Size > room)
        return Failure(TCabinetError::SizeLimit, "Extraction stopped at the size limit before \"" + entry.Path + "\"");

    // Walk down to the entry's folder without following symbolic links.
    std::vector<std::string> parts = SplitPath(entry.Path);
    const std::string leaf = parts.back();
    parts.pop_back();
    // A duplicate, so that stepping down with Reset closes each intermediate folder but never the
    // caller's root.
    TFileDescriptor folder(::dup(root));
    std::string walked;
    for (const std::string& part : parts) {
        walked += part + "/";
        // An existing name is accepted here; whether it really is a folder is settled by the open
        // that follows.
        if (::mkdirat(folder.Get(), part.c_str(), NewFolderMode(TFileAccess::Shared)) != 0 && errno != EEXIST)
            return WriteFailure("Cannot create the folder \"" + walked + "\"", errno);
        // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_DIRECTORY makes a plain file
        // fail with ENOTDIR; both are refused as UnsafeTarget, and any other error is a write
        // failure.
        const int next = ::openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR))
            return Failure(TCabinetError::UnsafeTarget,
                           "Refused the entry \"" + entry.Path + "\": \"" + walked + "\" is not a folder");
        if (next < 0)
            return WriteFailure("Cannot open the folder \"" + walked + "\"", errno);
        folder.Reset(next);
    }

    struct stat existing {};
    // The leaf is examined without following links, so a symbolic link there counts as an existing
    // non-folder; the later rename replaces the link itself, not what it points at.
    const bool replaces = ::fstatat(folder.Get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (replaces) {
        // The same device and inode means the leaf is the cabinet being read, including through a
        // hard link under another name.
        if (existing.st_dev == cabinet.st_dev && existing.st_ino == cabinet.st_ino)
            return Failure(TCabinetError::UnsafeTarget,
                           "Refused the entry \"" + entry.Path + "\": it would replace the cabinet being read");
        if (S_ISDIR(existing.st_mode))
            return Failure(TCabinetError::UnsafeTarget,
                           "Refused the entry \"" + entry.Path + "\": a folder of that name exists");
        if (notify.OverwriteFile) {
            bool allow = true;
            try {
                allow = notify.OverwriteFile(entry, rootName + "/" + entry.Path);
            } catch (...) {
                return Failure(TCabinetError::Aborted, "Extraction aborted at \"" + entry.Path + "\"");
            }
            // A declined overwrite skips the entry as a success and leaves the budget untouched.
            if (!allow)
                return {};
        }
    } else if (errno != ENOENT) {
        return WriteFailure("Cannot look at \"" + entry.Path + "\"", errno);
    }

    // A replaced file's mode stays with its replacement.
    const struct stat* replaced = replaces && S_ISREG(existing.st_mode) ? &existing : nullptr;
    TTemporary created;
    try {
        // The temporary file is made in the entry's own folder, so the final rename stays within
        // one folder.
        created = CreateTemporaryFile(folder.Get(), leaf, NewFileMode(TFileAccess::Shared, replaced));
    } catch (const std::system_error& e) {
        return WriteFailure("Cannot create \"" + entry.Path + "\"", e.code().value());
    }
    const std::string temporary = created.Name;
    TFileDescriptor& out = created.Fd;
    // If the mode cannot be settled, the temporary name is removed before failing, and its
    // descriptor closes when created goes out of scope.
    if (!SettleFileMode(out.Get(), TFileAccess::Shared, replaced)) {
        const int error = errno;
        ::unlinkat(folder.Get(), temporary.c_str(), 0);
        return WriteFailure("Cannot create \"" + entry.Path + "\"", error);
    }
    // Output works on a copy of the budget; room itself shrinks only once the entry is in place.
    TOutput output{out.Get(), &entry, &notify, 0, room, {}};
    // Set only for this one call so that SysOpen can answer the output name, and cleared right
    // after so no later open reaches this stack object.
    System.Output = &output;
    const int code = Decompressor->extract(Decompressor, &file, kOutputName);
    System.Output = nullptr;

    TCabinetResult result;
    // Order matters: a callback failure also makes libmspack return an error, so the recorded
    // cause is taken first. A clean extract whose byte count differs from the header's size counts
    // as damage.
    if (!output.Failure.Ok())
        result = output.Failure;
    else if (code != MSPACK_ERR_OK)
        result = MspackFailure(code, "\"" + entry.Name + "\"");
    else if (output.Written != entry.Size)
        result = Failure(TCabinetError::Damaged, "The cabinet is damaged at \"" + entry.Name + "\"");
    // The lock stays on a duplicate until the temporary name is gone.
    const TFileDescriptor lock(::dup(out.Get()));
    if (result.Ok()) {
        // The time is set before closing, and the close result is checked because some file
        // systems report write errors only at close.
        SetFileTime(out.Get(), entry);
        if (const int error = out.Close(); error != 0)
            result = WriteFailure("Cannot write \"" + entry.Path + "\"", error);
    }
    // renameat puts the finished file in place in one step, replacing any old file or link only
    // once the content is complete.
    if (result.Ok() && ::renameat(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str()) != 0)
        result = WriteFailure("Cannot create \"" + entry.Path + "\"", errno);
    // Every failure from here on removes the temporary name, so no partial file stays behind.
    if (!result.Ok()) {
        ::unlinkat(folder.Get(), temporary.c_str(), 0);
        return result;
    }
    // Written equals Size here, so the budget drops by exactly the bytes stored.
    room -= entry.Size;
    return {};
}

}  // namespace Platform
