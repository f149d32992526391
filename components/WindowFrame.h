// What the program's windows ask the window manager for: the title bar of the small dialogs
// (close button only) and the stay-on-top state.
#pragma once

#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

// A window the window manager frames and stacks: a top-level window or dialog shown on the
// screen, not a menu, tool tip or splash screen, nor one that bypasses the window manager.
bool IsManagedWindow(const QWidget& window);

// Call before Window is first shown (its showEvent will do). The window flags ask every
// window manager that honours them; Openbox draws minimise and maximise on every dialog
// whatever they say and leaves them off only for tool bars and menus, so under Openbox the
// window also names itself a tool bar first (then a dialog). Nothing happens off X11.
void RequestCloseButtonOnly(QWidget& window);

// Asks the window manager to keep Window above the windows of other programs (the layer of
// windows that stay on top), or no longer, without touching the window's own flags (changing
// them would hide and show it again). A window about to be mapped (in its show event) carries
// the state with it; a shown one asks for it. Nothing happens off X11, nor without a window
// manager, where nothing keeps any window above another.
void RequestKeptAbove(QWidget& window, bool above);

// Where the inside of the shown Window is on the screen, asked of the window system itself:
// while a window opens, the toolkit's own idea of it may lag behind what the window manager
// did. Nothing off X11 or before the window exists.
std::optional<QPoint> ClientOnScreen(const QWidget& window);

// The frame the window manager will draw around Window, which exists but is not on the screen
// yet, asked of the window manager itself (it answers for windows it has not framed, from
// their kind and size hints as they are now). Nothing off X11, without a window manager that
// answers such questions, or when it has not answered within a tenth of a second.
std::optional<QMargins> FrameToCome(const QWidget& window);

// Asks the window system to put the inside of the shown Window at Corner (the window manager
// keeps the frame around it), also when the toolkit believes it is there already. False off
// X11, where the caller moves the window itself.
bool MoveClientTo(QWidget& window, const QPoint& corner);
