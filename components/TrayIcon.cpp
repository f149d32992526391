/*
 * Turns the toolkit's tray icon into one that reports mouse downs, ups, clicks, double clicks,
 * enter and exit, cycles through a list of icons and hides its owner window into the tray.
 * Activated splits each tray activation into a move plus button actions, and MouseAction emits the
 * signals for them. FClickTimer holds a click back for one double-click time so that a double
 * click can cancel it. FEnterExitTimer polls the cursor, because the tray reports no moves. An
 * event filter on the owner hides it once it has been minimised, and every change to the icon or
 * hint is passed on through RefreshShellRecord.
 */
#include "components/TrayIcon.h"

#include "platform/qt/Balloon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QWidget>

#include <algorithm>

namespace {

// Period of FEnterExitTimer, which SetWantEnterExitEvents switches on and off.
constexpr std::uint32_t EnterExitPeriod = 20;  // ms between checks whether the mouse left

// The tip the tray shows: at most MaxHintLength UTF-16 units, never half a surrogate pair.
QString TrayTip(const QString& hint)
{
    QString tip = hint.left(TTrayIcon::MaxHintLength);
    // The size check means only a tip that was actually cut is trimmed; a cut that falls between a
    // high and a low surrogate loses the lone high one, so the tip is one unit shorter.
    if (tip.size() < hint.size() && !tip.isEmpty() && tip.back().isHighSurrogate())
        tip.chop(1);
    return tip;
}

Qt::KeyboardModifiers ShiftState()
{
    // The tray's activation carries no modifiers, so they are read at the moment of each action;
    // only Shift, Control and Alt are kept.
    return QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

// The cycle and click timers start with period 0; SetCycleIcons and a left press give them their
// real periods before arming them.
TTrayIcon::TTrayIcon(QWidget* owner)
    : QObject(owner),
      FOwner(owner),
      FCycleTimer(0, [this](TSimpleTimer&) { CycleStep(); }),
      FClickTimer(0, [this](TSimpleTimer&) { ClickTimerTick(); }),
      FEnterExitTimer(EnterExitPeriod, [this](TSimpleTimer&) { EnterExitTick(); })
{
    FShellIcon.setObjectName(QStringLiteral("ShellIcon"));
    connect(&FShellIcon, &QSystemTrayIcon::activated, this, &TTrayIcon::Activated);
    connect(&FShellIcon, &QSystemTrayIcon::messageClicked, this, &TTrayIcon::OnBalloonHintClick);
    // The program's balloon (a desktop notification, or our own window): how it goes.
    connect(&Balloon::Events(), &Balloon::TBalloonEvents::Clicked, this, &TTrayIcon::OnBalloonHintClick);
    connect(&Balloon::Events(), &Balloon::TBalloonEvents::Hidden, this, &TTrayIcon::OnBalloonHintHide);
    connect(&Balloon::Events(), &Balloon::TBalloonEvents::TimedOut, this, &TTrayIcon::OnBalloonHintTimeout);
    // The filter on the owner sees its minimising and showing, for minimise-to-tray.
    if (owner)
        owner->installEventFilter(this);
}

TTrayIcon::~TTrayIcon()
{
    if (FIconVisible)
        RemoveShellIcon();
}

bool TTrayIcon::Loaded()
{
    // With no OnStartup handler the window is shown. True asks the caller to show the main window;
    // false means it went into the tray instead.
    const bool show = OnStartup ? OnStartup() : true;
    if (show || !TrayAvailable())
        return true;  // without a tray a hidden window could never come back
    HideMainForm();
    SetIconVisible(true);
    return false;
}

bool TTrayIcon::TrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::RefreshShellRecord()
{
    FShellIcon.setIcon(FIcon);
    // An empty tooltip while hints are off or the hint is empty.
    FShellIcon.setToolTip(FShowHint && !FHint.isEmpty() ? TrayTip(FHint) : QString());
}

void TTrayIcon::AddShellIcon()
{
    // Set before the refresh so that the destructor knows an icon is shown.
    FIconVisible = true;
    RefreshShellRecord();
    FShellIcon.show();
}

void TTrayIcon::RemoveShellIcon()
{
    FIconVisible = false;
    RefreshShellRecord();
    FShellIcon.hide();
}

void TTrayIcon::UpdateShellIcon()
{
    RefreshShellRecord();
}

void TTrayIcon::SetIconList(const QList<QIcon>& list)
{
    FIconList = list;
    FIconIndex = 0;
}

void TTrayIcon::SetCycleIcons(bool value)
{
    FCycleIcons = value;
    if (value) {
        FIconIndex = 0;
        // SetCycleInterval calls this with the current flag: an active cycle restarts from the
        // first icon at the new period, and a stopped one stays stopped.
        FCycleTimer.SetPeriod(FCycleInterval);
        FCycleTimer.SetActive(true);
    } else {
        FCycleTimer.SetActive(false);
    }
}

void TTrayIcon::SetCycleInterval(std::uint32_t value)
{
    FCycleInterval = value;
    SetCycleIcons(FCycleIcons);
}

void TTrayIcon::SetHint(const QString& value)
{
    FHint = value;
    UpdateShellIcon();
}

void TTrayIcon::SetShowHint(bool value)
{
    FShowHint = value;
    UpdateShellIcon();
}

void TTrayIcon::SetIcon(const QIcon& value)
{
    FIcon = value;
    UpdateShellIcon();
}

void TTrayIcon::SetIconVisible(bool value)
{
    if (value)
        AddShellIcon();
    else
        RemoveShellIcon();
}

void TTrayIcon::SetIconIndex(int value)
{
    if (FIconList.isEmpty()) {
        FIconIndex = 0;
    } else {
        // With three icons, 5 gives index 2 and -1 gives 0; with an empty list only the index
        // resets and FIcon is kept.
        FIconIndex = std::clamp(value, 0, static_cast<int>(FIconList.size()) - 1);
        FIcon = FIconList[FIconIndex];
    }
    UpdateShellIcon();
}

void TTrayIcon::SetWantEnterExitEvents(bool value)
{
    FWantEnterExitEvents = value;
    FEnterExitTimer.SetActive(value);
}

void TTrayIcon::HideApplicationWindow()
{
    // Hidden only when a tray exists to bring the window back.
    if (FOwner && FOwner->isVisible() && TrayAvailable())
        FOwner->hide();
}

void TTrayIcon::HideMainForm()
{
    if (FOwner)
        HideApplicationWindow();
}

// The tray reports whole clicks; they become the mouse messages a click is made of, each
// after a move to where the mouse is.
void TTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    // Say the double-click time is 400 ms: a first press emits Move, LeftDown and LeftUp and
    // starts FLastLeftPress; a press 250 ms later emits Move, LeftDouble and LeftUp and sets
    // FDoubleReported.
    case QSystemTrayIcon::Trigger: {
        // A second press on the icon within the double-click time is a double click, also
        // when the hand moved a few pixels between the presses (the toolkit then reports
        // two single presses and no double click).
        const bool second =
            FLastLeftPress.isValid() && FLastLeftPress.elapsed() < std::max(1, QApplication::doubleClickInterval());
        // Cleared on every press, so only a DoubleClick that directly follows the synthesised pair
        // is dropped.
        FDoubleReported = false;
        MouseAction(TMouse::Move);
        if (second) {
            FLastLeftPress.invalidate();
            FDoubleReported = true;  // the toolkit's own report of this pair may follow
            MouseAction(TMouse::LeftDouble);
        } else {
            FLastLeftPress.start();
            MouseAction(TMouse::LeftDown);
        }
        MouseAction(TMouse::LeftUp);
        break;
    }
    case QSystemTrayIcon::DoubleClick:
        if (FDoubleReported) {
            FDoubleReported = false;
            break;
        }
        // The pair now counts as done; a third press starts a new click.
        FLastLeftPress.invalidate();
        MouseAction(TMouse::LeftDouble);
        MouseAction(TMouse::LeftUp);
        break;
    case QSystemTrayIcon::Context:
        FLastLeftPress.invalidate();
        MouseAction(TMouse::Move);
        MouseAction(TMouse::RightDown);
        MouseAction(TMouse::RightUp);
        break;
    case QSystemTrayIcon::MiddleClick:
        FLastLeftPress.invalidate();
        MouseAction(TMouse::Move);
        MouseAction(TMouse::MiddleDown);
        MouseAction(TMouse::MiddleUp);
        break;
    default:
        break;
    }
}

void TTrayIcon::MouseAction(TMouse action)
{
    // While disabled, every action is dropped, so the click state stays as it was.
    if (!FEnabled)
        return;
    const QPoint pos = QCursor::pos();
    const Qt::KeyboardModifiers shift = ShiftState();
    switch (action) {
    case TMouse::Move:
        // Enter is tracked only while enter/exit events are wanted; the move that ends an exit
        // also emits the enter.
        if (FWantEnterExitEvents && FCursorOutside) {
            FCursorOutside = false;
            emit OnMouseEnter();
        }
        emit OnMouseMove(shift, pos);
        FLastMove = pos;
        break;
    case TMouse::LeftDown:
        // The click waits only when someone listens for double clicks; otherwise the timer is
        // inactive and LeftUp emits OnClick at once.
        if (isSignalConnected(QMetaMethod::fromSignal(&TTrayIcon::OnDblClick))) {
            FClickTimer.SetPeriod(static_cast<std::uint32_t>(std::max(1, QApplication::doubleClickInterval())));
            FClickTimer.Arm();
        }
        emit OnMouseDown(Qt::LeftButton, shift, pos);
        FClickStart = true;
        if (FLeftPopup)
            ShowPopup();
        break;
    case TMouse::LeftUp:
        // A press followed by a release while the timer runs leaves FClickReady set, and
        // ClickTimerTick emits the click later unless a double click came first.
        if (FClickStart) {
            FClickReady = true;
            if (!FClickTimer.Active()) {
                FClickStart = FClickReady = false;
                emit OnClick();
            }
        }
        FClickStart = false;
        emit OnMouseUp(Qt::LeftButton, shift, pos);
        break;
    case TMouse::LeftDouble:
        FClickReady = false;
        // Only a click still waiting can be cancelled; a late double click must not swallow
        // the next single one.
        FDoubleClicked = FClickTimer.Active();
        emit OnDblClick();
        // On a double click, the menu's default action runs only when a left press does not
        // already pop up the menu.
        if (FPopupMenu && !FLeftPopup && FPopupMenu->defaultAction())
            FPopupMenu->defaultAction()->trigger();
        break;
    case TMouse::RightDown:
        emit OnMouseDown(Qt::RightButton, shift, pos);
        ShowPopup();
        break;
    case TMouse::RightUp:
        emit OnMouseUp(Qt::RightButton, shift, pos);
        break;
    case TMouse::MiddleDown:
        emit OnMouseDown(Qt::MiddleButton, shift, pos);
        break;
    case TMouse::MiddleUp:
        emit OnMouseUp(Qt::MiddleButton, shift, pos);
        break;
    }
}

void TTrayIcon::ShowPopup()
{
    if (FPopupMenu)
        FPopupMenu->popup(QCursor::pos());
}

// One double-click time after a press: a click that no double click followed.
void TTrayIcon::ClickTimerTick()
{
    FClickTimer.Disarm(true);
    FLastLeftPress.invalidate();  // the double-click time is over
    // Press and release with no second press: FClickReady is set and FDoubleClicked is not, so
    // OnClick fires. A second press in time makes LeftDouble clear FClickReady and set
    // FDoubleClicked, so nothing fires.
    if (!FDoubleClicked && FClickReady) {
        FClickReady = false;
        emit OnClick();
    }
    FDoubleClicked = false;
}

void TTrayIcon::EnterExitTick()
{
    const QPoint pos = QCursor::pos();
    // The tray sends no moves of its own: a cursor over the icon that moved is a move.
    if (FShellIcon.isVisible() && FShellIcon.geometry().contains(pos) && (pos != FLastMove || FCursorOutside))
        MouseAction(TMouse::Move);
    // A Move over the icon has just set FLastMove to pos, so a position that still differs means
    // the cursor moved somewhere off the icon.
    if (!FCursorOutside && pos != FLastMove) {
        FCursorOutside = true;
        emit OnMouseExit();
    }
}

void TTrayIcon::CycleStep()
{
    if (FIconList.isEmpty())
        return;
    // Kept inside the list, which may have shrunk since the index was set. With three icons they
    // show 0, 1, 2 and then wrap, and OnCycle gets the index that comes next.
    const int index = std::clamp(FIconIndex, 0, static_cast<int>(FIconList.size()) - 1);
    SetIcon(FIconList[index]);
    const int next = index + 1 < FIconList.size() ? index + 1 : 0;
    emit OnCycle(next);
    FIconIndex = next;
}

void TTrayIcon::MinimizeToTrayNow()
{
    HideMainForm();
    // True only if the owner really went away; without a tray it stays visible.
    FOwnerInTray = FOwner && !FOwner->isVisible();
    SetIconVisible(true);
}

bool TTrayIcon::IntoTray() const
{
    // While a modal window is open, the owner is only minimised, not hidden.
    return FMinimizeToTray && TrayAvailable() && QApplication::activeModalWidget() == nullptr;
}

void TTrayIcon::MinimizeOwner()
{
    if (!FOwner)
        return;
    if (IntoTray()) {
        emit OnMinimizeToTray();
        MinimizeToTrayNow();
    } else {
        FOwner->showMinimized();
    }
}

bool TTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FOwner)
        return false;
    // Queued so the window is hidden after the minimising is over; the conditions are checked
    // again because the window may have been restored in between.
    if (event->type() == QEvent::WindowStateChange && FOwner->isMinimized() && IntoTray()) {
        emit OnMinimizeToTray();
        // Hidden once the minimising is over, not in its midst.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FOwner && FOwner->isMinimized() && IntoTray())
                    MinimizeToTrayNow();
            },
            Qt::QueuedConnection);
    } else if (event->type() == QEvent::Show) {
        // A shown owner is out of the tray again; unless it comes up minimised, it is raised and
        // activated.
        FOwnerInTray = false;
        if (!FOwner->isMinimized()) {
            FOwner->raise();
            FOwner->activateWindow();
        }
    }
    return false;
}
