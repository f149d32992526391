#include "app/CopyFolderThread.h"

#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FileModes.h"
#include "platform/TemporaryFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex gHookLock;
std::function<void(TCopyFolderThread&, const std::string&)> gBeforeFile;

// Copies one regular file without following a link at either end; the target must be new.
// Empty on success, else the reason.
std::string CopyOneFile(const std::string& from, const std::string& to, const std::atomic<bool>& cancelled)
{
    const Platform::TFileDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.Valid())
        return std::strerror(errno);
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return "not a file";
    // A new file, whatever the source's mode: the umask decides.
    Platform::TFileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                         Platform::NewFileMode(Platform::TFileAccess::Shared)));
    if (!out.Valid())
        return std::strerror(errno);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        if (cancelled)
            return "cancelled";
        const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.Get(), buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return std::strerror(errno);
            done += w;
        }
    }
    // A full disk may only show when the data reaches it.
    if (::fsync(out.Get()) != 0)
        return std::strerror(errno);
    if (const int error = out.Close(); error != 0)
        return std::strerror(error);
    return {};
}

// Moves the entry Name of Folder (a stale copy) to a temporary name, locked while it is a
// folder, so that it cannot merge with the new copy and a crash leaves it to the next start's
// removal of stale temporaries. Empty and errno set on failure.
Platform::TTemporary MoveAside(int folder, const std::string& name)
{
    Platform::TTemporary aside{
        Platform::TFileDescriptor(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
        Platform::TemporaryName(name)};
    if (aside.Fd.Valid())
        Platform::TFileLock::LockDescriptor(aside.Fd.Get(), Platform::TFileLock::RewritePatience);
    if (::renameat(folder, name.c_str(), folder, aside.Name.c_str()) != 0)
        aside.Name.clear();
    return aside;
}

}  // namespace

TCopyFolderThread::TCopyFolderThread(QString destinationBase, QString sourceFolder, QObject* parent)
    : QObject(parent),
      destinationBase_(std::move(destinationBase)),
      sourceFolder_(std::move(sourceFolder))
{
    while (sourceFolder_.size() > 1 && sourceFolder_.endsWith('/'))
        sourceFolder_.chop(1);
    if (!destinationBase_.endsWith('/'))
        destinationBase_ += '/';
    worker_ = std::thread([this] { Execute(); });
}

TCopyFolderThread::~TCopyFolderThread()
{
    Cancel();
}

void TCopyFolderThread::Cancel()
{
    cancelled_ = true;
    if (worker_.joinable())
        worker_.join();
}

QString TCopyFolderThread::Destination() const
{
    return destinationBase_ + sourceFolder_.section('/', -1);
}

void TCopyFolderThread::SetBeforeFileHook(std::function<void(TCopyFolderThread&, const std::string&)> hook)
{
    const std::lock_guard lock(gHookLock);
    gBeforeFile = std::move(hook);
}

// Signals are emitted on the thread that owns the object, so that every receiver (direct
// ones included) hears them there and in order; nothing is reported once the copy is cancelled.
template <typename F> void TCopyFolderThread::Report(F&& emitter)
{
    QMetaObject::invokeMethod(
        this,
        [this, emitter = std::forward<F>(emitter)] {
            if (!cancelled_)
                emitter();
        },
        Qt::QueuedConnection);
}

void TCopyFolderThread::Execute()
{
    const fs::path source(QFile::encodeName(sourceFolder_).toStdString());
    const fs::path destination(QFile::encodeName(Destination()).toStdString());
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->symlink_status(typeEc).type() == fs::file_type::regular)
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const int count = static_cast<int>(names.size());
    Report([this, count] { emit ShowFileCount(count); });

    QStringList failed;
    QString error;
    // The copy grows under a temporary name of its own (locked while it grows, so a crash
    // leaves it to the next start's removal); only a complete copy takes the real name.
    const std::string leaf = destination.filename().string();
    const Platform::TFileDescriptor base(
        ec ? -1 : ::open(destination.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Platform::TTemporary made;
    if (ec) {
        error = QString::fromLocal8Bit(ec.message().c_str());
    } else if (!base.Valid()) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        try {
            made = Platform::CreateTemporaryFolder(base.Get(), leaf,
                                                   Platform::NewFolderMode(Platform::TFileAccess::Shared));
        } catch (const std::system_error& e) {
            error = QString::fromLocal8Bit(e.code().message().c_str());
        }
    }
    if (error.isEmpty()) {
        const fs::path temporary = destination.parent_path() / made.Name;
        int filesCopied = 0;
        for (const std::string& name : names) {
            {
                std::function<void(TCopyFolderThread&, const std::string&)> hook;
                {
                    const std::lock_guard lock(gHookLock);
                    hook = gBeforeFile;
                }
                if (hook)
                    hook(*this, name);
            }
            if (cancelled_)
                break;
            const std::string why = CopyOneFile((source / name).string(), (temporary / name).string(), cancelled_);
            if (cancelled_)
                break;
            if (!why.empty()) {
                // The copy is thrown away whole: the rest (on a full disk, every file) need not
                // be tried, and the report names the one that failed.
                failed << QFile::decodeName(QByteArray::fromStdString(name)) + " ("
                        + QString::fromLocal8Bit(why.c_str()) + ")";
                break;
            }
            Report([this, filesCopied] { emit ShowProgress(filesCopied); });
            ++filesCopied;
        }
        if (cancelled_ || !failed.isEmpty()) {
            Platform::RemoveTree(base.Get(), made.Name);
        } else {
            // A folder of the same name (a stale copy) is moved aside first, so the rename
            // cannot merge with it, and removed once the new copy is in place.
            struct stat existing {};
            Platform::TTemporary aside;
            if (::fstatat(base.Get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
                aside = MoveAside(base.Get(), leaf);
                if (aside.Name.empty())
                    error = QString::fromLocal8Bit(std::strerror(errno));
            }
            if (error.isEmpty()) {
                if (::renameat(base.Get(), made.Name.c_str(), base.Get(), leaf.c_str()) != 0) {
                    error = QString::fromLocal8Bit(std::strerror(errno));
                    if (!aside.Name.empty())
                        ::renameat(base.Get(), aside.Name.c_str(), base.Get(), leaf.c_str());
                } else if (!aside.Name.empty()) {
                    Platform::RemoveTree(base.Get(), aside.Name);
                }
            }
            if (!error.isEmpty())
                Platform::RemoveTree(base.Get(), made.Name);
        }
    }
    running_ = false;
    Report([this, failed, error] { emit ReportDone(failed, error); });
}
