#pragma once
// A shape character ready to draw: its fills as closed paths and its strokes as polylines, grouped
// in the order they paint. Built once when the movie is read and never changed after.
#include <cstdint>
#include <vector>

#include "model/Path.h"
#include "model/Styles.h"

namespace swf {

struct FillPath {
    Path path;
    FillStyle style;
};

struct StrokePath {
    Path path;
    LineStyle style;
};

// One style group (the styles in force between two NewStyles records): fills under strokes.
struct ShapeLayer {
    std::vector<FillPath> fills;
    std::vector<StrokePath> strokes;
};

struct Shape {
    uint16_t id = 0;
    Bounds bounds;  // as declared, strokes included
    std::vector<ShapeLayer> layers;
    bool usesNonScalingStrokes = false;
};

}  // namespace swf
