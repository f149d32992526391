#include "components/FileBusy.h"

#include "components/InterfaceText.h"
#include "components/MessageForm.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

// Sends what waits in the X connection (the new cursor) without running the event loop: a
// timer or a message handled in the middle of the waiting command could change what it works on.
void FlushToScreen()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr)
        xcb_flush(x11->connection());
}

}  // namespace

TLockWaitCursor::TLockWaitCursor()
    : previous_(Platform::SetLockWaitObserver(this))
{
}

TLockWaitCursor::~TLockWaitCursor()
{
    WaitEnded();
    Platform::SetLockWaitObserver(previous_);
}

bool TLockWaitCursor::Waiting(std::chrono::milliseconds waited)
{
    if (waited >= GiveUpAfter)
        return false;
    if (waited >= BusyCursorAfter && !cursorShown_) {
        cursorShown_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FlushToScreen();
    }
    return true;
}

void TLockWaitCursor::WaitEnded()
{
    if (!cursorShown_)
        return;
    cursorShown_ = false;
    QApplication::restoreOverrideCursor();
    FlushToScreen();
}

void WatchLockWaits()
{
    thread_local TLockWaitCursor cursor;
}

void ShowFileBusy(QWidget* owner, const TWideStrings& strings, const QString& file)
{
    ShowMessageForm(owner, LangText(strings, "MsgFileBusy") + "\n" + QDir::toNativeSeparators(file), strings, 0, 2);
}
