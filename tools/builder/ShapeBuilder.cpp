/*
 * Path calls are stored as a list of style changes and edges, and body() later turns that list
 * into the bytes of a shape tag. Edges are kept as deltas from the pen, so each drawing call
 * depends on where the last one ended, while points_ keeps the absolute positions for the bounding
 * box. Style indices count within the newest group, and a newStyles() record marks where the next
 * group takes over. Index widths come from the group sizes when body() runs, so a style may be
 * added after the records that use it, as long as no newStyles() lies between.
 */
#include "ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace builder {
namespace {

// The gradient square runs from -16384 to 16384, hence the division by its side of 32768; the
// translation puts its centre in the middle of the box. For x from 0 to 2000 the scale is 2000 /
// 32768 and tx is 1000, so -16384 lands on 0 and 16384 on 2000.
Matrix gradientBox(int x0, int y0, int x1, int y1) {
    return Matrix::scale((x1 - x0) / 32768.0, (y1 - y0) / 32768.0, (x0 + x1) / 2, (y0 + y1) / 2);
}

// One width that holds each of the values, since the fields of a record share it: 100 needs 8 bits
// and -3 needs 3, so the pair takes 8.
int bitsFor(std::initializer_list<int> values) {
    int n = 1;
    for (int v : values) n = std::max(n, signedBits(v));
    return n;
}

}  // namespace

FillSpec FillSpec::linear(std::vector<std::pair<uint8_t, Rgba>> stops, int x0, int y0, int x1,
                          int y1) {
    FillSpec f;
    f.kind = Kind::Linear;
    f.stops = std::move(stops);
    f.matrix = gradientBox(x0, y0, x1, y1);
    return f;
}

FillSpec FillSpec::radial(std::vector<std::pair<uint8_t, Rgba>> stops, int x0, int y0, int x1,
                          int y1) {
    FillSpec f = linear(std::move(stops), x0, y0, x1, y1);
    f.kind = Kind::Radial;
    return f;
}

// The size after the push is the index, because 0 is kept for "none". Numbering starts again at 1
// after newStyles(), so indices from an earlier group mean something else from then on.
int ShapeBuilder::addFill(const FillSpec& fill) {
    groups_.back().fills.push_back(fill);
    return static_cast<int>(groups_.back().fills.size());
}

int ShapeBuilder::addLine(const LineSpec& line) {
    groups_.back().lines.push_back(line);
    return static_cast<int>(groups_.back().lines.size());
}

// The record holds the group's number and not a pointer, as groups_ may move its elements when it
// grows. The group is still empty here; styles added later are written at this record's place in
// the stream.
void ShapeBuilder::newStyles() {
    groups_.emplace_back();
    StyleChange c;
    c.newGroup = static_cast<int>(groups_.size()) - 1;
    records_.emplace_back(c);
}

void ShapeBuilder::setStyles(int fill0, int fill1, int line) {
    StyleChange c;
    c.fill0 = fill0, c.fill1 = fill1, c.line = line;
    records_.emplace_back(c);
}

// A move is stored as an absolute position, unlike the edges. The point counts towards the bounds
// even if no edge follows.
void ShapeBuilder::moveTo(int x, int y) {
    StyleChange c;
    c.move = {x, y};
    records_.emplace_back(c);
    penX_ = x, penY_ = y;
    points_.emplace_back(x, y);
}

// The delta is taken before the pen moves: from (100, 50) to (300, 50) gives dx 200, dy 0.
void ShapeBuilder::lineTo(int x, int y) {
    records_.emplace_back(Edge{x - penX_, y - penY_});
    penX_ = x, penY_ = y;
    points_.emplace_back(x, y);
}

// The anchor delta starts at the control point, not at the pen. The control point joins points_
// too: a quadratic curve stays within the triangle of its three points, so the bounds cover it
// without solving for its extremes.
void ShapeBuilder::curveTo(int controlX, int controlY, int x, int y) {
    records_.emplace_back(
        Edge{controlX - penX_, controlY - penY_, true, x - controlX, y - controlY});
    penX_ = x, penY_ = y;
    points_.emplace_back(controlX, controlY);
    points_.emplace_back(x, y);
}

void ShapeBuilder::rectangle(int x, int y, int width, int height, int fill, int line) {
    setStyles(0, fill, line);
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
}

void ShapeBuilder::ellipse(int cx, int cy, int rx, int ry, int fill, int line) {
    setStyles(0, fill, line);
    moveTo(cx + rx, cy);
    const double step = std::numbers::pi / 4;
    // The control point of a 45 degree arc lies where the tangents at its ends meet, 1 /
    // cos(22.5°), about 1.082 radii from the centre. With radii of 1000 the first curve has its
    // control at (1000, 414) and its anchor at (707, 707), relative to the centre. Positions are
    // computed from the centre each time, so rounding does not build up and the last anchor meets
    // the start.
    const double controlScale = 1.0 / std::cos(step / 2);
    for (int i = 0; i < 8; ++i) {
        const double mid = (i + 0.5) * step, end = (i + 1) * step;
        curveTo(cx + static_cast<int>(std::lround(rx * controlScale * std::cos(mid))),
                cy + static_cast<int>(std::lround(ry * controlScale * std::sin(mid))),
                cx + static_cast<int>(std::lround(rx * std::cos(end))),
                cy + static_cast<int>(std::lround(ry * std::sin(end))));
    }
}

void ShapeBuilder::roundedRectangle(int x, int y, int width, int height, int radius, int fill,
                                    int line) {
    // Width and height must not be negative, as std::clamp needs its lower limit to be no greater
    // than its upper one. A negative radius becomes 0 and gives a plain rectangle.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    if (radius == 0) return rectangle(x, y, width, height, fill, line);
    setStyles(0, fill, line);
    moveTo(x + radius, y);
    // Each corner is a quarter circle from `from` radians on, in two eighths like the ellipse.
    const auto corner = [&](int cx, int cy, double from) {
        const double step = std::numbers::pi / 4;
        const double controlScale = 1.0 / std::cos(step / 2);
        for (int i = 0; i < 2; ++i) {
            const double mid = from + (i + 0.5) * step, end = from + (i + 1) * step;
            curveTo(cx + static_cast<int>(std::lround(radius * controlScale * std::cos(mid))),
                    cy + static_cast<int>(std::lround(radius * controlScale * std::sin(mid))),
                    cx + static_cast<int>(std::lround(radius * std::cos(end))),
                    cy + static_cast<int>(std::lround(radius * std::sin(end))));
        }
    };
    // A side as long as the two corners it joins would be an empty edge: a pill has none.
    const auto side = [&](int toX, int toY) {
        if (toX != penX_ || toY != penY_) lineTo(toX, toY);
    };
    // The path runs clockwise from the left end of the top side; y grows downwards, so rising
    // angles turn clockwise too. Each corner ends exactly where the next side starts, which is
    // what lets side() compare with the pen. At 400 by 200 with radius 100, the top and bottom
    // sides are drawn and the left and right ones drop out.
    const int right = x + width, bottom = y + height;
    side(right - radius, y);
    corner(right - radius, y + radius, -std::numbers::pi / 2);
    side(right, bottom - radius);
    corner(right - radius, bottom - radius, 0);
    side(x + radius, bottom);
    corner(x + radius, bottom - radius, std::numbers::pi / 2);
    side(x, y + radius);
    corner(x + radius, y + radius, std::numbers::pi);
}

uint16_t ShapeBuilder::tagCode() const {
    switch (version_) {
        case 1:
            return 2;
        case 2:
            return 22;
        case 3:
            return 32;
        default:
            return 83;
    }
}

void ShapeBuilder::writeColor(ByteWriter& w, Rgba c) const {
    w.u8(c.r), w.u8(c.g), w.u8(c.b);
    if (version_ >= 3) w.u8(c.a);
}

void ShapeBuilder::writeFill(ByteWriter& w, const FillSpec& f) const {
    w.u8(static_cast<uint8_t>(f.kind));
    if (f.kind == FillSpec::Kind::Solid) {
        writeColor(w, f.color);
        return;
    }
    // writeMatrix ends on a byte boundary, so spread, interpolation and stop count share one byte.
    // The count has 4 bits, which limits a gradient to 15 stops.
    writeMatrix(w, f.matrix);
    w.ub(f.spread, 2);
    w.ub(f.interpolation, 2);
    w.ub(static_cast<uint32_t>(f.stops.size()), 4);
    for (const auto& [ratio, color] : f.stops) {
        w.u8(ratio);
        writeColor(w, color);
    }
    if (f.kind == FillSpec::Kind::Focal) w.fixed8(f.focalPoint);
}

void ShapeBuilder::writeLine(ByteWriter& w, const LineSpec& l) const {
    w.u16(l.width);
    // Before DefineShape4 a line is just width and colour; caps, joins, scaling flags and fill are
    // left out.
    if (version_ < 4) {
        writeColor(w, l.color);
        return;
    }
    // These flags add up to 16 bits, so what follows starts on a whole byte. The miter limit is
    // present just for join 2, in 8.8 fixed point: 2.5 becomes 640.
    w.ub(l.startCap, 2);
    w.ub(l.join, 2);
    w.ub(l.fill.has_value(), 1);
    w.ub(l.noHScale, 1);
    w.ub(l.noVScale, 1);
    w.ub(0, 1);
    w.ub(0, 5);
    w.ub(l.noClose, 1);
    w.ub(l.endCap, 2);
    if (l.join == 2) w.u16(static_cast<uint16_t>(std::lround(l.miterLimit * 256)));
    if (l.fill)
        writeFill(w, *l.fill);
    else
        writeColor(w, l.color);
}

void ShapeBuilder::writeStyles(ByteWriter& w, const Group& g) const {
    auto count = [&](size_t n) {
        // 0xFF announces a 16-bit count, so 255 itself must take the long form; 254 is the largest
        // count in one byte.
        if (n >= 0xFF) {
            w.u8(0xFF);
            w.u16(static_cast<uint16_t>(n));
        } else {
            w.u8(static_cast<uint8_t>(n));
        }
    };
    count(g.fills.size());
    for (const auto& f : g.fills) writeFill(w, f);
    count(g.lines.size());
    for (const auto& l : g.lines) writeLine(w, l);
}

Rect ShapeBuilder::bounds() const {
    if (points_.empty()) return {};
    // Half the widest line in any group pads the box, whether or not an edge uses that line. The
    // box starts from the first point and not from zero, so a shape far from the origin does not
    // stretch back to it.
    int pad = 0;
    for (const auto& g : groups_)
        for (const auto& l : g.lines) pad = std::max(pad, l.width / 2);
    Rect r{points_[0].first, points_[0].first, points_[0].second, points_[0].second};
    for (auto [x, y] : points_) {
        r.xMin = std::min(r.xMin, x), r.xMax = std::max(r.xMax, x);
        r.yMin = std::min(r.yMin, y), r.yMax = std::max(r.yMax, y);
    }
    return {r.xMin - pad, r.xMax + pad, r.yMin - pad, r.yMax + pad};
}

std::vector<uint8_t> ShapeBuilder::body(uint16_t id) const {
    ByteWriter w;
    w.u16(id);
    const Rect b = bounds();
    writeRect(w, b);
    if (version_ >= 4) {
        writeRect(w, b);
        w.u8(0);
    }
    writeStyles(w, groups_[0]);
    // Indices run from 0 to the number of styles, so 3 fills need 2 bits and 4 need 3. With no
    // styles the width is 0 and the index fields vanish.
    int fillBits = unsignedBits(static_cast<uint32_t>(groups_[0].fills.size()));
    int lineBits = unsignedBits(static_cast<uint32_t>(groups_[0].lines.size()));
    w.ub(fillBits, 4);
    w.ub(lineBits, 4);
    for (const Record& record : records_) {
        if (const auto* e = std::get_if<Edge>(&record)) {
            w.ub(1, 1);
            if (e->curved) {
                // The 2 is a value, not a width: it needs 3 signed bits and so keeps n - 2 from
                // going negative. The stored width has 4 bits, so n may reach 17 and deltas must
                // lie in -65536..65535.
                const int n = bitsFor({e->dx, e->dy, e->adx, e->ady, 2});
                w.ub(0, 1);
                w.ub(n - 2, 4);
                w.sb(e->dx, n), w.sb(e->dy, n), w.sb(e->adx, n), w.sb(e->ady, n);
                continue;
            }
            const int n = std::max(2, bitsFor({e->dx, e->dy}));
            w.ub(1, 1);
            w.ub(n - 2, 4);
            // A horizontal or vertical edge stores one delta behind a direction bit. An edge of no
            // length counts as vertical with dy 0.
            if (e->dx != 0 && e->dy != 0) {
                w.ub(1, 1);
                w.sb(e->dx, n), w.sb(e->dy, n);
            } else {
                w.ub(0, 1);
                w.ub(e->dx == 0 ? 1 : 0, 1);
                w.sb(e->dx == 0 ? e->dy : e->dx, n);
            }
            continue;
        }
        const auto& c = std::get<StyleChange>(record);
        // Six zero bits here would read as the end record; the calls that make a StyleChange each
        // set at least one field, so that cannot arise. The flags run from new styles down to
        // move, while the data follows in the opposite order.
        w.ub(0, 1);
        w.ub(c.newGroup >= 0, 1);
        w.ub(c.line.has_value(), 1);
        w.ub(c.fill1.has_value(), 1);
        w.ub(c.fill0.has_value(), 1);
        w.ub(c.move.has_value(), 1);
        if (c.move) {
            const int n = bitsFor({c.move->first, c.move->second});
            w.ub(n, 5);
            w.sb(c.move->first, n), w.sb(c.move->second, n);
        }
        if (c.fill0) w.ub(*c.fill0, fillBits);
        if (c.fill1) w.ub(*c.fill1, fillBits);
        if (c.line) w.ub(*c.line, lineBits);
        if (c.newGroup >= 0) {
            const Group& g = groups_[static_cast<size_t>(c.newGroup)];
            // Style arrays start on a byte boundary. The new index widths must replace the old
            // ones here, since later records refer to this group.
            w.flushBits();
            writeStyles(w, g);
            fillBits = unsignedBits(static_cast<uint32_t>(g.fills.size()));
            lineBits = unsignedBits(static_cast<uint32_t>(g.lines.size()));
            w.ub(fillBits, 4);
            w.ub(lineBits, 4);
        }
    }
    if (!omitEndRecord) w.ub(0, 6);
    w.flushBits();
    return w.take();
}

}  // namespace builder
