#include "app/PackageJournal.h"

#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr char kJournalName[] = "journal";
constexpr char kBackupName[] = "backup";
constexpr std::string_view kFolderSuffix = ".install";
constexpr std::string_view kHeader = "Lexora package install 1";
constexpr std::string_view kHex = "0123456789abcdef";
// Tries at making and locking the folder while other installs remove theirs.
constexpr int kAttempts = 8;

// A path as one word of a line: bytes that are blanks, controls or "%" as %XX.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || c == '%') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c)
{
    const std::size_t at = kHex.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Decodes %XX (Hex: the whole text is pairs of hex digits). False on a malformed text.
bool Decoded(std::string_view text, bool hex, std::string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (!hex) {
            if (text[i] != '%') {
                out += text[i++];
                continue;
            }
            ++i;
        }
        if (i + 2 > text.size())
            return false;
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return true;
}

// A path the journal may name: relative, inside Data/, without "." or ".." steps.
bool SafeTarget(const std::string& target)
{
    if (target.empty() || target.front() == '/' || target.find('\0') != std::string::npos)
        return false;
    for (const fs::path& part : fs::path(target))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

bool SameEntry(const fs::path& path, int fd)
{
    struct stat byPath {
    }, byFd{};
    return ::lstat(path.c_str(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev
        && byPath.st_ino == byFd.st_ino;
}

bool Present(const fs::path& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0;
}

// The whole file at Path; none when it cannot be read, empty when Missing says it is not there.
std::optional<std::string> ReadFile(const fs::path& path, bool& missing)
{
    missing = false;
    try {
        return Platform::ReadWholeFile(path.string());
    } catch (const std::system_error& e) {
        missing = e.code().value() == ENOENT;
        return missing ? std::optional<std::string>(std::string()) : std::nullopt;
    }
}

// Whether the catalogue holds Record's dictionary; none when it cannot be read.
std::optional<bool> CatalogueHolds(const std::string& catalogueFile, const TDictionaryRecord& record)
{
    bool missing = false;
    const std::optional<std::string> bytes = ReadFile(catalogueFile, missing);
    if (!bytes)
        return std::nullopt;
    for (std::size_t at = 0; at + TDictionaryRecord::Size <= bytes->size(); at += TDictionaryRecord::Size)
        if (SameDictionary(TDictionaryRecord::FromBytes(bytes->data() + at), record))
            return true;
    return false;
}

void SyncParents(const fs::path& data, const std::vector<TInstallJournal::TEntry>& entries) noexcept
{
    try {
        std::set<fs::path> folders{data};
        for (const TInstallJournal::TEntry& e : entries)
            folders.insert((data / e.Target).parent_path());
        for (const fs::path& f : folders)
            Platform::SyncFolder(f);
    } catch (...) {
        // Out of memory: the renames are done; only their durability waits for the system.
    }
}

}  // namespace

TInstallJournal::TInstallJournal(fs::path dataDir, const std::string& base, std::string catalogueFile)
    : data_(std::move(dataDir)),
      folder_(data_ / ("." + base + std::string(kFolderSuffix))),
      catalogue_(std::move(catalogueFile))
{
}

TInstallJournal::~TInstallJournal()
{
    if (owned_ && !pending_) {
        RemoveJournal();
        ::rmdir(folder_.c_str());
    }
}

TInstallJournal::TTake TInstallJournal::Take()
{
    return TakeFolder(true);
}

TInstallJournal::TTake TInstallJournal::TakeFolder(bool create)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (create && ::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
            error_ = errno;
            return TTake::Failed;
        }
        Platform::TFileDescriptor fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.Valid()) {
            error_ = errno;
            if (error_ == ENOENT && create)
                continue;  // removed by the install that held it
            return TTake::Failed;
        }
        if (const Platform::TLockResult locked = Platform::TFileLock::LockDescriptor(fd.Get(), {});
            locked.Status != Platform::TLockStatus::Acquired) {
            error_ = locked.Error;
            // Without advisory locks (a network file system) an install goes on unguarded, but
            // a start cannot tell a live install from a dead one and leaves the journal alone.
            if (error_ == EWOULDBLOCK || !create)
                return TTake::Busy;
        }
        if (!SameEntry(folder_, fd.Get()))
            continue;  // removed by the install that held it, before this lock
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid())
            return TTake::Unfinished;  // another account's: it recovers its own
        lock_ = std::move(fd);
        owned_ = true;
        error_ = 0;
        return Recover() ? TTake::Taken : TTake::Unfinished;
    }
    error_ = EBUSY;
    return TTake::Failed;
}

bool TInstallJournal::Recover() noexcept
{
    pending_ = true;
    try {
        bool missing = false;
        const std::optional<std::string> journal = ReadFile(folder_ / kJournalName, missing);
        if (!journal)
            return false;
        if (missing) {
            // Killed before its plan: nothing was moved. Backups without a journal (an older
            // version's install) cannot be put back by name: they stay; anything else here is
            // what such an install unpacked.
            std::error_code ec;
            if (fs::exists(folder_ / kBackupName, ec) && !fs::is_empty(folder_ / kBackupName, ec))
                return false;
            std::vector<std::string> names;
            for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
                names.push_back(it->path().filename().string());
            for (const std::string& name : names)
                Platform::RemoveTree(lock_.Get(), name);
            pending_ = false;
            return true;
        }
        std::istringstream in(*journal);
        std::string line;
        if (!std::getline(in, line) || line != kHeader || !std::getline(in, line))
            return false;
        if (line == "state placing")
            state_ = TState::Placing;
        else if (line == "state committing")
            state_ = TState::Committing;
        else if (line == "state committed")
            state_ = TState::Committed;
        else
            return false;
        std::string bytes;
        if (!std::getline(in, line) || !line.starts_with("record ") || !Decoded(line.substr(7), true, bytes)
            || bytes.size() != TDictionaryRecord::Size)
            return false;
        record_ = TDictionaryRecord::FromBytes(bytes.data());
        entries_.clear();
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, target, backup;
            words >> kind >> target;
            TEntry e;
            e.Folder = kind == "folder";
            if (!e.Folder && (kind != "file" || !(words >> backup)))
                return false;
            if (!Decoded(target, false, e.Target) || !SafeTarget(e.Target))
                return false;
            if (backup != "-" && !e.Folder) {
                if (backup.empty() || backup.find_first_not_of("0123456789") != std::string::npos)
                    return false;
                e.Backup = backup;
            }
            entries_.push_back(std::move(e));
        }
        switch (state_) {
        case TState::Placing:
            return Undo();
        case TState::Committing: {
            const std::optional<bool> held = CatalogueHolds(catalogue_, record_);
            if (!held)
                return false;  // asked again when the catalogue can be read
            return *held ? Finish() : Undo();
        }
        case TState::Committed:
            return Finish();
        }
    } catch (...) {
        // Out of memory: the journal stays for a later try.
    }
    return false;
}

void TInstallJournal::Write(TState state)
{
    std::string text(kHeader);
    text += "\nstate ";
    text += state == TState::Placing ? "placing" : state == TState::Committing ? "committing" : "committed";
    text += "\nrecord ";
    char bytes[TDictionaryRecord::Size];
    record_.ToBytes(bytes);
    for (const char c : bytes) {
        text += kHex[static_cast<unsigned char>(c) >> 4];
        text += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    text += '\n';
    for (const TEntry& e : entries_) {
        text += e.Folder ? "folder " : "file ";
        text += Escaped(e.Target);
        if (!e.Folder)
            text += " " + (e.Backup.empty() ? std::string("-") : e.Backup);
        text += '\n';
    }
    Platform::TSafeFile file(folder_ / kJournalName);
    file.Write(text);
    file.Commit();
    state_ = state;
    pending_ = true;
}

void TInstallJournal::Begin(std::vector<TEntry> entries, const TDictionaryRecord& record)
{
    fs::create_directory(folder_ / kBackupName);
    entries_ = std::move(entries);
    record_ = record;
    Write(TState::Placing);
}

void TInstallJournal::Placed() noexcept
{
    SyncParents(data_, entries_);
    try {
        Platform::SyncFolder(folder_ / kBackupName);
    } catch (...) {
        // Out of memory: only the moves' durability waits for the system.
    }
}

void TInstallJournal::MarkCommitting()
{
    Write(TState::Committing);
}

void TInstallJournal::Complete() noexcept
{
    try {
        Write(TState::Committed);
    } catch (...) {
        // Still "committing": recovery finds the record in the catalogue.
    }
    Finish();
}

bool TInstallJournal::Undo() noexcept
{
    try {
        bool whole = true;
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            const fs::path target = data_ / it->Target;
            struct stat st {};
            if (it->Folder) {
                ::rmdir(target.c_str());  // only when empty: nothing of the user's goes
            } else if (!it->Backup.empty()) {
                // A backup that is there was moved away: it goes back over what took its
                // place. None: the old file never moved.
                const fs::path backup = BackupPath(it->Backup);
                if (Present(backup, st) && ::rename(backup.c_str(), target.c_str()) != 0)
                    whole = false;
            } else if (Present(target, st) && !S_ISDIR(st.st_mode) && ::unlink(target.c_str()) != 0
                       && errno != ENOENT) {
                whole = false;
            }
        }
        SyncParents(data_, entries_);
        if (whole)
            RemoveJournal();
        return whole;
    } catch (...) {
        return false;  // out of memory: the journal stays for a later try
    }
}

bool TInstallJournal::Finish() noexcept
{
    try {
        bool done = true;
        for (const TEntry& e : entries_)
            if (!e.Backup.empty() && ::unlink(BackupPath(e.Backup).c_str()) != 0 && errno != ENOENT)
                done = false;
        Platform::SyncFolder(folder_ / kBackupName);
        if (done)
            RemoveJournal();
        return done;
    } catch (...) {
        return false;  // out of memory: the journal stays for a later try
    }
}

void TInstallJournal::RemoveJournal() noexcept
{
    try {
        ::unlink((folder_ / kJournalName).c_str());
        Platform::RemoveStaleTemporaries(folder_);  // of a journal write that was killed
        ::rmdir((folder_ / kBackupName).c_str());
        Platform::SyncFolder(folder_);
        pending_ = false;
    } catch (...) {
        // Out of memory: what stays is removed with the next install or start.
    }
}

std::size_t TInstallJournal::RecoverAll(const fs::path& dataDir, const std::string& catalogueFile) noexcept
{
    std::size_t recovered = 0;
    try {
        std::vector<std::string> bases;
        std::error_code ec;
        for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() <= 1 + kFolderSuffix.size() || name.front() != '.' || !name.ends_with(kFolderSuffix))
                continue;
            const std::string base = name.substr(1, name.size() - 1 - kFolderSuffix.size());
            if (base.find('.') == std::string::npos)
                bases.push_back(base);
        }
        for (const std::string& base : bases) {
            TInstallJournal journal(dataDir, base, catalogueFile);
            if (journal.TakeFolder(false) == TTake::Taken)
                ++recovered;
        }
    } catch (...) {
        // Out of memory: the rest is recovered at a later start.
    }
    return recovered;
}
