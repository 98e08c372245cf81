// Reads morph shapes and interpolates them: points, colours, widths, matrices and gradient
// stops all move in a straight line from start to end.
#include <algorithm>
#include <string>

#include "format/ShapeReader.h"
#include "model/Morph.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// Ratios drawn recently; beyond this many the cache starts over.
constexpr size_t kMaxCachedRatios = 32;

// The other overloads build on this one. A t of 0 gives a, and 100 to 200 at 0.25 gives 125.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Channels are rounded to the nearest value, not cut off: 10 to 13 at 0.5 is 11.5 and becomes 12.
// The clamp keeps the cast to a byte in range.
Rgba lerp(Rgba a, Rgba b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(std::lround(lerp(x, y, t)), 0L, 255L));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// The six numbers move separately, so a rotation is not kept as one: from the identity to a half
// turn, the scale terms go from 1 to -1 and are 0 midway.
Matrix lerp(const Matrix& a, const Matrix& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
            lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}

Point lerp(Point a, Point b, double t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Starting from a copy of a keeps its kind, spread, bitmap id and flags; only colour, matrix and
// stops move. If b has fewer stops, the extra ones in a keep their start values.
FillStyle lerp(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle f = a;
    f.color = lerp(a.color, b.color, t);
    f.matrix = lerp(a.matrix, b.matrix, t);
    for (size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
        f.gradient.stops[i].ratio = lerp(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
        f.gradient.stops[i].color = lerp(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
    }
    return f;
}

// The bytes alternate between start and end, so the two styles have to be filled side by side.
// Stops are appended, which means both must come in with empty gradients.
void readMorphFill(BitReader& r, FillStyle& start, FillStyle& end) {
    const uint8_t type = r.u8();
    switch (type) {
        case 0x00:
            start.kind = end.kind = FillStyle::Kind::Solid;
            start.color = readRgba(r);
            end.color = readRgba(r);
            break;
        case 0x10:
        case 0x12:
        case 0x13: {
            start.kind = end.kind = type == 0x10   ? FillStyle::Kind::Linear
                                    : type == 0x12 ? FillStyle::Kind::Radial
                                                   : FillStyle::Kind::Focal;
            start.matrix = readMatrix(r);
            end.matrix = readMatrix(r);
            // Two values share this byte: 0x42 has 1 in its top two bits, which is Reflect, and 2
            // in its low four, which is the stop count.
            const uint8_t head = r.u8();
            const size_t count = head & 0x0F;
            if (count == 0) throw MovieError("morph gradient without stops");
            const auto spread = (head >> 6) == 1   ? SpreadMode::Reflect
                                : (head >> 6) == 2 ? SpreadMode::Repeat
                                                   : SpreadMode::Pad;
            start.gradient.spread = end.gradient.spread = spread;
            for (size_t i = 0; i < count; ++i) {
                // Maps the byte to 0 through 1, so 255 is exactly the end of the gradient.
                const double sr = r.u8() / 255.0;
                const Rgba sc = readRgba(r);
                const double er = r.u8() / 255.0;
                const Rgba ec = readRgba(r);
                start.gradient.stops.push_back({sr, sc});
                end.gradient.stops.push_back({er, ec});
            }
            break;
        }
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            start.kind = end.kind = FillStyle::Kind::Bitmap;
            start.bitmapId = end.bitmapId = r.u16();
            start.matrix = readMatrix(r);
            end.matrix = readMatrix(r);
            start.bitmapRepeat = end.bitmapRepeat = type == 0x40 || type == 0x42;
            start.bitmapSmooth = end.bitmapSmooth = type == 0x40 || type == 0x41;
            break;
        default:
            throw MovieError("unknown morph fill type " + std::to_string(type));
    }
}

void readMorphLine(BitReader& r, int version, LineStyle& start, LineStyle& end) {
    start.width = r.u16();
    end.width = r.u16();
    if (version == 1) {
        start.color = readRgba(r);
        end.color = readRgba(r);
        return;
    }
    auto cap = [](uint32_t v) {
        return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round;
    };
    // The fields from here to the end cap take 2+2+1+1+1+1+5+1+2 bits, exactly two bytes, so the
    // data after them starts on a byte boundary. The five bits dropped on the way count too;
    // leaving out a read would shift all later fields.
    start.startCap = cap(r.ub(2));
    const uint32_t join = r.ub(2);
    start.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
    const bool hasFill = r.ub(1);
    start.noHScale = r.ub(1);
    start.noVScale = r.ub(1);
    start.pixelHinting = r.ub(1);
    r.ub(5);
    start.noClose = r.ub(1);
    start.endCap = cap(r.ub(2));
    // Present only for miter joins, as 8.8 fixed point: 0x0380 is 896, and 896 / 256 is 3.5.
    if (join == 2) start.miterLimit = r.u16() / 256.0;
    if (hasFill) {
        FillStyle a, b;
        readMorphFill(r, a, b);
        start.color = a.kind == FillStyle::Kind::Solid ? a.color : a.gradient.stops[0].color;
        end.color = b.kind == FillStyle::Kind::Solid ? b.color : b.gradient.stops[0].color;
    } else {
        start.color = readRgba(r);
        end.color = readRgba(r);
    }
    // Only width and colour differ between the ends. The rest was read into start and is copied
    // across here.
    LineStyle shared = start;
    shared.width = end.width;
    shared.color = end.color;
    end = shared;
}

// Counts up to 254 fit in the first byte; 0xFF means that the real count follows in 16 bits. The
// result sizes two lists in the caller, so it is checked against the bytes left first.
size_t readCount(BitReader& r) {
    size_t n = r.u8();
    if (n == 0xFF) n = r.u16();
    // Every style takes at least a few bytes.
    if (n > r.remaining()) throw MovieError("more morph styles than bytes");
    return n;
}

// A straight edge standing in for a curve: its control point halfway along.
ShapeEdge asCurve(ShapeEdge e) {
    if (!e.curved) {
        // A quadratic curve whose control point is the midpoint traces the same straight line, so
        // the edge looks unchanged but can now be blended with a real curve.
        e.control = lerp(e.from, e.to, 0.5);
        e.curved = true;
    }
    return e;
}

}  // namespace

// Start and end styles are kept in lists of equal length, where index i in one belongs to index i
// in the other; MorphShape::at depends on that pairing. Line styles come after the fills, and the
// start edges follow the lines.
MorphShape readMorphShape(BitReader& r, int version) {
    MorphShape m;
    m.id = r.u16();
    m.startBounds = readRect(r);
    m.endBounds = readRect(r);
    if (version == 2) {
        readRect(r);
        readRect(r);
        r.u8();
    }
    const uint32_t offset = r.u32();
    // Must follow the read of the offset field, because the distance is measured from the end of
    // that field. An offset of 0, or a target past the tag, leaves the reader where the start
    // edges ended.
    const size_t endEdgesAt = r.position() + offset;
    const size_t fills = readCount(r);
    m.startFills.resize(fills);
    m.endFills.resize(fills);
    for (size_t i = 0; i < fills; ++i) readMorphFill(r, m.startFills[i], m.endFills[i]);
    const size_t lines = readCount(r);
    m.startLines.resize(lines);
    m.endLines.resize(lines);
    for (size_t i = 0; i < lines; ++i) readMorphLine(r, version, m.startLines[i], m.endLines[i]);
    StyleGroup first;
    first.fills = m.startFills;
    first.lines = m.startLines;
    m.startEdges = readShapeRecords(r, 3, std::move(first), false).front().edges;
    // The offset says where the end edges start; when it points elsewhere in the tag, trust it.
    if (offset != 0 && endEdgesAt < r.bytes().size()) r.seek(endEdgesAt);
    m.endEdges = readShapeRecords(r, 3, StyleGroup{}, false).front().edges;
    return m;
}

// Builds the shape for one ratio, or returns the one built before. When 32 ratios are held, the
// cache is emptied before the next is added; shapes already returned stay alive through their
// shared pointers.
std::shared_ptr<const Shape> MorphShape::at(uint16_t ratio) const {
    auto it = cache_.find(ratio);
    if (it != cache_.end()) return it->second;
    if (cache_.size() >= kMaxCachedRatios) cache_.clear();
    // Ratio 0 is the start shape, 65535 the end shape, and 32768 lies just past the middle.
    const double t = ratio / 65535.0;
    StyleGroup group;
    for (size_t i = 0; i < startFills.size(); ++i)
        group.fills.push_back(lerp(startFills[i], endFills[i], t));
    // Caps, joins and flags come from the start line; width and colour alone are blended.
    for (size_t i = 0; i < startLines.size(); ++i) {
        LineStyle l = startLines[i];
        l.width = lerp(startLines[i].width, endLines[i].width, t);
        l.color = lerp(startLines[i].color, endLines[i].color, t);
        group.lines.push_back(l);
    }
    group.edges.reserve(startEdges.size());
    for (size_t i = 0; i < startEdges.size(); ++i) {
        // With fewer end edges than start edges, the unmatched start edges stay still. End edges
        // beyond the start list are ignored, since the loop runs over the start.
        if (i >= endEdges.size()) {
            group.edges.push_back(startEdges[i]);
            continue;
        }
        ShapeEdge a = startEdges[i], b = endEdges[i];
        // A straight edge has no control point to blend, so in a mixed pair it is turned into a
        // curve first. Two straight edges stay straight.
        if (a.curved != b.curved) a = asCurve(a), b = asCurve(b);
        // Copying a carries over what is not blended, such as whether the edge is curved.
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
    // Layers are built from the blended edges for each new ratio, which is the work the cache
    // saves.
    shape->layers = buildShapeLayers({group});
    return cache_.emplace(ratio, std::move(shape)).first->second;
}

}  // namespace swf
