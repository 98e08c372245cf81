#pragma once
// The player's saved state as the main window's form description carries it: handed to the movie
// player component byte for byte before its first use.
#include <cstdint>
#include <span>

std::span<const uint8_t> MoviePlayerEx1ControlData();
