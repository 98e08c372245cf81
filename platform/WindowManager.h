#pragma once
// Requests to the window manager that Qt's window flags cannot express. X11 only: on other window
// systems they do nothing and ask nothing.
#include <QMargins>

#include <optional>

class QWindow;

// Takes resizing by dragging the border away from a window whose other functions stay, so a
// fixed-size window can still be maximized and restored through its button. Qt offers resizing
// with every set of functions and writes them anew on every change of the window's flags, so this
// is called again after each.
void ForbidBorderResizing(QWindow& window);

// The frame the window manager will put around the window, asked for before it is first shown;
// nothing when no window manager answers within a short wait.
std::optional<QMargins> RequestFrameExtents(QWindow& window);
