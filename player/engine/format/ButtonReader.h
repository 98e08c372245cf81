#pragma once
// Reads DefineButton, DefineButton2 and DefineButtonCxform.
#include "format/BitReader.h"
#include "model/Button.h"

namespace swf {

// `buttonVersion` is 1 (DefineButton) or 2 (DefineButton2). Throws MovieError on bad data.
ButtonDef readButton(BitReader& r, int buttonVersion);
// DefineButtonCxform: applies its transform to every record of `button`.
void applyButtonCxform(BitReader& r, ButtonDef& button);

}  // namespace swf
