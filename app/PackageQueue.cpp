/*
 * Installs queued packages one at a time. StartNext makes a TPackageInstall for the front path and
 * runs its Prepare on a worker thread, which stores the result in prepared_ and posts WorkerDone
 * back to the queue's thread. CommitPrepared then joins the worker, calls commit_ only when
 * Prepare succeeded, destroys the install (which puts back anything uncommitted), reports through
 * done_ and Finished, and starts the next. Starting and committing both wait in WhenNoModal, and a
 * non-null current_ is what keeps a second install from starting.
 */
#include "app/PackageQueue.h"

#include "app/DeferredCommands.h"

#include <QMetaObject>

TPackageQueue::TPackageQueue(std::string dataDir, std::string catalogueFile, TCommit commit, TDone done,
                             TDeferredCommands* deferred, QObject* parent)
    : QObject(parent),
      data_(std::move(dataDir)),
      catalogue_(std::move(catalogueFile)),
      commit_(std::move(commit)),
      done_(std::move(done)),
      deferred_(deferred)
{
}

TPackageQueue::~TPackageQueue()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
    current_.reset();  // rolls back what was prepared and not committed
}

void TPackageQueue::WhenNoModal(std::function<void()> step)
{
    if (deferred_ != nullptr)
        deferred_->Run(this, std::move(step));
    else
        step();
}

void TPackageQueue::Enqueue(const std::string& packagePath)
{
    if (packagePath.empty())
        return;
    queue_.push_back(packagePath);
    TryNext();
}

void TPackageQueue::TryNext()
{
    if (!current_ && !queue_.empty())
        WhenNoModal([this] { StartNext(); });
}

void TPackageQueue::StartNext()
{
    // Two Enqueue calls before the deferred step runs queue two StartNext calls, and the second
    // must find current_ set and do nothing.
    if (current_ || queue_.empty())
        return;
    current_ = std::make_unique<TPackageInstall>(queue_.front(), data_, catalogue_, cabFile_);
    queue_.pop_front();
    // current_ is reset only after the worker is joined, here or in the destructor, so this
    // pointer outlives the thread.
    TPackageInstall* install = current_.get();
    worker_ = std::thread([this, install] {
        TPackageResult result;
        try {
            result = install->Prepare(&cancel_);
        } catch (const std::exception&) {
            result = PackageResult(TPackageStatus::WriteFailed, TPackageCause::Write);
        }
        // Read in CommitPrepared only after join, which orders this write before that read.
        prepared_ = result;
        QMetaObject::invokeMethod(
            this, [this] { WorkerDone(); }, Qt::QueuedConnection);
    });
}

void TPackageQueue::WorkerDone()
{
    WhenNoModal([this] { CommitPrepared(); });
}

void TPackageQueue::CommitPrepared()
{
    // The worker has posted but may not have returned yet, and prepared_ is read only after this
    // join.
    if (worker_.joinable())
        worker_.join();
    TPackageResult result = prepared_;
    try {
        if (result.Ok())
            result = commit_(*current_);
    } catch (const std::exception&) {
        result = PackageResult(TPackageStatus::WriteFailed, TPackageCause::Write);
    }
    // Rollback happens before done_ runs, so the report follows the restored Data/.
    current_.reset();  // puts Data/ back unless committed
    try {
        if (done_)
            done_(result);
    } catch (...) {
        // The outcome was reported as far as it could be.
    }
    emit Finished(static_cast<int>(result.Status));
    TryNext();
}
