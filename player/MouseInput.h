#pragma once
// Mouse input between the window system and the control's messages: the three buttons and the
// wheels.
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdint>
#include <vector>

#include "Messages.h"

// The message for a press, release or double-click of the left, right or middle button; 0 for
// any other button.
uint32_t ButtonMessage(const QMouseEvent& event);

// The MK_ flags of a mouse message for the buttons held and the keys down.
uintptr_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// One message per wheel that turned, the vertical one first.
std::vector<TMessage> WheelMessages(const QWheelEvent& event);
