// Dictionary packages waiting to be installed, one at a time: the files are prepared on a
// worker thread so the window stays responsive, and the catalogue record is added on the
// user-interface thread. A package starts and is added to the catalogue only while no modal
// window is open (the settings window, a message, the word editor...): it waits with the
// window's other deferred commands.
#pragma once

#include "app/PackageInstall.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TCABFile;
class TDeferredCommands;

class TPackageQueue : public QObject {
    Q_OBJECT
public:
    // Commit adds the prepared package's record to the live catalogue (user-interface thread);
    // Done reports the outcome.
    using TCommit = std::function<TPackageResult(TPackageInstall& install)>;
    using TDone = std::function<void(const TPackageResult& result)>;

    // Deferred: where the steps that need the modal windows closed wait (it may go first).
    TPackageQueue(std::string dataDir, std::string catalogueFile, TCommit commit, TDone done,
                  TDeferredCommands* deferred, QObject* parent = nullptr);
    // The component that extracts the packages' cabinets on the worker thread (none: each
    // install makes its own). It must outlive the queue: make it a child of the queue.
    void SetCABFile(TCABFile* cabFile) { cabFile_ = cabFile; }
    // Cancels the package in work and waits for its thread; its files are put back.
    ~TPackageQueue() override;

    void Enqueue(const std::string& packagePath);
    bool Busy() const { return current_ != nullptr; }
    std::size_t Pending() const { return queue_.size(); }

signals:
    // After Done, with the TPackageStatus as int.
    void Finished(int status);

private:
    void TryNext();
    void StartNext();
    void WorkerDone();
    void CommitPrepared();
    // Runs Step once no modal window is open.
    void WhenNoModal(std::function<void()> step);

    std::string data_;
    std::string catalogue_;
    TCABFile* cabFile_ = nullptr;
    TCommit commit_;
    TDone done_;
    QPointer<TDeferredCommands> deferred_;
    std::deque<std::string> queue_;
    std::unique_ptr<TPackageInstall> current_;
    TPackageResult prepared_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
};
