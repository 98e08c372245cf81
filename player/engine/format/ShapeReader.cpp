/*
 * Decodes the bit-packed body of a shape tag into a Shape. readShape takes the id, bounds and
 * first style arrays, then passes them to readShapeRecords, which sorts edges into style groups
 * that buildShapeLayers turns into layers. The functions all advance the same BitReader, so each
 * field has to be read in its stored order, even one whose value is dropped. The shape version
 * selects the colour format, the count encoding and the line style layout.
 */
#include "format/ShapeReader.h"

#include <string>

#include "model/Limits.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// Each style takes at least this many bytes, so a count larger than the bytes left is damage.
void checkCount(const BitReader& r, size_t count, size_t minBytesEach, const char* what) {
    // Runs before the callers reserve memory, so a damaged count fails here and not after a large
    // allocation. For example, 40 line styles of at least 5 bytes need 200 bytes left.
    if (count * minBytesEach > r.remaining())
        throw MovieError(std::string(what) + " count " + std::to_string(count) +
                         " is larger than the data at offset " + std::to_string(r.fileOffset()));
}

Rgba readColor(BitReader& r, int shapeVersion) {
    // Alpha is stored from version 3 on; earlier shapes have three-byte colours.
    return shapeVersion >= 3 ? readRgba(r) : readRgb(r);
}

Gradient readGradient(BitReader& r, int shapeVersion, bool focal) {
    Gradient g;
    // The two modes and the stop count share one byte, 2 + 2 + 4 bits, so there are at most 15
    // stops.
    const uint32_t spread = r.ub(2);
    const uint32_t interpolation = r.ub(2);
    const uint32_t count = r.ub(4);
    // Reserved values read as the default, as do modes in shapes that predate them.
    g.spread = spread == 1   ? SpreadMode::Reflect
               : spread == 2 ? SpreadMode::Repeat
                             : SpreadMode::Pad;
    g.interpolation = interpolation == 1 ? Interpolation::LinearRgb : Interpolation::Rgb;
    for (uint32_t i = 0; i < count; ++i) {
        // Maps the byte 0 to 255 onto 0 to 1, so 51 becomes 0.2.
        const double ratio = r.u8() / 255.0;
        g.stops.push_back({ratio, readColor(r, shapeVersion)});
    }
    // The focal point is stored after the stops, and only for the focal type, so it cannot be read
    // earlier.
    if (focal) g.focalPoint = std::clamp(r.fixed8(), -1.0, 1.0);
    // A stop count of 0 yields one fully transparent stop, so a gradient read here is never
    // without stops.
    if (g.stops.empty()) g.stops.push_back({0, Rgba{0, 0, 0, 0}});
    return g;
}

std::vector<FillStyle> readFillStyles(BitReader& r, int shapeVersion) {
    size_t count = r.u8();
    // In version 1 a count byte of 0xFF means 255 styles; from version 2 it announces a 16-bit
    // count instead.
    if (count == 0xFF && shapeVersion >= 2) count = r.u16();
    checkCount(r, count, 1, "fill style");
    std::vector<FillStyle> fills;
    fills.reserve(count);
    for (size_t i = 0; i < count; ++i) fills.push_back(readFillStyle(r, shapeVersion));
    return fills;
}

LineStyle readLineStyle(BitReader& r, int shapeVersion) {
    LineStyle s;
    s.width = r.u16();
    // Before version 4 a style is just a width and a colour. From version 4 flags follow the width
    // and tell whether a fill style or an RGBA colour comes next.
    if (shapeVersion < 4) {
        s.color = readColor(r, shapeVersion);
        return s;
    }
    if (readLineStyle2Flags(r, s)) {
        auto fill = std::make_shared<FillStyle>(readFillStyle(r, shapeVersion));
        s.color =
            fill->kind == FillStyle::Kind::Solid ? fill->color : fill->gradient.stops[0].color;
        s.fill = std::move(fill);
    } else {
        s.color = readRgba(r);
    }
    return s;
}

std::vector<LineStyle> readLineStyles(BitReader& r, int shapeVersion) {
    size_t count = r.u8();
    // Unlike the fill count, 0xFF announces a 16-bit count here in every version.
    if (count == 0xFF) count = r.u16();
    // The smallest line style is a two-byte width and a three-byte RGB colour, hence 5.
    checkCount(r, count, 5, "line style");
    std::vector<LineStyle> lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i) lines.push_back(readLineStyle(r, shapeVersion));
    return lines;
}

}  // namespace

bool readLineStyle2Flags(BitReader& r, LineStyle& s) {
    auto cap = [](uint32_t v) {
        // The unassigned value 3 falls back to Round, for caps and for the join below.
        return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round;
    };
    s.startCap = cap(r.ub(2));
    const uint32_t join = r.ub(2);
    s.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
    const bool hasFill = r.ub(1);
    s.noHScale = r.ub(1);
    s.noVScale = r.ub(1);
    s.pixelHinting = r.ub(1);
    // Skips five reserved bits; without this the noClose bit and the end cap would be read from
    // the wrong place. The flags fill 16 bits in all.
    r.ub(5);
    s.noClose = r.ub(1);
    s.endCap = cap(r.ub(2));
    // The limit is stored only for miter joins, as 8.8 fixed point: 0x0300 gives 3.0. Reading it
    // for another join would swallow the start of the colour or fill.
    if (join == 2) s.miterLimit = r.u16() / 256.0;
    return hasFill;
}

Rgba readRgb(BitReader& r) {
    Rgba c;
    c.r = r.u8(), c.g = r.u8(), c.b = r.u8();
    return c;
}

Rgba readRgba(BitReader& r) {
    Rgba c;
    c.r = r.u8(), c.g = r.u8(), c.b = r.u8(), c.a = r.u8();
    return c;
}

Bounds readRect(BitReader& r) {
    r.align();
    const int n = static_cast<int>(r.ub(5));
    Bounds b;
    // Both x values come before both y values, all in the width n just read.
    b.xMin = r.sb(n);
    b.xMax = r.sb(n);
    b.yMin = r.sb(n);
    b.yMax = r.sb(n);
    b.empty = false;
    r.align();
    return b;
}

Matrix readMatrix(BitReader& r) {
    r.align();
    Matrix m;
    // Scale and skew are each optional, with a presence bit and a bit width of their own; an
    // absent pair keeps Matrix's defaults. The translation has no presence bit and is always read.
    if (r.ub(1)) {
        const int n = static_cast<int>(r.ub(5));
        m.a = r.fb(n);
        m.d = r.fb(n);
    }
    if (r.ub(1)) {
        const int n = static_cast<int>(r.ub(5));
        m.b = r.fb(n);
        m.c = r.fb(n);
    }
    const int n = static_cast<int>(r.ub(5));
    m.tx = r.sb(n);
    m.ty = r.sb(n);
    r.align();
    return m;
}

ColorTransform readColorTransform(BitReader& r, bool withAlpha) {
    r.align();
    ColorTransform cx;
    // The add flag comes first, yet the multiply terms are stored before the add terms.
    // Multipliers are in 256ths, so a raw 128 gives 0.5, while add terms are used as they are.
    const bool hasAdd = r.ub(1);
    const bool hasMul = r.ub(1);
    const int n = static_cast<int>(r.ub(4));
    if (hasMul) {
        cx.rMul = r.sb(n) / 256.0;
        cx.gMul = r.sb(n) / 256.0;
        cx.bMul = r.sb(n) / 256.0;
        if (withAlpha) cx.aMul = r.sb(n) / 256.0;
    }
    if (hasAdd) {
        cx.rAdd = r.sb(n);
        cx.gAdd = r.sb(n);
        cx.bAdd = r.sb(n);
        if (withAlpha) cx.aAdd = r.sb(n);
    }
    r.align();
    return cx;
}

FillStyle readFillStyle(BitReader& r, int shapeVersion) {
    FillStyle f;
    const uint8_t type = r.u8();
    switch (type) {
        case 0x00:
            f.kind = FillStyle::Kind::Solid;
            f.color = readColor(r, shapeVersion);
            break;
        case 0x10:
        case 0x12:
        case 0x13:
            f.kind = type == 0x10   ? FillStyle::Kind::Linear
                     : type == 0x12 ? FillStyle::Kind::Radial
                                    : FillStyle::Kind::Focal;
            f.matrix = readMatrix(r);
            f.gradient = readGradient(r, shapeVersion, type == 0x13);
            break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            f.kind = FillStyle::Kind::Bitmap;
            f.bitmapId = r.u16();
            f.matrix = readMatrix(r);
            // Of the four bitmap types, 0x40 and 0x42 repeat, and 0x40 and 0x41 are smoothed; 0x43
            // does neither.
            f.bitmapRepeat = type == 0x40 || type == 0x42;
            f.bitmapSmooth = type == 0x40 || type == 0x41;
            break;
        default:
            // The type byte has already been consumed, so the offset is stepped back by one to
            // point at it.
            throw MovieError("unknown fill style type " + std::to_string(type) + " at offset " +
                             std::to_string(r.fileOffset() - 1));
    }
    return f;
}

std::vector<StyleGroup> readShapeRecords(BitReader& r, int shapeVersion, StyleGroup first,
                                         bool allowNewStyles) {
    std::vector<StyleGroup> groups;
    groups.push_back(std::move(first));
    int fillBits = static_cast<int>(r.ub(4));
    int lineBits = static_cast<int>(r.ub(4));
    Point pen;
    // These indices and the pen stay in force from record to record until a style change replaces
    // them, so every edge carries a full copy.
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    size_t edges = 0;
    while (true) {
        if (r.ub(1) == 0) {
            const uint32_t flags = r.ub(5);
            // A style change with no flags set is the end record.
            if (flags == 0) break;
            if (flags & 0x01) {
                const int n = static_cast<int>(r.ub(5));
                // A move is absolute in shape coordinates, unlike the edge deltas, which are
                // relative to the pen.
                pen.x = r.sb(n);
                pen.y = r.sb(n);
            }
            // Indices in this record use the old bit widths; the new widths are read only after
            // the new style arrays further down.
            if (flags & 0x02) fill0 = r.ub(fillBits);
            if (flags & 0x04) fill1 = r.ub(fillBits);
            if (flags & 0x08) line = r.ub(lineBits);
            if ((flags & 0x10) && allowNewStyles) {
                StyleGroup next;
                next.fills = readFillStyles(r, shapeVersion);
                next.lines = readLineStyles(r, shapeVersion);
                // Edges go to groups.back(), so from here on they belong to the new styles.
                groups.push_back(std::move(next));
                fillBits = static_cast<int>(r.ub(4));
                lineBits = static_cast<int>(r.ub(4));
            }
            continue;
        }
        // A few bits per edge make millions in a small file; checked as they come, so such a
        // shape costs only the reading up to the limit.
        if (++edges > limits::kShapeEdges)
            throw LimitError("a shape of more than " + std::to_string(limits::kShapeEdges) +
                             " edges is over the limit");
        ShapeEdge e;
        e.from = pen;
        e.fill0 = fill0, e.fill1 = fill1, e.line = line;
        const bool straight = r.ub(1);
        // The width is stored less 2, so four bits cover 2 to 17.
        const int n = static_cast<int>(r.ub(4)) + 2;
        if (straight) {
            double dx = 0, dy = 0;
            // The first bit marks a line with both deltas. Otherwise a second bit tells vertical
            // from horizontal, and only the one delta is stored.
            if (r.ub(1)) {
                dx = r.sb(n);
                dy = r.sb(n);
            } else if (r.ub(1)) {
                dy = r.sb(n);
            } else {
                dx = r.sb(n);
            }
            e.to = {pen.x + dx, pen.y + dy};
        } else {
            e.curved = true;
            // The end point is relative to the control point, not to the pen. From pen (100, 50),
            // deltas (10, 0) and (0, 10) give control (110, 50) and end (110, 60). Braced
            // initialisers evaluate left to right, which keeps x read before y.
            e.control = {pen.x + r.sb(n), pen.y + r.sb(n)};
            e.to = {e.control.x + r.sb(n), e.control.y + r.sb(n)};
        }
        pen = e.to;
        groups.back().edges.push_back(e);
    }
    r.align();
    return groups;
}

Shape readShape(BitReader& r, int shapeVersion) {
    Shape shape;
    shape.id = r.u16();
    shape.bounds = readRect(r);
    if (shapeVersion >= 4) {
        // Still has to be read, to bring the reader to the flags byte behind it.
        readRect(r);  // edge bounds: only a hint
        const uint8_t flags = r.u8();
        shape.usesNonScalingStrokes = flags & 0x02;
    }
    StyleGroup first;
    first.fills = readFillStyles(r, shapeVersion);
    first.lines = readLineStyles(r, shapeVersion);
    shape.layers = buildShapeLayers(readShapeRecords(r, shapeVersion, std::move(first), true));
    return shape;
}

}  // namespace swf
