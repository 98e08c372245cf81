#pragma once
// The row of buttons, one per command the shell obeys, and the status box under it.
#include <span>

#include "MovieBuilder.h"

namespace demo {

struct DemoCommand {
    const char* label;    // shown on the button
    const char* command;  // sent after the "FSCommand:" prefix
    const char* args;     // sent as the request's target
};

// The buttons from left to right.
std::span<const DemoCommand> demoCommands();

// Defines the buttons and the status line and places them in the current frame.
void addButtonRow(builder::MovieBuilder& movie);

}  // namespace demo
