// A window manager (openbox) and a notification area (trayer) of the test's own on the X
// server, for the tests that need frames, title-bar buttons, a stacking order or a tray; each
// is ended with its object. Also what such tests do on the X server as a user or another
// program would: pointer and key actions, reading where a window is, keeping the cores busy.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace TestSupport {

class TWindowManager {
public:
    TWindowManager() = default;
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
    ~TWindowManager();

    // Starts openbox (with Arguments, such as a configuration file of the test's own) and
    // waits until it frames a window; false when it is not installed or did not come up.
    bool Start(const QStringList& arguments = {});

private:
    QProcess FProcess;
};

// A notification area of the test's own (trayer, a strip at the top right of the screen);
// it is ended with the object.
class TTrayer {
public:
    TTrayer();
    TTrayer(const TTrayer&) = delete;
    TTrayer& operator=(const TTrayer&) = delete;
    ~TTrayer();

private:
    QProcess FProcess;
};

// Runs xdotool with Args (real pointer and key actions on the X server); true when it worked.
bool XDo(const QStringList& args);

// True while a window manager runs on the display (the window its root names names itself).
bool WindowManagerRuns();

// Where the inside of the shown Window is on the screen, as the X server has it now.
QPoint ClientOnServer(const QWidget& window);

// The inside's top-left corner that centres the frame of the shown Window on Owner's frame.
QPoint CentredOn(const QWidget& owner, const QWidget& window);

// Within rounding of each other (a frame's centre falls between two pixels).
bool Near(const QPoint& a, const QPoint& b);

// Once Window is on the screen, waits DelayMs, drags it by its title bar with real pointer
// events (press, moves, release) and expects it to stay where it was let go, past the time a
// window once counted as opening.
void ExpectDraggedAfterOpeningStays(const QWidget& window, int delayMs);

// Every core kept busy while the object lives (and two minutes at most).
class TBusyCores {
public:
    TBusyCores();
    TBusyCores(const TBusyCores&) = delete;
    TBusyCores& operator=(const TBusyCores&) = delete;
    ~TBusyCores();

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

// Waits until Window is the active window with the X server's keyboard (where xdotool types);
// false when it never is.
bool WaitActive(QWidget* window);

}  // namespace TestSupport
