#include "app/DeferredCommands.h"

#include <QApplication>

#include <algorithm>

namespace {
// How often waiting commands look whether the modal windows have closed.
constexpr int kModalRetryMs = 100;
}  // namespace

TDeferredCommands::TDeferredCommands(QObject* parent)
    : QObject(parent)
{
    retry_.setInterval(kModalRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { RunWaiting(); });
}

bool TDeferredCommands::ModalOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

void TDeferredCommands::Run(QObject* context, TCommand command, const QString& key)
{
    if (!command)
        return;
    Drop(key);
    waiting_.push_back(TWaiting{context, std::move(command), key});
    RunWaiting();
}

void TDeferredCommands::Drop(const QString& key)
{
    if (key.isEmpty())
        return;
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [&](const TWaiting& w) { return w.Key == key; }),
                   waiting_.end());
}

void TDeferredCommands::RunWaiting()
{
    while (!running_ && !waiting_.empty() && !ModalOpen()) {
        TWaiting next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.Context == nullptr)
            continue;
        // A command may end with its owner gone (the window closed and freed in a loop of its
        // own); the flag is cleared also when the command fails, so the next ones do not wait
        // for ever.
        const QPointer<TDeferredCommands> alive(this);
        running_ = true;
        try {
            next.Command();
        } catch (...) {
            if (alive)
                running_ = false;
            throw;
        }
        if (!alive)
            return;
        running_ = false;
    }
    if (waiting_.empty())
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
}
