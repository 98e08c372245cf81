#pragma once
// The per-copy window settings: string table entries 1 to 8, applied to the main window at start.
#include <cstdint>

#include "Form.h"

// Applies entries 1 to 8 to Form1 and the application object, in their fixed order. A setting
// that is not an integer throws EConvertError; what was applied before it stays.
void ApplyConfiguration();

// What the codes of entries 6 and 7 stand for; only their low 8 bits count.
TBorderStyle BorderStyleFromCode(int32_t code);
TPosition PositionFromCode(int32_t code);
