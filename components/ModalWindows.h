// The modal windows of a program with one main window (messages, file dialogs, the windows it
// shows for one use). Each is modal to the main window and the windows that belong to it, not
// to every window of the program: the tray icon, a window of its own, answers while one is
// open. They come forward with the program, and the main window is never left on the screen
// while one of them is minimised.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

class TModalWindows : public QObject {
    Q_OBJECT
public:
    // Watches the program's windows from now on, until MainWindow is destroyed (it is a child
    // of MainWindow).
    explicit TModalWindows(QWidget& mainWindow);

    // The program's open modal windows; the innermost one, which takes the keys, last.
    static std::vector<QWidget*> Open();

    // Brings the open modal windows back from minimised and in front of the main window, the
    // innermost one on top and active: the control that had its keyboard has it again.
    // Returns that window, or null when none is open.
    QWidget* BringForward();

signals:
    // A modal window was minimised while the main window stays on the screen: the main window
    // is to go as well (it could do nothing there but wait).
    void Minimised();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ModalToMain(QWidget& window);
    bool MainOnScreen() const;
    static bool AnyMinimised();
    QPointer<QWidget> main_;
    bool forwardQueued_ = false;
};

// Raises Window and makes it the active window, the keyboard in its focused control.
void BringToFront(QWidget& window);
