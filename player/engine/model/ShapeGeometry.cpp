/*
 * Rebuilds closed fill outlines and stroke lines from a shape's loose edge records. For each style
 * group, every edge is handed to the fills on its two sides, turned around for one of them, and to
 * its line style. The pieces of each fill are then chained by matching end points, while strokes
 * keep their record order and are only split where the pen jumps. Groups stay in their given
 * order, which is the order they paint in.
 */
#include "model/ShapeGeometry.h"

#include <cmath>
#include <unordered_map>

namespace swf {
namespace {

struct Segment {
    Point from, control, to;
    bool curved = false;
};

// Edge end points come from integer twips, so exact matching on rounded values is safe.
uint64_t pointKey(Point p) {
    // Going through a signed integer lets negative coordinates wrap to a fixed bit pattern, and
    // the unsigned type keeps a negative y from spilling into x's half of the key. Blended morph
    // edges can bring fractions: 9.6 and 10.4 both become 10.
    const auto x = static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.x)));
    const auto y = static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.y)));
    return (uint64_t{x} << 32) | y;
}

bool samePoint(Point a, Point b) {
    return pointKey(a) == pointKey(b);
}

// Only the control and end points are added, so the path must already stand at the segment's
// start.
void appendSegment(Path& path, const Segment& s) {
    if (s.curved)
        path.quadTo(s.control, s.to);
    else
        path.lineTo(s.to);
}

// Chains directed segments into contours, preferring the segment that follows in record order
// so paths keep the author's drawing order, and otherwise any unused segment starting where the
// contour stands.
Path joinContours(const std::vector<Segment>& segments) {
    Path path;
    struct Starts {
        std::vector<size_t> indices;
        // Used segments never become free again, so the cursor only moves forward and each list is
        // walked once over the whole run.
        size_t cursor = 0;
    };
    std::unordered_map<uint64_t, Starts> byStart;
    byStart.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
        byStart[pointKey(segments[i].from)].indices.push_back(i);
    std::vector<bool> used(segments.size(), false);

    // Finds a free segment without claiming it; the loop below marks it as used. Gives -1 when
    // none is left.
    auto takeStartingAt = [&](Point p) -> std::ptrdiff_t {
        auto it = byStart.find(pointKey(p));
        if (it == byStart.end()) return -1;
        auto& starts = it->second;
        while (starts.cursor < starts.indices.size() && used[starts.indices[starts.cursor]])
            ++starts.cursor;
        if (starts.cursor == starts.indices.size()) return -1;
        return static_cast<std::ptrdiff_t>(starts.indices[starts.cursor]);
    };

    for (size_t first = 0; first < segments.size(); ++first) {
        if (used[first]) continue;
        const Point contourStart = segments[first].from;
        path.moveTo(contourStart);
        size_t current = first;
        while (true) {
            used[current] = true;
            appendSegment(path, segments[current]);
            const Point end = segments[current].to;
            // A contour ends the first time it returns to its start, even if more segments leave
            // from there; those begin contours of their own.
            if (samePoint(end, contourStart)) break;
            std::ptrdiff_t next = -1;
            // With corners A to D recorded as AB, CD, BC, DA, the record after AB does not start
            // at B, so the lookup finds BC, then CD in the same way, and DA closes the square.
            if (current + 1 < segments.size() && !used[current + 1] &&
                samePoint(segments[current + 1].from, end))
                next = static_cast<std::ptrdiff_t>(current + 1);
            else
                next = takeStartingAt(end);
            if (next < 0) break;
            current = static_cast<size_t>(next);
        }
        // A chain that ran into a dead end is closed too, by a straight line back to its start.
        path.close();
    }
    return path;
}

Segment reversed(const ShapeEdge& e) {
    return {e.to, e.control, e.from, e.curved};
}
Segment forward(const ShapeEdge& e) {
    return {e.from, e.control, e.to, e.curved};
}

ShapeLayer buildLayer(const StyleGroup& group) {
    ShapeLayer layer;
    std::vector<std::vector<Segment>> fillSegments(group.fills.size());
    std::vector<std::vector<const ShapeEdge*>> lineEdges(group.lines.size());
    for (const ShapeEdge& e : group.edges) {
        // An edge with the same fill on both sides borders nothing and would only cut the region
        // in two. It can still carry a line, which is handled separately below.
        if (e.fill0 != e.fill1) {
            // Indices count from 1 and those beyond the style list are ignored. With fill0 = 1 and
            // fill1 = 2, the edge goes forward into slot 1 and reversed into slot 0.
            if (e.fill1 != 0 && e.fill1 <= group.fills.size())
                fillSegments[e.fill1 - 1].push_back(forward(e));
            if (e.fill0 != 0 && e.fill0 <= group.fills.size())
                fillSegments[e.fill0 - 1].push_back(reversed(e));
        }
        if (e.line != 0 && e.line <= group.lines.size()) lineEdges[e.line - 1].push_back(&e);
    }
    for (size_t i = 0; i < fillSegments.size(); ++i) {
        if (fillSegments[i].empty()) continue;
        layer.fills.push_back({joinContours(fillSegments[i]), group.fills[i]});
    }
    for (size_t i = 0; i < lineEdges.size(); ++i) {
        if (lineEdges[i].empty()) continue;
        Path path;
        Point subpathStart, pen;
        bool open = false;
        auto finishSubpath = [&] {
            // Closing makes the ends meet in a join instead of two caps, so it happens only when
            // the pen is back at its start and the style allows it.
            if (open && samePoint(pen, subpathStart) && !group.lines[i].noClose) path.close();
            open = false;
        };
        for (const ShapeEdge* e : lineEdges[i]) {
            // The previous subpath must be finished before moveTo, or the close would apply to the
            // new one.
            if (!open || !samePoint(e->from, pen)) {
                finishSubpath();
                path.moveTo(e->from);
                subpathStart = e->from;
                open = true;
            }
            appendSegment(path, forward(*e));
            pen = e->to;
        }
        finishSubpath();
        path.fillRule = FillRule::NonZero;
        layer.strokes.push_back({std::move(path), group.lines[i]});
    }
    return layer;
}

}  // namespace

std::vector<ShapeLayer> buildShapeLayers(const std::vector<StyleGroup>& groups) {
    std::vector<ShapeLayer> layers;
    for (const StyleGroup& g : groups) {
        ShapeLayer layer = buildLayer(g);
        // Groups that paint nothing are dropped, so a layer's index need not match its group's.
        if (!layer.fills.empty() || !layer.strokes.empty()) layers.push_back(std::move(layer));
    }
    return layers;
}

}  // namespace swf
