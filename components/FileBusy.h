// What the user sees while another program writes a file that this one wants to change. The
// interface thread waits for the file's lock only a moment before it shows the busy cursor, and
// gives up after a few seconds; the command then says that another program is writing the file
// and keeps the user's change (the word editor stays open with its text, a list command can be
// given again). Nothing on disk has changed then.
#pragma once

#include "platform/FileLock.h"

#include <QString>

#include <chrono>

class QWidget;
class TWideStrings;

class TLockWaitCursor : public Platform::TLockWaitObserver {
public:
    static constexpr std::chrono::milliseconds BusyCursorAfter{150};
    static constexpr std::chrono::milliseconds GiveUpAfter{3000};

    // Observes the lock waits of the calling thread (the interface thread) while it lives.
    TLockWaitCursor();
    ~TLockWaitCursor() override;
    TLockWaitCursor(const TLockWaitCursor&) = delete;
    TLockWaitCursor& operator=(const TLockWaitCursor&) = delete;

    bool Waiting(std::chrono::milliseconds waited) override;
    void WaitEnded() override;

private:
    Platform::TLockWaitObserver* previous_;
    bool cursorShown_ = false;
};

// From now on the calling thread (the interface thread) waits for locks as TLockWaitCursor
// says, for as long as it runs; once is enough.
void WatchLockWaits();

// "MsgFileBusy" followed by the file's name, as an error message of Owner.
void ShowFileBusy(QWidget* owner, const TWideStrings& strings, const QString& file);
