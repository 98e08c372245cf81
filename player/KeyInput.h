#pragma once
// Keys between the window system, the control's messages and the movie. A movie knows keys by
// its button key codes: 1 to 19 for the named keys (arrows, home, end, insert, delete, backspace,
// enter, page up and down, tab, escape) and 32 to 126 for the characters typed.
#include <QKeyEvent>

#include <optional>
#include <vector>

#include "Messages.h"

// The messages one key event of the window system becomes: WM_KEYDOWN or WM_KEYUP for a key
// with a virtual key code, then WM_CHAR for a printable ASCII character typed by a press.
std::vector<TMessage> KeyMessages(const QKeyEvent& event);

// The movie's key code for a key message, or nothing when the movie has no code for it.
std::optional<int> MovieKeyCode(const TMessage& message);
