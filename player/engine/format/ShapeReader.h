#pragma once
// Reads the body of DefineShape, DefineShape2, DefineShape3 and DefineShape4: bounds, the
// fill and line style arrays and the shape records, into a Shape with its paths built.
#include <cstdint>

#include "format/BitReader.h"
#include "model/Shape.h"
#include "model/ShapeGeometry.h"

namespace swf {

// `shapeVersion` is 1 to 4 for DefineShape .. DefineShape4. Throws MovieError on bad data.
Shape readShape(BitReader& r, int shapeVersion);

// Helpers the other readers of styled or unstyled records (fonts, morph shapes) share.
Rgba readRgb(BitReader& r);
Rgba readRgba(BitReader& r);
Matrix readMatrix(BitReader& r);
ColorTransform readColorTransform(BitReader& r, bool withAlpha);
Bounds readRect(BitReader& r);
FillStyle readFillStyle(BitReader& r, int shapeVersion);
// The flags of a LINESTYLE2 (DefineShape4, DefineMorphShape2) after its width: caps, join,
// scaling, hinting, closing and the miter limit. True when a fill style follows, not a colour.
bool readLineStyle2Flags(BitReader& r, LineStyle& s);

// Reads shape records up to the end record, starting with the given style group; NewStyles
// records (when `allowNewStyles`) start further groups.
std::vector<StyleGroup> readShapeRecords(BitReader& r, int shapeVersion, StyleGroup first,
                                         bool allowNewStyles);

}  // namespace swf
