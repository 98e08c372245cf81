#pragma once
// Builds DefineShape .. DefineShape4 bodies: style arrays and edge records, with helpers for
// rectangles, rounded rectangles, ellipses and curved paths.
//
//   builder::ShapeBuilder s(3);
//   int red = s.addFill(builder::FillSpec::solid({255, 0, 0}));
//   s.rectangle(0, 0, 2000, 1000, red);
//   uint16_t id = movie.defineShape(s);
//
// Coordinates are twips. The builder writes what it is told: records may be left unclosed or
// given styles that do not exist, for tests of damaged shapes.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "SwfWriter.h"

namespace builder {

struct FillSpec {
    enum class Kind : uint8_t { Solid = 0x00, Linear = 0x10, Radial = 0x12, Focal = 0x13 };
    Kind kind = Kind::Solid;
    Rgba color;
    std::vector<std::pair<uint8_t, Rgba>> stops;  // ratio 0..255, colour
    Matrix matrix;                                // gradient square to shape space
    uint8_t spread = 0;                           // 0 pad, 1 reflect, 2 repeat
    uint8_t interpolation = 0;
    double focalPoint = 0;

    static FillSpec solid(Rgba c) {
        FillSpec f;
        f.color = c;
        return f;
    }
    // A gradient filling the box (x0, y0)-(x1, y1) in twips: linear from left to right, radial
    // from the centre to the box's half width.
    static FillSpec linear(std::vector<std::pair<uint8_t, Rgba>> stops, int x0, int y0, int x1,
                           int y1);
    static FillSpec radial(std::vector<std::pair<uint8_t, Rgba>> stops, int x0, int y0, int x1,
                           int y1);
};

//   LineSpec::solid(40, {0, 0, 0}).withCaps(1, 2).withJoin(2, 2.5)
struct LineSpec {
    static LineSpec solid(uint16_t width, Rgba color) {
        LineSpec l;
        l.width = width, l.color = color;
        return l;
    }
    static LineSpec filled(uint16_t width, FillSpec fill) {
        LineSpec l;
        l.width = width, l.fill = std::move(fill);
        return l;
    }
    LineSpec& withCaps(uint8_t start, uint8_t end) { return startCap = start, endCap = end, *this; }
    LineSpec& withJoin(uint8_t j, double miter = 3) { return join = j, miterLimit = miter, *this; }
    LineSpec& withoutScaling() { return noHScale = noVScale = true, *this; }

    uint16_t width = 20;
    Rgba color;
    uint8_t startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square (DefineShape4)
    uint8_t join = 0;                  // 0 round, 1 bevel, 2 miter
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, noClose = false;
    std::optional<FillSpec> fill;  // DefineShape4 only
};

class ShapeBuilder {
public:
    explicit ShapeBuilder(int shapeVersion = 3) : version_(shapeVersion) { groups_.emplace_back(); }

    int version() const { return version_; }
    // Adds a style to the current style group; returns its 1-based index.
    int addFill(const FillSpec& fill);
    int addLine(const LineSpec& line);
    // Starts a new style group (a NewStyles record); later addFill/addLine fill its arrays.
    void newStyles();

    // Style change: fill on the left (fill0), fill on the right (fill1), line; 0 = none.
    void setStyles(int fill0, int fill1, int line);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void curveTo(int controlX, int controlY, int x, int y);

    // A closed rectangle drawn clockwise on screen, so `fill` goes on the right (fill1).
    void rectangle(int x, int y, int width, int height, int fill, int line = 0);
    // A closed ellipse from eight quadratic curves, clockwise, `fill` on the right.
    void ellipse(int centerX, int centerY, int radiusX, int radiusY, int fill, int line = 0);
    // A closed rectangle with circular corners of `radius` (capped at half the shorter side), two
    // quadratic curves per corner, clockwise, `fill` on the right.
    void roundedRectangle(int x, int y, int width, int height, int radius, int fill, int line = 0);

    // Leaves out the end record, for damaged-file tests.
    bool omitEndRecord = false;

    // The tag code (2, 22, 32 or 83) and the tag body for character `id`.
    uint16_t tagCode() const;
    std::vector<uint8_t> body(uint16_t id) const;

private:
    struct StyleChange {
        std::optional<std::pair<int, int>> move;
        std::optional<int> fill0, fill1, line;
        int newGroup = -1;
    };
    struct Edge {
        int dx = 0, dy = 0;
        bool curved = false;
        int adx = 0, ady = 0;  // anchor deltas of a curve; dx, dy are the control deltas
    };
    struct Group {
        std::vector<FillSpec> fills;
        std::vector<LineSpec> lines;
    };
    using Record = std::variant<StyleChange, Edge>;

    void writeFill(ByteWriter& w, const FillSpec& f) const;
    void writeLine(ByteWriter& w, const LineSpec& l) const;
    void writeStyles(ByteWriter& w, const Group& g) const;
    void writeColor(ByteWriter& w, Rgba c) const;
    Rect bounds() const;

    int version_;
    std::vector<Group> groups_;
    std::vector<Record> records_;
    int penX_ = 0, penY_ = 0;
    std::vector<std::pair<int, int>> points_;
};

}  // namespace builder
