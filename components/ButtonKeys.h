// The keys of a window's buttons, the same in every window: Enter, like Space, presses the
// push or tool button that has the focus; Enter with the focus elsewhere presses the window's
// default button (a dialog's OK or Next) when it has one, else nothing. The push button that
// Enter would press is the one drawn as the default. Escape stays the window's own: it cancels.
#pragma once

class QKeyEvent;
class QObject;
class QPushButton;
class QWidget;

// Window's buttons keep this rule while Window lives; call it once they exist. Default, a
// dialog's, may be null.
void UseButtonKeys(QWidget& window, QPushButton* defaultButton = nullptr);

// Key is the focused button's own, Enter or Space on it: a window's key preview leaves it to
// the button.
bool IsButtonKey(const QObject* receiver, const QKeyEvent& key);
