// The journal of a package install: what the install changes in Data/, written down before it
// changes it, so that an install cut short at any instruction (a crash, a kill, a power cut) is
// completed or undone by the next start or by the next install of the same package, and the
// catalogue and the files agree again.
//
// The install of a package of base name B owns the folder Data/.B.install while it runs and
// holds an flock on it: another program does not install B meanwhile, and its start leaves the
// journal alone. The file "journal" in it lists every file the install places (with the name
// under which the file it replaces waits in "backup/"), every folder it makes, and the record
// the catalogue is to take. Its state is "placing" until the catalogue is asked, "committing"
// while it is, "committed" once it took the record. A journal that nobody holds is recovered:
//   - placing: undone: the new files go, the replaced ones come back, new folders go when empty;
//   - committing: completed when the catalogue holds the record, else undone;
//   - committed: completed: the backups go.
// A backup is removed only once it is back in its place or the catalogue holds the new
// dictionary; what cannot be put back keeps its journal for a later try, and a journal of
// another account is left to that account.
//
// Lock order: a journal's lock is only ever tried, never waited for, and it is taken before the
// catalogue's or any file's lock, never while one is held.
#pragma once

#include "engine/DictionaryRecord.h"
#include "platform/FileDescriptor.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class TInstallJournal {
public:
    // One change of the install, by its path relative to Data/.
    struct TEntry {
        std::string Target;
        std::string Backup;   // the name in backup/ of the file that Target replaces; empty: none
        bool Folder = false;  // a folder the install makes (else a file it places)
    };

    enum class TTake {
        Taken,       // held; nothing of an earlier install is left in it
        Busy,        // another program's install holds it
        Unfinished,  // an earlier install left what cannot be put back, or another account's
        Failed,      // it cannot be made or opened (Error says why)
    };

    TInstallJournal(std::filesystem::path dataDir, const std::string& base, std::string catalogueFile);
    // Lets go of the journal; an install still in the middle leaves it for recovery.
    ~TInstallJournal();
    TInstallJournal(const TInstallJournal&) = delete;
    TInstallJournal& operator=(const TInstallJournal&) = delete;

    // Makes and locks the journal's folder, then recovers what an earlier install left in it.
    TTake Take();
    int Error() const { return error_; }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path BackupPath(const std::string& name) const { return folder_ / "backup" / name; }

    // Writes the plan before anything moves (state placing). Throws Platform::ESafeFileError.
    void Begin(std::vector<TEntry> entries, const TDictionaryRecord& record);
    // The plan's files are in place: makes their moves last before the catalogue is asked.
    void Placed() noexcept;
    // Before the catalogue is asked. Throws Platform::ESafeFileError.
    void MarkCommitting();
    // After the catalogue took the record; then the backups go. Best effort: recovery asks the
    // catalogue when the journal still says committing.
    void Complete() noexcept;
    // Puts back what the plan changed; true when all is back (the journal is then gone).
    bool Undo() noexcept;

    // Recovers every journal in DataDir that no install holds and this account owns, so that
    // the catalogue and the files agree; run at the start before the catalogue is read. The
    // number recovered.
    static std::size_t RecoverAll(const std::filesystem::path& dataDir, const std::string& catalogueFile) noexcept;

private:
    enum class TState { Placing, Committing, Committed };

    TTake TakeFolder(bool create);
    bool Recover() noexcept;
    bool Finish() noexcept;
    void Write(TState state);
    void RemoveJournal() noexcept;

    std::filesystem::path data_;
    std::filesystem::path folder_;
    std::string catalogue_;
    Platform::TFileDescriptor lock_;
    int error_ = 0;
    bool owned_ = false;    // the folder is this install's (locked, or no locks on this file system)
    bool pending_ = false;  // a journal on disk still waits to be completed or undone
    TState state_ = TState::Placing;
    std::vector<TEntry> entries_;
    TDictionaryRecord record_;
};
