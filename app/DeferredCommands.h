// Commands that come from outside the user's current work (a second start's message, the tray
// menu, the clipboard, a check at start) and would change the dictionary, the direction or the
// learning list, or close the main window. While one of the program's modal windows is open
// (a message, a file dialog, the word editor, a learning window, the settings window) they
// wait, and once the modal windows have closed each runs once, in the order they were asked
// for; a command under a key asked for again moves to the end, in place of the earlier one.
// One runs at a time: a command that opens a modal window of its own, or asks for another
// command, holds the others back until it has returned. A command that fails (throws) is
// reported once through the application's error message, and the ones after it still run.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <functional>

class TDeferredCommands : public QObject {
    Q_OBJECT
public:
    using TCommand = std::function<void()>;

    explicit TDeferredCommands(QObject* parent = nullptr);

    // Runs Command at once when no modal window is open and no other command waits or runs;
    // otherwise it waits. A command whose Context has gone by then is dropped. Under a
    // non-empty Key only the latest wish counts: a command waiting under the same key is
    // dropped and the new one waits at the end.
    void Run(QObject* context, TCommand command, const QString& key = {});
    // Drops the command waiting under Key, if any.
    void Drop(const QString& key);
    std::size_t Waiting() const { return waiting_.size(); }

    // One of the program's modal windows is open.
    static bool ModalOpen();

private:
    void RunWaiting();
    // Shows why a command failed, as an exception that escapes an event handler is shown.
    static void Report(const QString& failure);

    struct TWaiting {
        QPointer<QObject> Context;
        TCommand Command;
        QString Key;
    };
    std::deque<TWaiting> waiting_;
    QTimer retry_;
    bool running_ = false;
};
