#pragma once
// A vector path in shape coordinates (twips): move, line and quadratic curve commands. Shapes are
// turned into paths once when the movie is read; renderers may cache their own form of a path
// under its `id`, which no other path shares while the program runs.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Geometry.h"

namespace swf {

enum class FillRule { EvenOdd, NonZero };

class Path {
public:
    enum class Verb : uint8_t { Move, Line, Quad, Close };

    Path();
    Path(const Path& other);
    Path& operator=(const Path& other);
    Path(Path&&) noexcept = default;
    Path& operator=(Path&&) noexcept = default;

    // A closed rectangle from corner (x0, y0) to corner (x1, y1).
    static Path rectangle(double x0, double y0, double x1, double y1);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void close();

    const std::vector<Verb>& verbs() const { return verbs_; }
    // Points in verb order: one for Move and Line, two (control, end) for Quad, none for Close.
    const std::vector<Point>& points() const { return points_; }
    bool empty() const { return verbs_.empty(); }
    uint64_t id() const { return id_; }
    Bounds bounds() const;

    FillRule fillRule = FillRule::EvenOdd;

    // One command per line in twips: "M 0 0", "L 20 0", "Q 10 10 20 20", "Z".
    std::string dump() const;

private:
    std::vector<Verb> verbs_;
    std::vector<Point> points_;
    uint64_t id_;
};

// Appends `in` to `out` with every point taken through `m`.
void appendPath(Path& out, const Path& in, const Matrix& m);

// Whether `p` (in the path's own coordinates) lies inside the filled area of `path`.
bool pathContains(const Path& path, Point p);

}  // namespace swf
