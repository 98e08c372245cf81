#pragma once
// Turns a shape's edge records into paintable paths. Each edge carries the fill on its left
// (fill0) and on its right (fill1); every fill gets the edges that border it, turned so its region
// lies on their right, and they are chained end to end into closed contours. That rule is what
// makes shared edges, holes and style changes in the middle of a contour come out right.
#include <cstdint>
#include <vector>

#include "model/Shape.h"

namespace swf {

struct ShapeEdge {
    Point from, control, to;
    bool curved = false;
    uint32_t fill0 = 0, fill1 = 0, line = 0;  // 1-based style indices, 0 = none
};

// The styles in force between two NewStyles records and the edges drawn with them.
struct StyleGroup {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeEdge> edges;
};

std::vector<ShapeLayer> buildShapeLayers(const std::vector<StyleGroup>& groups);

}  // namespace swf
