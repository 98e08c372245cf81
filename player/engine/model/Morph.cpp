// Morph shapes at a ratio: points, colours, widths, matrices and gradient stops all move in a
// straight line from start to end.
#include "model/Morph.h"

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

// Ratios drawn recently; beyond this many the cache starts over.
constexpr size_t kMaxCachedRatios = 32;

// Starts from a and adds a share of the difference, so going from 10 to 30 at t = 0.25 gives 10 +
// 20 * 0.25 = 15.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Each channel, alpha included, is rounded before the narrowing cast, which would otherwise cut
// the fraction off: 10 to 20 at t = 0.25 gives 12.5 and is stored as 13.
Rgba lerp(Rgba a, Rgba b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(std::lround(lerp(x, y, t)), 0L, 255L));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// The six entries move independently, so a turn is not kept rigid on the way: from the identity to
// a half turn, both a and d pass through 0 at t = 0.5.
Matrix lerp(const Matrix& a, const Matrix& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
            lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}

Point lerp(Point a, Point b, double t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

FillStyle lerp(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle f = a;
    f.color = lerp(a.color, b.color, t);
    f.matrix = lerp(a.matrix, b.matrix, t);
    // Stops are paired by position. If the end gradient has fewer, the remaining start stops keep
    // their own ratio and colour, since f began as a copy of the start.
    for (size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
        f.gradient.stops[i].ratio = lerp(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
        f.gradient.stops[i].color = lerp(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
    }
    return f;
}

// A straight edge standing in for a curve: its control point halfway along.
ShapeEdge asCurve(ShapeEdge e) {
    if (!e.curved) {
        // A quadratic curve with its control point midway traces the same straight line, so this
        // changes how the edge blends and not how it looks: (0, 0) to (20, 0) gets the control
        // (10, 0).
        e.control = lerp(e.from, e.to, 0.5);
        e.curved = true;
    }
    return e;
}

}  // namespace

std::shared_ptr<const Shape> MorphShape::at(uint16_t ratio) const {
    auto it = cache_.find(ratio);
    if (it != cache_.end()) return it->second;
    // Callers hold shared pointers, so shapes already handed out outlive the clearing.
    if (cache_.size() >= kMaxCachedRatios) cache_.clear();
    // Dividing by 65535.0 makes the highest ratio exactly 1, and keeps the division out of integer
    // arithmetic.
    const double t = ratio / 65535.0;
    StyleGroup group;
    for (size_t i = 0; i < startFills.size(); ++i)
        group.fills.push_back(lerp(startFills[i], endFills[i], t));
    for (size_t i = 0; i < startLines.size(); ++i) {
        LineStyle l = startLines[i];
        l.width = lerp(startLines[i].width, endLines[i].width, t);
        l.color = lerp(startLines[i].color, endLines[i].color, t);
        group.lines.push_back(l);
    }
    group.edges.reserve(startEdges.size());
    for (size_t i = 0; i < startEdges.size(); ++i) {
        // A start edge without a partner stays where it is at every ratio.
        if (i >= endEdges.size()) {
            group.edges.push_back(startEdges[i]);
            continue;
        }
        ShapeEdge a = startEdges[i], b = endEdges[i];
        // A line and a curve can only be blended as two curves; asCurve leaves the one that is
        // already curved untouched.
        if (a.curved != b.curved) a = asCurve(a), b = asCurve(b);
        // Copied from the start edge because that one carries the fill and line indices.
        ShapeEdge e = a;
        e.from = lerp(a.from, b.from, t);
        e.to = lerp(a.to, b.to, t);
        e.control = lerp(a.control, b.control, t);
        group.edges.push_back(e);
    }
    auto shape = std::make_shared<Shape>();
    shape->id = id;
    shape->bounds =
        Bounds{lerp(startBounds.xMin, endBounds.xMin, t), lerp(startBounds.yMin, endBounds.yMin, t),
               lerp(startBounds.xMax, endBounds.xMax, t), lerp(startBounds.yMax, endBounds.yMax, t),
               startBounds.empty};
    shape->layers = buildShapeLayers({group});
    return cache_.emplace(ratio, std::move(shape)).first->second;
}

}  // namespace swf
