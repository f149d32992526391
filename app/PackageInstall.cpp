/*
 * Installs a dictionary package into a data folder in two phases. The package is laid out as the
 * dictionary data, which begins with a five-byte magic, then an optional cabinet, then an 8-byte
 * trailer giving the data's length. Prepare checks the package, takes a journal, copies both parts
 * into a locked staging folder, asks a copy of the catalogue whether it would accept the
 * dictionary, extracts the cabinet, plans each target (with a backup slot for each file it
 * replaces) and renames the files into place. Commit, which refuses to run unless Prepare
 * succeeded, then records the dictionary in the live catalogue and completes the journal. Every
 * failure goes through Fail, which undoes the placed files through the journal; the destructor
 * does the same for an install that was never committed.
 */
#include "app/PackageInstall.h"

#include "engine/DictManager.h"
#include "components/CABFile.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[] = "01.01";
// The magic's length without its terminating null.
constexpr std::int64_t kMagicLength = 5;

// Thrown inside Prepare; becomes its result.
struct EPackageStep {
    explicit EPackageStep(TPackageStatus status, TPackageCause cause = TPackageCause::None, std::string file = {},
                          bool shown = false)
        : Status(status),
          Cause(cause),
          File(std::move(file)),
          Shown(shown)
    {
    }
    TPackageStatus Status;
    TPackageCause Cause;
    std::string File;
    bool Shown;  // the cause was already shown to the user
};

// A null flag means the install is never cancelled. The throw unwinds from any depth, including
// from inside the cabinet's progress callback, and Prepare turns it into a Cancelled result.
void CheckCancel(const std::atomic<bool>* cancel)
{
    if (cancel != nullptr && cancel->load())
        throw EPackageStep(TPackageStatus::Cancelled);
}

// A code of 0 gives an empty reason.
std::string SystemText(int code)
{
    return code != 0 ? std::string(std::strerror(code)) : std::string();
}

// The name the user knows a file by: the package's own name, or a name inside Data/.
std::string ShownName(const fs::path& file, const fs::path& folder = {})
{
    // For example, a folder of /d and a file of /d/x/a.txt give "x/a.txt". With no folder, or when
    // no relative path can be formed, only the file name is used.
    const fs::path relative = folder.empty() ? fs::path() : file.lexically_relative(folder);
    return relative.empty() ? file.filename().string() : relative.string();
}

// Copies Count bytes of In (the package at Package) from its current position into a new
// file, whole or not at all. A refused write leaves as ESafeFileError.
void CopyBytes(std::ifstream& in, const std::string& package, std::uint64_t count, const fs::path& to,
               const std::atomic<bool>* cancel)
{
    Platform::TSafeFile out(to);
    std::array<char, 1 << 16> buffer{};
    while (count > 0) {
        CheckCancel(cancel);
        // The copy works in 64 KiB chunks: 150000 bytes go as 65536, 65536 and 18928. Cancellation
        // is checked before each chunk.
        const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(count, buffer.size()));
        if (!in.read(buffer.data(), n))
            throw EPackageStep(TPackageStatus::Damaged, TPackageCause::Unreadable, ShownName(package));
        out.Write(buffer.data(), static_cast<std::size_t>(n));
        count -= static_cast<std::uint64_t>(n);
    }
    out.Commit();
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    // Uses symlink_status, so a symlink counts as existing even when its target does not. An error
    // while checking counts as absent.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The unpacked files reach the disk before the catalogue names them.
void SyncFile(const fs::path& p) noexcept
{
    // O_NOFOLLOW stops a symlink at the target from being followed. If the open fails, nothing is
    // synced and no error is raised.
    const Platform::TFileDescriptor fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Valid())
        ::fsync(fd.Get());
}

void Step(const char* name)
{
    // With no hook set, the step name goes nowhere.
    if (PackageInstallStep != nullptr)
        PackageInstallStep(name);
}

}  // namespace

// The trailer is little-endian: byte 7 is the most significant. For example, 00 10 00 00 00 00 00
// 00 gives 4096. In a 5000-byte file that passes, leaving 5000 - 4096 - 8 = 896 bytes of cabinet.
// A length with its top bit set turns negative and fails the check against kMagicLength.
std::int64_t PackageDataLength(std::int64_t fileSize, const unsigned char trailer[8])
{
    std::uint64_t length = 0;
    for (int i = 7; i >= 0; --i)
        length = (length << 8) | trailer[i];
    const auto signedLength = static_cast<std::int64_t>(length);
    if (fileSize < 8 + kMagicLength || signedLength < kMagicLength || signedLength > fileSize - 8)
        return -1;
    return signedLength;
}

// Keeps the file name up to its first dot: "en-de.v2.pkg" gives "en-de", while ".hidden" gives an
// empty name. An empty result makes Prepare fail with BadName.
std::string PackageBaseName(const std::string& packageFileName)
{
    std::string name = fs::path(packageFileName).filename().string();
    if (const std::size_t dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    return name;
}

void (*PackageInstallStep)(const char* step) = nullptr;

TPackageInstall::TPackageInstall(std::string packagePath, std::string dataDir, std::string catalogueFile,
                                 TCABFile* cabFile)
    : cabFile_(cabFile),
      package_(std::move(packagePath)),
      data_(std::move(dataDir)),
      catalogue_(std::move(catalogueFile)),
      base_(PackageBaseName(package_))
{
}

TPackageInstall::~TPackageInstall()
{
    // A destructor must not throw, so a failed rollback is swallowed here.
    try {
        if (!committed_)
            Rollback();
    } catch (...) {
        // Nothing more can be put back here; the journal has the rest.
    }
    // Runs after a commit too, so the staging folder and its lock never outlive the install.
    RemoveStaging();
}

TPackageResult TPackageInstall::Fail(TPackageStatus status, TPackageCause cause, std::string file, std::string reason)
{
    // Rolls back before building the result, so every failure goes through Rollback before its
    // result is returned.
    Rollback();
    TPackageResult r = PackageResult(status, cause, std::move(file));
    r.Reason = std::move(reason);
    return r;
}

TPackageResult TPackageInstall::InstallFailed(std::int16_t catalogueResult)
{
    // irAlreadyInstalled maps to AlreadyInstalled and irCannotOpen to NotDictionary; any other
    // code maps to CatalogueFailed. The catalogue's own code is kept in the result.
    TPackageResult result = Fail(catalogueResult == irAlreadyInstalled ? TPackageStatus::AlreadyInstalled
                                     : catalogueResult == irCannotOpen ? TPackageStatus::NotDictionary
                                                                       : TPackageStatus::CatalogueFailed);
    result.CatalogueResult = catalogueResult;
    return result;
}

void TPackageInstall::RemoveStaging() noexcept
{
    // The folder is removed relative to the data folder's descriptor, and only when a staging
    // folder was made. A second call removes nothing and only clears the fields again.
    if (staging_.Fd.Valid())
        Platform::RemoveTree(dataFolder_.Get(), staging_.Name);
    staging_.Fd.Reset();  // lets go of its lock
    stagingPath_.clear();
}

void TPackageInstall::Rollback()
{
    // Nothing has been moved before journal_->Begin, so the journal is asked to undo only once
    // planned_ is set.
    if (journal_ && planned_)
        journal_->Undo();  // what cannot be put back keeps its journal for the next start
    planned_ = false;
    // Clearing prepared_ makes a later Commit refuse.
    prepared_ = false;
    plan_.clear();
    sources_.clear();
    RemoveStaging();
    journal_.reset();
}

void TPackageInstall::TakeJournal()
{
    journal_ = std::make_unique<TInstallJournal>(data_, base_, catalogue_);
    // A Busy journal names the package, and an Unfinished one names the journal folder relative to
    // the data folder. ENOTDIR or ELOOP mean something other than a folder is in the way. Any
    // other failure is thrown as a filesystem_error, which Prepare reports as a write failure.
    switch (journal_->Take()) {
    case TInstallJournal::TTake::Taken:
        return;
    case TInstallJournal::TTake::Busy:
        throw EPackageStep(TPackageStatus::WriteFailed, TPackageCause::Busy, ShownName(package_));
    case TInstallJournal::TTake::Unfinished:
        throw EPackageStep(TPackageStatus::WriteFailed, TPackageCause::Unfinished,
                           ShownName(journal_->Folder(), data_));
    case TInstallJournal::TTake::Failed:
        if (journal_->Error() == ENOTDIR || journal_->Error() == ELOOP)
            throw EPackageStep(TPackageStatus::WriteFailed, TPackageCause::InTheWay,
                               ShownName(journal_->Folder(), data_));
        throw fs::filesystem_error("cannot make the install's journal", journal_->Folder(),
                                   std::error_code(journal_->Error(), std::generic_category()));
    }
}

void TPackageInstall::Stage(std::ifstream& in, std::int64_t length, const std::atomic<bool>* cancel)
{
    // The data folder is opened first, so the staging folder is made and later removed relative to
    // this descriptor, with mode 0700.
    dataFolder_.Reset(::open(data_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dataFolder_.Valid())
        throw fs::filesystem_error("cannot open", data_, std::error_code(errno, std::generic_category()));
    staging_ = Platform::CreateTemporaryFolder(dataFolder_.Get(), base_, 0700);
    stagingPath_ = data_ / staging_.Name;
    fs::create_directory(stagingPath_ / "files");
    // Seeks back to the start because the magic has already been read. The dictionary part is
    // copied from its first byte, magic included.
    in.seekg(0);
    CopyBytes(in, package_, static_cast<std::uint64_t>(length), stagingPath_ / "data.TDD", cancel);
}

void TPackageInstall::Unpack(std::ifstream& in, std::int64_t size, std::int64_t length, const std::atomic<bool>* cancel)
{
    // With size 5000 and length 4096 this gives 896 bytes. At zero there is no cabinet, and the
    // files folder stays empty.
    const std::int64_t cabinetSize = size - length - 8;
    if (cabinetSize <= 0)
        return;
    const fs::path cabinet = stagingPath_ / "package.CAB";
    in.seekg(length);
    CopyBytes(in, package_, static_cast<std::uint64_t>(cabinetSize), cabinet, cancel);
    TCABFile local;
    // A cabinet object supplied by the caller is used if there is one; otherwise a local one
    // serves for this call.
    TCABFile& cab = cabFile_ != nullptr ? *cabFile_ : local;
    cab.CABFile = QFile::decodeName(QByteArray::fromStdString(cabinet.string()));
    cab.TargetPath = QFile::decodeName(QByteArray::fromStdString((stagingPath_ / "files").string()));
    cab.OnOverWriteFile = nullptr;  // a fresh staging folder: nothing to replace
    // Throwing from the progress callback is what stops a running extraction when cancellation is
    // asked for.
    cab.OnDecompressProgress = [cancel](TCABFile*, const QString&, qint64, qint64) { CheckCancel(cancel); };
    const bool extracted = cab.ExtractAll();
    cab.OnDecompressProgress = nullptr;
    // Checked again, since the flag may have been set as extraction ended.
    CheckCancel(cancel);
    if (!extracted)
        throw EPackageStep(TPackageStatus::ExtractFailed, TPackageCause::Cabinet, ShownName(package_),
                           cab.SystemErrorShown());
}

void TPackageInstall::PlanFile(const fs::path& from, const fs::path& to)
{
    TInstallJournal::TEntry entry;
    // Targets are stored relative to the data folder. sources_ stays parallel to plan_, index for
    // index.
    entry.Target = to.lexically_relative(data_).string();
    if (Exists(to)) {
        if (fs::is_directory(fs::symlink_status(to)))
            throw EPackageStep(TPackageStatus::WriteFailed, TPackageCause::InTheWay, ShownName(to, data_));
        // The backup is named by the entry's index in the plan: the third entry gets "2".
        entry.Backup = std::to_string(plan_.size());
    }
    plan_.push_back(std::move(entry));
    sources_.push_back(from);
}

void TPackageInstall::PlanTree(const fs::path& from, const fs::path& to)
{
    // A missing folder gets a Folder entry with an empty source, which keeps sources_ parallel to
    // plan_. An existing folder is reused without an entry; anything else at that path is reported
    // as in the way.
    const fs::file_status target = fs::symlink_status(to);
    if (target.type() == fs::file_type::not_found) {
        TInstallJournal::TEntry entry;
        entry.Target = to.lexically_relative(data_).string();
        entry.Folder = true;
        plan_.push_back(std::move(entry));
        sources_.emplace_back();
    } else if (target.type() != fs::file_type::directory) {
        throw EPackageStep(TPackageStatus::WriteFailed, TPackageCause::InTheWay, ShownName(to, data_));
    }
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path dest = to / e.path().filename();
        // Symlinks and entries other than plain files and folders in the staging tree are neither
        // followed nor planned.
        if (e.symlink_status().type() == fs::file_type::directory)
            PlanTree(e.path(), dest);
        else if (e.symlink_status().type() == fs::file_type::regular)
            PlanFile(e.path(), dest);
    }
}

void TPackageInstall::Place()
{
    // Plan order matters: PlanTree adds a folder before anything inside it, so each folder is made
    // before its files are moved into it.
    for (std::size_t i = 0; i < plan_.size(); ++i) {
        const TInstallJournal::TEntry& entry = plan_[i];
        const fs::path target = data_ / entry.Target;
        if (entry.Folder) {
            if (::mkdir(target.c_str(), 0777) != 0) {
                const int error = errno;
                // A folder that already exists is accepted, but only if it really is a folder and
                // not a symlink or file.
                if (error != EEXIST || !fs::is_directory(fs::symlink_status(target)))
                    throw fs::filesystem_error("cannot make the folder", target,
                                               std::error_code(error, std::generic_category()));
            }
            continue;
        }
        if (!entry.Backup.empty())
            fs::rename(target, journal_->BackupPath(entry.Backup));
        fs::rename(sources_[i], target);
        SyncFile(target);
        Step("placed");
    }
    journal_->Placed();
}

TPackageResult TPackageInstall::Prepare(const std::atomic<bool>* cancel)
{
    // Without a base name there is nothing to stage or place, so Prepare fails at once.
    if (base_.empty())
        return Fail(TPackageStatus::BadName, TPackageCause::BadName, ShownName(package_));
    try {
        // What the catalogue refuses as a dictionary file is refused first, as the catalogue
        // would: a file that cannot be opened, or that does not begin with the magic.
        std::error_code ec;
        std::ifstream in;
        // Only a regular file is opened. Otherwise the stream stays closed and the package is
        // rejected as NotDictionary by the check below.
        if (fs::is_regular_file(package_, ec))
            in.open(package_, std::ios::binary);
        char magic[kMagicLength] = {};
        if (!in || !in.read(magic, kMagicLength) || std::memcmp(magic, kMagic, kMagicLength) != 0)
            throw EPackageStep(TPackageStatus::NotDictionary);
        const auto size = static_cast<std::int64_t>(fs::file_size(package_, ec));
        if (ec)
            throw EPackageStep(TPackageStatus::Damaged, TPackageCause::Unreadable, ShownName(package_));
        unsigned char trailer[8] = {};
        // A file shorter than 8 bytes leaves the trailer zeroed, which PackageDataLength rejects
        // anyway, since such a file is under 13 bytes.
        if (size >= 8 && !in.seekg(size - 8).read(reinterpret_cast<char*>(trailer), 8))
            throw EPackageStep(TPackageStatus::Damaged, TPackageCause::Unreadable, ShownName(package_));
        const std::int64_t length = PackageDataLength(size, trailer);
        if (length < 0)
            throw EPackageStep(TPackageStatus::Damaged, TPackageCause::Length, ShownName(package_));

        TakeJournal();
        Stage(in, length, cancel);

        // Would the catalogue take it? Asked of a copy, so the live one stays untouched. The
        // copy sits in a folder of its own: its writer locks its folder, and the staging folder
        // is already locked as a temporary of this install.
        const fs::path dictionary = stagingPath_ / "data.TDD";
        fs::create_directory(stagingPath_ / "trial");
        const fs::path trial = stagingPath_ / "trial" / "catalogue.DNT";
        // If there is no live catalogue yet, the trial begins without one.
        if (fs::exists(catalogue_, ec))
            fs::copy_file(catalogue_, trial);
        {
            TDictManager copy(trial.string());
            const std::int16_t r = copy.InstallDictionary(dictionary.string());
            if (r != irInstalled)
                return InstallFailed(r);
            const std::int32_t owner = copy.FindIdByFileName(base_);
            // The new dictionary is the last record. An owner found at an earlier index means
            // another dictionary already uses this base name; -1 means there is none.
            if (owner >= 0 && owner < copy.Count() - 1) {  // another dictionary's file
                TPackageResult result = Fail(TPackageStatus::AlreadyInstalled, {});
                result.CatalogueResult = irAlreadyInstalled;
                return result;
            }
            // Kept so the journal records the entry this install adds.
            record_ = copy.Records.back();
        }
        CheckCancel(cancel);
        Unpack(in, size, length, cancel);
        Step("staged");

        plan_.clear();
        sources_.clear();
        // The dictionary file is planned first, then the tree of unpacked files in a folder named
        // after the base.
        PlanFile(dictionary, data_ / (base_ + ".TDD"));
        PlanTree(stagingPath_ / "files", data_ / base_);
        journal_->Begin(plan_, record_);
        planned_ = true;
        Step("planned");
        Place();
        prepared_ = true;
        // The journal is still held; only Commit completes it.
        RemoveStaging();
        return PackageResult(TPackageStatus::Installed);
    } catch (const EPackageStep& e) {
        TPackageResult result = Fail(e.Status, e.Cause, e.File);
        result.Shown = e.Shown;
        return result;
    } catch (const Platform::ESafeFileError& e) {
        return Fail(TPackageStatus::WriteFailed, TPackageCause::Write, {}, SystemText(e.ErrorCode()));
    } catch (const std::system_error& e) {
        return Fail(TPackageStatus::WriteFailed, TPackageCause::Write, {}, e.code().message());
    } catch (const std::exception&) {
        return Fail(TPackageStatus::WriteFailed, TPackageCause::Write);
    }
}

TPackageResult TPackageInstall::Commit(TDictManager& catalogue)
{
    // Refuses without a successful Prepare, and refuses a second Commit.
    if (!prepared_ || committed_)
        return PackageResult(TPackageStatus::WriteFailed);
    try {
        // The journal is marked before the live catalogue is touched.
        journal_->MarkCommitting();
    } catch (const Platform::ESafeFileError& e) {
        return Fail(TPackageStatus::WriteFailed, TPackageCause::Write, {}, SystemText(e.ErrorCode()));
    }
    Step("committing");
    const std::int16_t r = catalogue.InstallDictionary((data_ / (base_ + ".TDD")).string());
    // If the live catalogue refuses, InstallFailed rolls back the placed files.
    if (r != irInstalled)
        return InstallFailed(r);
    Step("committed");
    // Set before the journal is completed, so the destructor no longer rolls back.
    committed_ = true;
    journal_->Complete();
    journal_.reset();
    return PackageResult(TPackageStatus::Installed);
}
