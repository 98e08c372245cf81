/*
 * Collects pen movements into layers of fill and stroke paths and turns them into a finished shape
 * on request. lineTo and curveTo extend the open fill and, if a line style is set, the current
 * stroke, and then move the pen. beginFill starts a new layer, which keeps the drawing order. Each
 * drawing call drops the cached shape, and shape() builds it again when next asked.
 */
#include "stage/Drawing.h"

#include <tuple>

namespace swf {

namespace {

// The extreme of a quadratic curve along one axis, when it lies inside the curve.
void addQuadExtremes(Bounds& b, Point from, Point control, Point to) {
    auto at = [&](double t) {
        const double u = 1 - t;
        return Point{u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                     u * u * from.y + 2 * u * t * control.y + t * t * to.y};
    };
    for (auto [p0, p1, p2] : {std::tuple{from.x, control.x, to.x}, {from.y, control.y, to.y}}) {
        // The derivative is zero at t = (p0 - p1) / denominator: for 0, 100, 0 that is -100 / -200
        // = 0.5, where the curve reaches 50. With a zero denominator the axis runs evenly from one
        // end to the other, so the end points already bound it.
        const double denominator = p0 - 2 * p1 + p2;
        if (denominator == 0) continue;
        const double t = (p0 - p1) / denominator;
        if (t > 0 && t < 1) b.add(at(t));
    }
}

}  // namespace

Bounds exactBounds(const Path& path) {
    Bounds b;
    const auto& points = path.points();
    // Move and Line take one point, Quad two and Close none, so `i` has to advance in step with
    // the verbs.
    size_t i = 0;
    Point at;
    for (Path::Verb verb : path.verbs()) {
        switch (verb) {
            case Path::Verb::Move:
            case Path::Verb::Line:
                at = points[i++];
                b.add(at);
                break;
            case Path::Verb::Quad:
                addQuadExtremes(b, at, points[i], points[i + 1]);
                at = points[i + 1];
                b.add(at);
                i += 2;
                break;
            case Path::Verb::Close:
                break;
        }
    }
    return b;
}

Bounds shapeRect(const Shape& shape) {
    Bounds b;
    for (const ShapeLayer& l : shape.layers) {
        for (const FillPath& f : l.fills) b.add(exactBounds(f.path));
        for (const StrokePath& s : l.strokes) b.add(exactBounds(s.path));
    }
    return b;
}

ShapeLayer& Drawing::layer() {
    if (layers_.empty()) layers_.emplace_back();
    return layers_.back();
}

// Needs line_ to be set, as a new stroke copies it. A new stroke starts at pen_, so callers move
// the pen only after this call.
StrokePath& Drawing::stroke() {
    ShapeLayer& l = layer();
    if (!strokeOpen_ || l.strokes.empty()) {
        l.strokes.push_back({Path(), *line_});
        l.strokes.back().path.moveTo(pen_);
        strokeOpen_ = true;
    }
    return l.strokes.back();
}

void Drawing::lineStyle(std::optional<LineStyle> style) {
    line_ = std::move(style);
    strokeOpen_ = false;
}

void Drawing::beginFill(const FillStyle& fill) {
    // Closing the old fill can move pen_ back to that fill's start, and the new fill then begins
    // there.
    if (fillOpen_) endFill();
    layers_.emplace_back();
    FillPath f{Path(), fill};
    f.path.fillRule = FillRule::EvenOdd;
    f.path.moveTo(pen_);
    layers_.back().fills.push_back(std::move(f));
    fillOpen_ = true;
    // moveTo reaches for the last layer's last stroke while this is true, and the new layer has
    // none yet.
    strokeOpen_ = false;
    fillStart_ = pen_;
    changed();
}

void Drawing::closeFillContour() {
    if (pen_ == fillStart_) return;
    // lineTo also strokes the edge, moves the pen to the start and drops the cached shape.
    lineTo(fillStart_);
}

void Drawing::endFill() {
    if (!fillOpen_) return;
    closeFillContour();
    fillOpen_ = false;
    changed();
}

void Drawing::moveTo(Point p) {
    if (fillOpen_) {
        // Runs before pen_ changes, since the closing edge starts at the old pen position.
        closeFillContour();
        layers_.back().fills.back().path.moveTo(p);
        fillStart_ = p;
    }
    pen_ = p;
    if (line_ && strokeOpen_) layer().strokes.back().path.moveTo(p);
    changed();
}

void Drawing::lineTo(Point p) {
    if (fillOpen_) layers_.back().fills.back().path.lineTo(p);
    if (line_) stroke().path.lineTo(p);
    pen_ = p;
    changed();
}

void Drawing::curveTo(Point control, Point p) {
    if (fillOpen_) layers_.back().fills.back().path.quadTo(control, p);
    if (line_) stroke().path.quadTo(control, p);
    pen_ = p;
    changed();
}

void Drawing::clear() {
    *this = Drawing();
}

Bounds Drawing::rect() const {
    return shapeRect(shape());
}

// The reference holds until the next drawing call, which resets shape_.
const Shape& Drawing::shape() const {
    if (shape_) return *shape_;
    auto shape = std::make_shared<Shape>();
    for (const ShapeLayer& l : layers_) {
        ShapeLayer copy;
        for (const FillPath& f : l.fills) {
            // A path with a single verb is just its initial moveTo, so nothing was drawn with it.
            if (f.path.verbs().size() < 2) continue;
            copy.fills.push_back(f);  // a copy: a new path, closed where the fill is still open
            copy.fills.back().path.close();
            shape->bounds.add(exactBounds(f.path));
        }
        for (const StrokePath& s : l.strokes) {
            if (s.path.verbs().size() < 2) continue;
            copy.strokes.push_back(s);
            Bounds b = exactBounds(s.path);
            // A stroke reaches half its width to either side of its path: a width of 40 grows the
            // box by 20 on each side.
            const double half = s.style.width / 2;
            if (!b.empty) {
                b.add(Point{b.xMin - half, b.yMin - half});
                b.add(Point{b.xMax + half, b.yMax + half});
            }
            shape->bounds.add(b);
            if (s.style.noHScale || s.style.noVScale) shape->usesNonScalingStrokes = true;
        }
        if (!copy.fills.empty() || !copy.strokes.empty()) shape->layers.push_back(std::move(copy));
    }
    shape_ = std::move(shape);
    return *shape_;
}

}  // namespace swf
