#include "app/DeferredCommands.h"

#include "app/LexApplication.h"

#include <QApplication>

#include <algorithm>
#include <exception>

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

void TDeferredCommands::Report(const QString& failure)
{
    if (auto* app = qobject_cast<TLexApplication*>(QCoreApplication::instance()))
        app->ShowException(failure);
    else
        qWarning("A waiting command failed: %s", qUtf8Printable(failure));
}

void TDeferredCommands::RunWaiting()
{
    while (!running_ && !waiting_.empty() && !ModalOpen()) {
        TWaiting next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.Context == nullptr)
            continue;
        // A command may end with its owner gone (the window closed and freed in a loop of its
        // own). One that fails is reported here, once, and the next ones run after it.
        const QPointer<TDeferredCommands> alive(this);
        running_ = true;
        QString failure;
        try {
            next.Command();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("Unknown error.");
        }
        if (alive)
            running_ = false;
        if (!failure.isNull())
            Report(failure);
        if (!alive)
            return;
    }
    if (waiting_.empty())
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
}
