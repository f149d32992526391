// Where the program's windows open: centred on the window that opened them, with their frame
// (and so their title bar) inside the screen's work area.
#pragma once

class QMargins;
class QPoint;
class QRect;
class QSize;
class QWidget;

// The frame the window manager draws around Window: its own once it has one, before that its
// Owner's (drawn by the same window manager); none when neither is known.
QMargins FrameMargins(const QWidget& window, const QWidget* owner);

// Moves Window (a top-level widget, shown or not) so that its frame is centred on Owner's
// frame (or on the active window of Owner's own that covers it) and lies inside the screen's
// work area; without a visible Owner, centred on the screen. A resizable window larger than
// the work area is shrunk to fit. Called before the window is shown (its showEvent will do),
// the place goes to the window manager with the window, and it is the place the window is
// kept at while it opens (see KeepTitleBarsInside).
void PlaceOnOwner(QWidget& window, const QWidget* owner);

// The top-left corner that puts a frame of Size at Corner inside Area, moving it no further
// than needed; where it is larger than the area, its top-left corner shows.
QPoint CornerInside(const QPoint& corner, const QSize& size, const QRect& area);

// Every window the program opens after MainWindow (not menus, tool tips or frameless windows)
// is watched for its first two seconds on the screen, before the user could have moved it: a
// window PlaceOnOwner placed for this showing that the window manager (or a late request of
// the toolkit) moves elsewhere goes back to its place; any other window whose frame sticks out
// of the work area, title bar first, is moved inside it. Later the user's moves stand.
void KeepTitleBarsInside(QWidget& mainWindow);
