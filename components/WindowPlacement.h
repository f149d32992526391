// Where the program's windows open: centred on the window that opened them, with their frame
// (and so their title bar) inside the screen's work area.
#pragma once

class QMargins;
class QPoint;
class QRect;
class QSize;
class QWidget;

// The frame the window manager draws around Window: its own once it has one, before that the
// one the window manager says it will draw, else its Owner's (drawn by the same window
// manager); none when nothing tells.
QMargins FrameMargins(const QWidget& window, const QWidget* owner);

// Moves Window (a top-level widget, shown or not) so that its frame is centred on Owner's
// frame (or on the active window of Owner's own that covers it) and lies inside the screen's
// work area; without a visible Owner, centred on the screen. A resizable window larger than
// the work area is shrunk to fit. Called before the window is shown (its showEvent will do),
// the place goes to the window manager with the window; should the window manager put it
// elsewhere all the same, the window goes back there once as it comes on the screen, and
// never again: later moves are the user's (or another program's) and stand.
void PlaceOnOwner(QWidget& window, const QWidget* owner);

// The top-left corner that puts a frame of Size at Corner inside Area, moving it no further
// than needed; where it is larger than the area, its top-left corner shows.
QPoint CornerInside(const QPoint& corner, const QSize& size, const QRect& area);

// Every window the program opens after MainWindow (not menus, tool tips or frameless windows)
// whose frame the window manager opens sticking out of the work area is moved inside it, title
// bar first, once, as it comes on the screen; where it goes later stands.
void KeepTitleBarsInside(QWidget& mainWindow);
