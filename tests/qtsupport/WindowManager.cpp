/*
 * Helpers for tests that need a real X window manager. They start openbox and a trayer panel as
 * child processes and ask the X tools xprop, xwininfo and xdotool where windows are and which has
 * the focus. They also drag a window by its title bar and keep every core busy with shell loops.
 * Positions come from xwininfo's absolute client origin, so they show what the X server has, not
 * Qt's own idea. Processes started by Start or a constructor are stopped by the matching
 * destructor.
 */
#include "tests/qtsupport/WindowManager.h"

#include <QElapsedTimer>
#include <QMargins>
#include <QRect>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace TestSupport {

bool TWindowManager::Start(const QStringList& arguments)
{
    // False without openbox installed, as when it fails to start or frame a window.
    if (QStandardPaths::findExecutable("openbox").isEmpty())
        return false;
    FProcess.start("openbox", QStringList{"--sm-disable"} + arguments);
    if (!FProcess.waitForStarted(60000))
        return false;
    // Ready once it frames a window.
    QWidget probe;
    probe.resize(100, 60);
    probe.show();
    const bool framed = QTest::qWaitFor(
        [&] { return probe.windowHandle() != nullptr && !probe.windowHandle()->frameMargins().isNull(); }, 60000);
    probe.hide();
    return framed;
}

TWindowManager::~TWindowManager()
{
    // Asks it to quit first and kills it only if it has not ended within 60 s; the last wait
    // collects the ended process.
    FProcess.terminate();
    if (!FProcess.waitForFinished(60000))
        FProcess.kill();
    FProcess.waitForFinished(60000);
}

TTrayer::TTrayer()
{
    FProcess.start(QStringLiteral("trayer"),
                   {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120", "--height", "32",
                    "--transparent", "false"});
    FProcess.waitForStarted(60000);
}

TTrayer::~TTrayer()
{
    // Trayer is killed at once, with no request to quit first.
    FProcess.kill();
    FProcess.waitForFinished(60000);
}

bool XDo(const QStringList& args)
{
    // QProcess::execute gives the exit code, or a negative value when xdotool cannot start or
    // crashes, so only a clean exit counts as success.
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

namespace {

QString Output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

}  // namespace

bool WindowManagerRuns()
{
    // The root window's property names a check window; a running manager sets the same property on
    // that window to its own id, so finding the id there rules out a stale root property.
    const QString root = Output("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    const int at = root.indexOf("window id # ");
    if (at < 0)
        return false;
    // 12 is the length of "window id # ".
    const QString id = root.mid(at + 12).trimmed();
    return Output("xprop", {"-id", id, "_NET_SUPPORTING_WM_CHECK"}).contains(id);
}

QPoint ClientOnServer(const QWidget& window)
{
    // Stays far off any screen when xwininfo prints no position, so comparisons with it fail
    // visibly.
    QPoint at(-10000, -10000);
    const QString info = Output("xwininfo", {"-id", QString::number(window.windowHandle()->winId())});
    for (const QString& line : info.split('\n')) {
        if (line.contains("Absolute upper-left X:"))
            at.setX(line.section(':', 1).trimmed().toInt());
        else if (line.contains("Absolute upper-left Y:"))
            at.setY(line.section(':', 1).trimmed().toInt());
    }
    return at;
}

QPoint CentredOn(const QWidget& owner, const QWidget& window)
{
    const QMargins m = window.windowHandle()->frameMargins();
    const QMargins om = owner.windowHandle()->frameMargins();
    // The owner's frame starts at its client origin less the left and top frame margins.
    const QRect ownerFrame(ClientOnServer(owner) - QPoint(om.left(), om.top()),
                           owner.windowHandle()->frameGeometry().size());
    QRect frame(QPoint(), window.windowHandle()->frameGeometry().size());
    frame.moveCenter(ownerFrame.center());
    // Adds the margins back, giving the client origin that centres window's frame on the owner's
    // frame.
    return frame.topLeft() + QPoint(m.left(), m.top());
}

bool Near(const QPoint& a, const QPoint& b)
{
    // Up to 2 pixels apart on each axis count as the same place.
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
}

void ExpectDraggedAfterOpeningStays(const QWidget& window, int delayMs)
{
    SCOPED_TRACE(std::to_string(delayMs) + " ms after opening");
    ASSERT_TRUE(window.windowHandle() != nullptr && QTest::qWaitForWindowExposed(window.windowHandle()));
    QElapsedTimer opened;
    opened.start();
    QTest::qWait(delayMs);
    const QPoint from = ClientOnServer(window);
    const QPoint by(150, 80);
    // At least 2, so the grip is at least 1 pixel above the client area even when the frame
    // margins read 0.
    const int titleBar = std::max(window.windowHandle()->frameMargins().top(), 2);
    const QPoint grip = from + QPoint(window.width() / 3, -titleBar / 2);
    const auto to = [](const QPoint& p) {
        return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())};
    };
    ASSERT_TRUE(XDo(to(grip)) && XDo({"mousedown", "1"}));
    // In steps, as a hand moves: past the window manager's drag threshold at once.
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
        EXPECT_TRUE(XDo(to(grip + by * step / kSteps)));
    ASSERT_TRUE(XDo({"mouseup", "1"}));

    // Read where it comes to rest: a busy window manager may still be moving it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Near(ClientOnServer(window), from); }, 10000));
    QPoint dropped = ClientOnServer(window);
    // Up to 50 looks, 150 ms apart, ending when two reads in a row agree.
    for (int look = 0; look < 50; ++look) {
        QTest::qWait(150);
        const QPoint now = ClientOnServer(window);
        if (now == dropped)
            break;
        dropped = now;
    }
    // About where the hand let go: the window manager may snap it to an edge nearby.
    EXPECT_LE((dropped - from - by).manhattanLength(), 40) << "dropped at " << dropped.x() << "," << dropped.y();
    // Waits until 2.5 s after opening, but at least 300 ms: with a 500 ms delay and 1200 ms of
    // dragging, 1700 ms have passed and it waits 800 more. This catches a late placement moving
    // the window back.
    QTest::qWait(std::max<int>(300, 2500 - static_cast<int>(opened.elapsed())));
    const QPoint later = ClientOnServer(window);
    EXPECT_EQ(later, dropped) << "at " << later.x() << "," << later.y();
}

TBusyCores::TBusyCores()
{
    // At least two loops, since hardware_concurrency may report 0 or 1.
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
        auto& p = *loops_.emplace_back(std::make_unique<QProcess>());
        // The loop ends itself after 120 s of shell time, so it cannot spin on if the kill never
        // comes.
        p.start("bash", {"-c", "while ((SECONDS < 120)); do :; done"});
    }
}

TBusyCores::~TBusyCores()
{
    for (auto& p : loops_) {
        p->kill();
        p->waitForFinished(60000);
    }
}

bool WaitActive(QWidget* window)
{
    return QTest::qWaitFor(
        [&] {
            // Qt's active flag and the X server's focus must both name the window; xdotool prints
            // the focused window's id in decimal.
            if (!window->isActiveWindow())
                return false;
            QProcess focus;
            focus.start(QStringLiteral("xdotool"), {"getwindowfocus"});
            return focus.waitForFinished(5000) && focus.readAll().trimmed().toULongLong() == window->winId();
        },
        60000);
}

}  // namespace TestSupport
