#include "components/ModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

TModalWindows::TModalWindows(QWidget& mainWindow)
    : QObject(&mainWindow),
      main_(&mainWindow)
{
    qApp->installEventFilter(this);
}

std::vector<QWidget*> TModalWindows::Open()
{
    QWidget* innermost = QApplication::activeModalWidget();
    std::vector<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != innermost && w->isVisible() && w->windowModality() != Qt::NonModal)
            open.push_back(w);
    if (innermost != nullptr)
        open.push_back(innermost);
    return open;
}

QWidget* TModalWindows::BringForward()
{
    const std::vector<QWidget*> open = Open();
    if (open.empty())
        return nullptr;
    for (QWidget* w : open) {
        if (w->isMinimized()) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
        }
        w->raise();
    }
    BringToFront(*open.back());
    return open.back();
}

bool TModalWindows::AnyMinimised()
{
    const std::vector<QWidget*> open = Open();
    return std::any_of(open.begin(), open.end(), [](const QWidget* w) { return w->isMinimized(); });
}

bool TModalWindows::MainOnScreen() const
{
    return main_ != nullptr && main_->isVisible() && !main_->isMinimized();
}

// A window shown modal without saying to what (a dialog's exec) would block every window of
// the program, the tray icon's too: it blocks the main window and what belongs to it.
void TModalWindows::ModalToMain(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    if (window.windowModality() != Qt::ApplicationModal || window.testAttribute(Qt::WA_SetWindowModality)
        || handle == nullptr)
        return;
    if (window.parentWidget() == nullptr) {
        // Before the main window exists there is nothing else to block.
        if (main_->windowHandle() == nullptr)
            return;
        handle->setTransientParent(main_->windowHandle());
    }
    window.setWindowModality(Qt::WindowModal);
    // Shown modal again later (a second exec), the window again says nothing of its own.
    window.setAttribute(Qt::WA_SetWindowModality, false);
    // The window exists already: the toolkit passes the change to it only when the window is
    // not modal yet.
    handle->setModality(Qt::WindowModal);
}

bool TModalWindows::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here: the two that matter are picked out first.
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::WindowStateChange) || !watched->isWidgetType() || main_ == nullptr)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    if (widget == main_.data()) {
        // Back on the screen, however it came (the tray, a second start, the window manager),
        // while a modal window is minimised: that window comes back in front of it.
        if (MainOnScreen() && AnyMinimised() && !forwardQueued_) {
            forwardQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                forwardQueued_ = false;
                if (MainOnScreen() && AnyMinimised())
                    BringForward();
            });
        }
        return false;
    }
    if (widget->windowModality() == Qt::NonModal)
        return false;
    if (type == QEvent::Show && !event->spontaneous()) {
        // Sent before the window is mapped: it is mapped with its new modality.
        ModalToMain(*widget);
    } else if (type == QEvent::WindowStateChange && widget->isMinimized()) {
        // The window manager may minimise the main window along with it: looked at once it has.
        QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(widget)] {
            if (w != nullptr && w->isVisible() && w->isMinimized() && MainOnScreen())
                emit Minimised();
        });
    }
    return false;
}

void BringToFront(QWidget& window)
{
    window.raise();
    window.activateWindow();
    // Shown again soon after it went, the toolkit may still count it as the focused window
    // (it lets the window system's focus settle for a moment): the focus that comes back is
    // then no change to it, the window never became the active one again and no control got
    // the keys. It is the active window now; should the window manager refuse it the focus,
    // the toolkit's settling makes it inactive again.
    if (QGuiApplication::focusWindow() == window.windowHandle() && QApplication::activeWindow() != &window) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(&window);
        QT_WARNING_POP
    }
}
