#pragma once
// Reads the font and text tags: DefineFont, DefineFont2, DefineFont3, DefineFontInfo and
// DefineFontInfo2, DefineText and DefineText2, DefineEditText. Each throws MovieError on data it
// cannot read; damage inside one glyph only empties that glyph.
#include <functional>
#include <memory>

#include "format/BitReader.h"
#include "model/Text.h"

namespace swf {

Font readFont1(BitReader& r);
Font readFont2(BitReader& r, bool font3);
// DefineFontInfo / DefineFontInfo2 after the font id, applied to `font`.
void readFontInfo(BitReader& r, bool info2, Font& font);
StaticText readStaticText(BitReader& r, bool text2);
EditTextDef readEditText(BitReader& r);

}  // namespace swf
