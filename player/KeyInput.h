#pragma once
// Keys between the window system, the control's messages and the movie. A movie's buttons know
// keys by their key codes: 1 to 19 for the named keys (arrows, home, end, insert, delete,
// backspace, enter, page up and down, tab, escape) and 32 to 126 for the characters typed; its
// scripts by virtual key codes, and its text fields take every character typed.
#include <QKeyEvent>

#include <optional>
#include <vector>

#include "Messages.h"

// The messages one key event of the window system becomes: WM_KEYDOWN or WM_KEYUP for a key
// with a virtual key code, then WM_CHAR for each printable character a press types (any script;
// WParam holds the code point).
std::vector<TMessage> KeyMessages(const QKeyEvent& event);
// WM_CHAR for each printable character of `text` (what a key or an input method types).
void AppendCharMessages(const QString& text, std::vector<TMessage>& messages);

// The movie's key code for a key message, or nothing when the movie has no code for it.
std::optional<int> MovieKeyCode(const TMessage& message);
