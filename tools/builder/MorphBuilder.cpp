/*
 * Records a morph shape as one list of style changes, moves, lines and curves, and turns that list
 * into the body of a SWF morph tag. The drawing calls only append; body() walks the list for the
 * two bounding boxes, then has edges() write it once per side. Both sides come from the same
 * records in the same order, so their edges pair up. Positions are absolute in the list and become
 * pen-relative deltas only while writing.
 */
#include "MorphBuilder.h"

#include <algorithm>

namespace builder {
namespace {

void rgba(ByteWriter& w, Rgba c) {
    w.u8(c.r), w.u8(c.g), w.u8(c.b), w.u8(c.a);
}

// Counts up to 254 take one byte; 0xFF announces a 16-bit count instead. So 254 is written as FE,
// and 255 as FF followed by the 16-bit value 255. n must not exceed 65535, as the cast keeps only
// 16 bits.
void count(ByteWriter& w, size_t n) {
    if (n < 0xFF) {
        w.u8(static_cast<uint8_t>(n));
    } else {
        w.u8(0xFF);
        w.u16(static_cast<uint16_t>(n));
    }
}

// The width starts at 2 because line and curve records store it minus 2, so a smaller one could
// not be written.
int bitsFor(std::initializer_list<int> values) {
    int n = 2;
    for (int v : values) n = std::max(n, signedBits(v));
    return n;
}

}  // namespace

// Indices are those returned by addFill and addLine, counted from 1, with 0 for no style. The
// positions stay zero, which is why body() leaves this record out of the bounds.
void MorphBuilder::setStyles(int fill0, int fill1, int line) {
    Record r{Record::Styles};
    r.fill0 = fill0, r.fill1 = fill1, r.line = line;
    records_.push_back(r);
}

void MorphBuilder::moveTo(int sx, int sy, int ex, int ey) {
    records_.push_back({Record::Move, 0, 0, 0, {sx, sy}, {ex, ey}});
}

void MorphBuilder::lineTo(int sx, int sy, int ex, int ey) {
    records_.push_back({Record::Line, 0, 0, 0, {sx, sy}, {ex, ey}});
}

void MorphBuilder::curveTo(int scx, int scy, int sx, int sy, int ecx, int ecy, int ex, int ey) {
    records_.push_back({Record::Curve, 0, 0, 0, {scx, scy, sx, sy}, {ecx, ecy, ex, ey}});
}

void MorphBuilder::rectangle(const Rect& s, const Rect& e, int fill, int line) {
    setStyles(0, fill, line);
    moveTo(s.xMin, s.yMin, e.xMin, e.yMin);
    lineTo(s.xMax, s.yMin, e.xMax, e.yMin);
    lineTo(s.xMax, s.yMax, e.xMax, e.yMax);
    lineTo(s.xMin, s.yMax, e.xMin, e.yMax);
    lineTo(s.xMin, s.yMin, e.xMin, e.yMin);
}

// The start SHAPE carries the style changes; the end one only moves and edges.
std::vector<uint8_t> MorphBuilder::edges(bool end) const {
    ByteWriter w;
    // The end side selects no styles, so it declares zero-width indices. On the start side the
    // width must hold the highest index, which equals the list size.
    const int fillBits = end ? 0 : unsignedBits(static_cast<uint32_t>(fills_.size()));
    const int lineBits = end ? 0 : unsignedBits(static_cast<uint32_t>(lines_.size()));
    w.ub(static_cast<uint32_t>(fillBits), 4);
    w.ub(static_cast<uint32_t>(lineBits), 4);
    int penX = 0, penY = 0;
    for (const Record& r : records_) {
        const int* p = end ? r.e : r.s;
        switch (r.kind) {
            case Record::Styles:
                if (end) break;
                w.ub(0, 1);
                // The flags announce line, fill1 and fill0, but the indices must follow in the
                // order fill0, fill1, line.
                w.ub(0b01110, 5);
                w.ub(static_cast<uint32_t>(r.fill0), fillBits);
                w.ub(static_cast<uint32_t>(r.fill1), fillBits);
                w.ub(static_cast<uint32_t>(r.line), lineBits);
                break;
            case Record::Move: {
                const int n = bitsFor({p[0], p[1]});
                w.ub(0, 1);
                w.ub(0b00001, 5);
                w.ub(static_cast<uint32_t>(n), 5);
                w.sb(p[0], n);
                w.sb(p[1], n);
                penX = p[0], penY = p[1];
                break;
            }
            case Record::Line: {
                const int dx = p[0] - penX, dy = p[1] - penY;
                const int n = bitsFor({dx, dy});
                w.ub(0b11, 2);
                // A width of 9 is stored as 7. The 1 that follows marks a general line, which
                // carries both deltas even when one is zero.
                w.ub(static_cast<uint32_t>(n - 2), 4);
                w.ub(1, 1);
                w.sb(dx, n);
                w.sb(dy, n);
                penX = p[0], penY = p[1];
                break;
            }
            case Record::Curve: {
                // The control point is relative to the pen, the end point to the control point.
                // From pen (0, 0), control (10, 0) and end (10, 10) give 10, 0, 0, 10.
                const int cx = p[0] - penX, cy = p[1] - penY, ax = p[2] - p[0], ay = p[3] - p[1];
                const int n = bitsFor({cx, cy, ax, ay});
                w.ub(0b10, 2);
                w.ub(static_cast<uint32_t>(n - 2), 4);
                w.sb(cx, n), w.sb(cy, n), w.sb(ax, n), w.sb(ay, n);
                penX = p[2], penY = p[3];
                break;
            }
        }
    }
    // Six zero bits, a non-edge record without flags, end the shape.
    w.ub(0, 6);
    return w.take();
}

std::vector<uint8_t> MorphBuilder::body(uint16_t id) const {
    Rect startBounds{0, 0, 0, 0}, endBounds{0, 0, 0, 0};
    bool first = true;
    for (const Record& r : records_) {
        if (r.kind == Record::Styles) continue;
        const int k = r.kind == Record::Curve ? 2 : 0;
        for (auto [rect, p] : {std::pair{&startBounds, r.s}, std::pair{&endBounds, r.e}}) {
            // The first drawn record seeds the box, so a shape spanning 100 to 300 gets a minimum
            // of 100, not the initial 0.
            if (first) *rect = {p[k], p[k], p[k + 1], p[k + 1]};
            rect->xMin = std::min(rect->xMin, p[k]), rect->xMax = std::max(rect->xMax, p[k]);
            rect->yMin = std::min(rect->yMin, p[k + 1]),
            rect->yMax = std::max(rect->yMax, p[k + 1]);
        }
        first = false;
    }
    ByteWriter styles;
    count(styles, fills_.size());
    for (const MorphFill& f : fills_) {
        styles.u8(f.type);
        if (f.type == 0x00) {
            rgba(styles, f.startColor), rgba(styles, f.endColor);
        } else if (f.type == 0x10 || f.type == 0x12) {
            writeMatrix(styles, f.startMatrix);
            writeMatrix(styles, f.endMatrix);
            styles.u8(static_cast<uint8_t>(f.stops.size()));
            for (const auto& [sr, sc, er, ec] : f.stops) {
                styles.u8(sr), rgba(styles, sc), styles.u8(er), rgba(styles, ec);
            }
        }
    }
    count(styles, lines_.size());
    for (const MorphLine& l : lines_) {
        styles.u16(l.startWidth);
        styles.u16(l.endWidth);
        if (version2) styles.u16(0);  // round caps and joins, no fill
        rgba(styles, l.startColor), rgba(styles, l.endColor);
    }
    const auto startEdges = edges(false);
    ByteWriter w;
    w.u16(id);
    writeRect(w, startBounds);
    writeRect(w, endBounds);
    if (version2) {
        writeRect(w, startBounds);
        writeRect(w, endBounds);
        w.u8(0x01);
    }
    const auto styleBytes = styles.take();
    // This is the distance from just after this field to the end edges, so the styles and start
    // edges have to be complete before it is written.
    w.u32(static_cast<uint32_t>(styleBytes.size() + startEdges.size()));
    w.bytes(styleBytes);
    w.bytes(startEdges);
    w.bytes(edges(true));
    return w.take();
}

uint16_t defineMorphShape(MovieBuilder& movie, const MorphBuilder& morph) {
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(morph.tagCode(), morph.body(id));
    return id;
}

}  // namespace builder
