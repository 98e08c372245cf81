#pragma once
// Morph shapes (DefineMorphShape, DefineMorphShape2): a start and an end shape with paired
// edges and styles. Drawn at an instance's ratio by interpolating both into an ordinary Shape;
// the last few ratios drawn are kept so a still or looping morph reuses its paths.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/Shape.h"
#include "model/ShapeGeometry.h"

namespace swf {

struct MorphShape {
    uint16_t id = 0;
    Bounds startBounds, endBounds;
    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    std::vector<ShapeEdge> startEdges;  // carry the style indices
    std::vector<ShapeEdge> endEdges;    // geometry only

    // The shape at `ratio` (0 = start, 65535 = end).
    std::shared_ptr<const Shape> at(uint16_t ratio) const;

private:
    mutable std::map<uint16_t, std::shared_ptr<const Shape>> cache_;
};

}  // namespace swf
