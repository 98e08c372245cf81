#pragma once
// Morph shapes for movies built in code (DefineMorphShape, DefineMorphShape2): every record is
// given with its start and its end position.
//
//   builder::MorphBuilder m;
//   int fill = m.addFill(builder::MorphFill::solid({255, 0, 0}, {0, 0, 255}));
//   m.rectangle({0, 200, 0, 200}, {0, 2000, 0, 1000}, fill);
//   uint16_t id = builder::defineMorphShape(movie, m);
#include <cstdint>
#include <tuple>
#include <vector>

#include "MovieBuilder.h"

namespace builder {

struct MorphFill {
    uint8_t type = 0x00;  // 0x00 solid, 0x10 linear, 0x12 radial
    Rgba startColor, endColor;
    Matrix startMatrix, endMatrix;
    // start ratio, start colour, end ratio, end colour
    std::vector<std::tuple<uint8_t, Rgba, uint8_t, Rgba>> stops;

    static MorphFill solid(Rgba start, Rgba end) {
        MorphFill f;
        f.startColor = start, f.endColor = end;
        return f;
    }
};

struct MorphLine {
    uint16_t startWidth = 20, endWidth = 20;
    Rgba startColor, endColor;
};

class MorphBuilder {
public:
    int addFill(const MorphFill& f) { return fills_.push_back(f), static_cast<int>(fills_.size()); }
    int addLine(const MorphLine& l) { return lines_.push_back(l), static_cast<int>(lines_.size()); }

    void setStyles(int fill0, int fill1, int line);
    void moveTo(int sx, int sy, int ex, int ey);
    void lineTo(int sx, int sy, int ex, int ey);
    void curveTo(int scx, int scy, int sx, int sy, int ecx, int ecy, int ex, int ey);
    // A closed rectangle, clockwise on screen, `fill` on its right (inside).
    void rectangle(const Rect& start, const Rect& end, int fill, int line = 0);

    bool version2 = false;  // DefineMorphShape2

    uint16_t tagCode() const { return version2 ? 84 : 46; }
    std::vector<uint8_t> body(uint16_t id) const;

private:
    struct Record {
        enum Kind { Styles, Move, Line, Curve } kind;
        int fill0 = 0, fill1 = 0, line = 0;
        int s[4] = {}, e[4] = {};  // end point (and control point first for curves)
    };
    std::vector<uint8_t> edges(bool end) const;

    std::vector<MorphFill> fills_;
    std::vector<MorphLine> lines_;
    std::vector<Record> records_;
};

uint16_t defineMorphShape(MovieBuilder& movie, const MorphBuilder& morph);

}  // namespace builder
