// Point-in-fill tests for hit areas: crossings for the even-odd rule, winding for non-zero.
#include "model/Path.h"

namespace swf {
namespace {

// Counts the edges that a ray from p towards larger x crosses, and sums their directions.
struct Crossings {
    Point p;
    int count = 0;
    int winding = 0;

    void edge(Point a, Point b) {
        // An end exactly at p's height counts as below, so a corner passed at y = 5 by edges 0 to
        // 5 and 5 to 10 counts once. This also drops level edges, which would divide by zero in
        // the next step.
        if ((a.y > p.y) == (b.y > p.y)) return;
        const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x >= x) return;
        ++count;
        // Two nested contours running the same way give count 2 and winding 2: outside by
        // even-odd, inside by non-zero.
        winding += b.y > a.y ? 1 : -1;
    }
};

// Curves are cut into this many lines: hit areas need no finer precision than a pointer has.
constexpr int kCurveSteps = 16;

}  // namespace

bool pathContains(const Path& path, Point p) {
    Crossings c{p};
    const auto& points = path.points();
    size_t i = 0;
    Point start, at;
    bool open = false;
    for (Path::Verb verb : path.verbs()) {
        switch (verb) {
            case Path::Verb::Move:
                if (i >= points.size()) return false;
                // Fills are closed areas, so a contour left open is closed before the next begins.
                // After an explicit Close this edge has no length and adds nothing.
                if (open) c.edge(at, start);
                start = at = points[i++];
                open = true;
                break;
            case Path::Verb::Line:
                if (i >= points.size()) return false;
                c.edge(at, points[i]);
                at = points[i++];
                break;
            case Path::Verb::Quad: {
                if (i + 1 >= points.size()) return false;
                const Point ctrl = points[i], end = points[i + 1];
                i += 2;
                Point prev = at;
                // `at` must stay at the curve's start until the loop ends, as each step is
                // computed from it. The last step has t = 1 and lands exactly on `end`, leaving no
                // gap.
                for (int s = 1; s <= kCurveSteps; ++s) {
                    const double t = static_cast<double>(s) / kCurveSteps, u = 1 - t;
                    const Point q{u * u * at.x + 2 * u * t * ctrl.x + t * t * end.x,
                                  u * u * at.y + 2 * u * t * ctrl.y + t * t * end.y};
                    c.edge(prev, q);
                    prev = q;
                }
                at = end;
                break;
            }
            case Path::Verb::Close:
                c.edge(at, start);
                at = start;
                break;
        }
    }
    if (open) c.edge(at, start);
    return path.fillRule == FillRule::EvenOdd ? (c.count % 2) == 1 : c.winding != 0;
}

}  // namespace swf
