/*
 * Stores a path as two lists, commands and points, and gives each path object a number that caches
 * can use as a key. The lists have different lengths, so a reader walks the commands and moves its
 * own point index on by as many points as each command owns. Copying takes a fresh number because
 * the copy can then change on its own. Adding commands keeps the number, so a path should be
 * complete before anything is cached under it.
 */
#include "model/Path.h"

#include <atomic>
#include <sstream>

namespace swf {
namespace {

uint64_t freshPathId() {
    // Relaxed ordering is enough: the atomic increment alone gives each caller a different value,
    // and no other data is published through it. Counting starts at 1.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Path::Path() : id_(freshPathId()) {}

// A copy may be changed independently, so it must not share the original's cache key.
Path::Path(const Path& other)
    : fillRule(other.fillRule), verbs_(other.verbs_), points_(other.points_), id_(freshPathId()) {}

Path& Path::operator=(const Path& other) {
    // Assigning a path to itself changes nothing, so it keeps its id. Any other assignment
    // replaces the contents, and the old id must not go on naming them.
    if (this != &other) {
        verbs_ = other.verbs_;
        points_ = other.points_;
        fillRule = other.fillRule;
        id_ = freshPathId();
    }
    return *this;
}

void Path::moveTo(Point p) {
    verbs_.push_back(Verb::Move);
    points_.push_back(p);
}

void Path::lineTo(Point p) {
    verbs_.push_back(Verb::Line);
    points_.push_back(p);
}

void Path::quadTo(Point control, Point end) {
    verbs_.push_back(Verb::Quad);
    points_.push_back(control);
    points_.push_back(end);
}

Path Path::rectangle(double x0, double y0, double x1, double y1) {
    Path p;
    p.moveTo({x0, y0});
    p.lineTo({x1, y0});
    p.lineTo({x1, y1});
    p.lineTo({x0, y1});
    // Closing supplies the fourth side, from (x0, y1) back to the start.
    p.close();
    return p;
}

void Path::close() {
    verbs_.push_back(Verb::Close);
}

Bounds Path::bounds() const {
    Bounds b;
    // Control points count too, so the box can be larger than the curve: from (0, 0) by (10, 20)
    // to (20, 0) the curve only reaches y = 10, but the box reaches 20.
    for (Point p : points_) b.add(p);
    return b;
}

std::string Path::dump() const {
    std::ostringstream out;
    size_t i = 0;
    for (Verb v : verbs_) {
        switch (v) {
            case Verb::Move:
                out << "M " << points_[i].x << ' ' << points_[i].y;
                ++i;
                break;
            case Verb::Line:
                out << "L " << points_[i].x << ' ' << points_[i].y;
                ++i;
                break;
            case Verb::Quad:
                out << "Q " << points_[i].x << ' ' << points_[i].y << ' ' << points_[i + 1].x << ' '
                    << points_[i + 1].y;
                i += 2;
                break;
            case Verb::Close:
                out << "Z";
                break;
        }
        out << '\n';
    }
    return out.str();
}

// Mapping the control points maps the whole curve, because the matrix is affine. The fill rule of
// `out` is left alone, and `in` must be a different path, since its points are read while `out`
// grows.
void appendPath(Path& out, const Path& in, const Matrix& m) {
    const auto& pts = in.points();
    size_t i = 0;
    for (auto verb : in.verbs()) {
        switch (verb) {
            case Path::Verb::Move:
                out.moveTo(m.apply(pts[i++]));
                break;
            case Path::Verb::Line:
                out.lineTo(m.apply(pts[i++]));
                break;
            case Path::Verb::Quad:
                // The index moves on afterwards because the order in which the two arguments are
                // evaluated is not fixed.
                out.quadTo(m.apply(pts[i]), m.apply(pts[i + 1]));
                i += 2;
                break;
            case Path::Verb::Close:
                out.close();
                break;
        }
    }
}

}  // namespace swf
