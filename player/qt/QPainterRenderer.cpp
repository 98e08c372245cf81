/*
 * Turns shapes, fills, strokes and masks into QPainter calls. A fill goes from path and style to a
 * cached or fresh QPainterPath and QBrush, both in shape coordinates, and the painter's transform
 * alone places them on the device. Between beginMask and endMask fills only gather geometry, which
 * endMask turns into a clip lasting until popMask. All drawing goes through painter_, which open
 * layers redirect, so saves and restores have to nest: the destructor closes what is still open
 * and gives the painter back as it came.
 */
#include "qt/QPainterRenderer.h"

#include "qt/DeviceFonts.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QRegion>
#include <cmath>

namespace swfqt {
namespace {

// What one cache entry costs besides its points: the map node, the path's or brush's own data.
constexpr size_t kEntryBytes = 160;
// A brush with a gradient holds its stops too.
constexpr size_t kBrushBytes = 512;

QColor qcolor(swf::Rgba c) {
    return QColor(c.r, c.g, c.b, c.a);
}

// Undoes the sRGB curve: a channel of 0 to 255 becomes linear light of 0 to 1.
double toLinear(double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double fromLinear(double v) {
    v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return std::clamp(v * 255.0, 0.0, 255.0);
}

// Colours are mixed as light, alpha as plain numbers. Halfway between black and white the light is
// 0.5, which encodes to about 187.5 and rounds to 188, where mixing the bytes would give 128.
QColor mixLinear(swf::Rgba a, swf::Rgba b, double t) {
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<int>(std::lround(fromLinear(toLinear(x) * (1 - t) + toLinear(y) * t)));
    };
    return QColor(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b),
                  static_cast<int>(std::lround(a.a * (1 - t) + b.a * t)));
}

void setStops(QGradient& g, const swf::Gradient& gradient, const swf::ColorTransform& cx) {
    QGradientStops stops;
    swf::Rgba previous{};
    double previousRatio = 0;
    for (size_t i = 0; i < gradient.stops.size(); ++i) {
        const auto& s = gradient.stops[i];
        const swf::Rgba c = cx.apply(s.color);
        // Qt mixes in the colour's own space; linear-light mixing is approximated with
        // intermediate stops.
        if (i > 0 && gradient.interpolation == swf::Interpolation::LinearRgb) {
            constexpr int kSteps = 8;
            // Seven stops at the eighths between two neighbours; the ends are added by the
            // ordinary path below.
            for (int k = 1; k < kSteps; ++k) {
                const double t = double(k) / kSteps;
                stops.append(
                    {previousRatio + (s.ratio - previousRatio) * t, mixLinear(previous, c, t)});
            }
        }
        // Qt keeps only one stop per position; a later stop at the same place nudges forward.
        double at = s.ratio;
        // A hard edge of two stops at 0.5 puts the second at 0.500001. At 1 there is no room left,
        // so both share the position and the later colour stands.
        if (!stops.isEmpty() && at <= stops.back().first)
            at = std::min(1.0, stops.back().first + 1e-6);
        stops.append({at, qcolor(c)});
        previous = c;
        // The ratio before any nudge, so the next span is divided from the gradient's own
        // positions.
        previousRatio = s.ratio;
    }
    g.setStops(stops);
    switch (gradient.spread) {
        case swf::SpreadMode::Pad:
            g.setSpread(QGradient::PadSpread);
            break;
        case swf::SpreadMode::Reflect:
            g.setSpread(QGradient::ReflectSpread);
            break;
        case swf::SpreadMode::Repeat:
            g.setSpread(QGradient::RepeatSpread);
            break;
    }
}

}  // namespace

QTransform toQTransform(const swf::Matrix& m) {
    return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

QBrush brushFor(const swf::FillStyle& fill, const swf::ColorTransform& cx) {
    using Kind = swf::FillStyle::Kind;
    if (fill.kind == Kind::Solid) return QBrush(qcolor(cx.apply(fill.color)));
    if (fill.kind == Kind::Bitmap) return bitmapBrush(fill, cx);
    swf::Matrix matrix = fill.matrix;
    // A matrix that flattens the plane cannot be inverted to look up gradient positions. Where no
    // direction is left to vary along, the fill becomes solid in its last stop's colour.
    if (matrix.determinant() == 0) {
        // A linear gradient only varies along x, so a squeezed y axis can be given any width.
        if (fill.kind != Kind::Linear || (matrix.a == 0 && matrix.b == 0))
            return QBrush(qcolor(cx.apply(fill.gradient.stops.back().color)));
        // The new y axis is the x axis turned by a right angle, so the determinant becomes a * a +
        // b * b, which is above zero here.
        matrix.c = -matrix.b;
        matrix.d = matrix.a;
    }
    constexpr double h = swf::kGradientHalfSize;
    QBrush brush;
    if (fill.kind == Kind::Linear) {
        QLinearGradient g(-h, 0, h, 0);
        setStops(g, fill.gradient, cx);
        brush = QBrush(g);
    } else {
        // The focal point is a fraction of the radius along x: 0.5 lies halfway from the centre to
        // the edge.
        const double focal = fill.kind == Kind::Focal ? fill.gradient.focalPoint * h : 0;
        QRadialGradient g(QPointF(0, 0), h, QPointF(focal, 0));
        setStops(g, fill.gradient, cx);
        brush = QBrush(g);
    }
    brush.setTransform(toQTransform(matrix));
    return brush;
}

// Empties both maps at once, which ends every reference get has handed out. It runs before the new
// entry is added, so an entry larger than the whole budget is still kept.
void PathCache::makeRoom(size_t bytes) {
    if (bytes_ + bytes <= budget_) return;
    paths_.clear();
    brushes_.clear();
    bytes_ = 0;
}

// The reference holds until a later miss, here or in brush, makes the cache start over; adding
// entries alone does not move it.
const QPainterPath& PathCache::get(const swf::Path& path) {
    auto it = paths_.find(path.id());
    if (it != paths_.end()) return it->second;
    const size_t bytes = kEntryBytes + path.points().size() * sizeof(QPainterPath::Element);
    makeRoom(bytes);
    bytes_ += bytes;
    QPainterPath q;
    q.setFillRule(path.fillRule == swf::FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const auto& pts = path.points();
    // Index of the next unread point: a move or line takes one, a quad its control and end points,
    // a close none.
    size_t i = 0;
    for (auto verb : path.verbs()) {
        switch (verb) {
            case swf::Path::Verb::Move:
                q.moveTo(pts[i].x, pts[i].y), ++i;
                break;
            case swf::Path::Verb::Line:
                q.lineTo(pts[i].x, pts[i].y), ++i;
                break;
            case swf::Path::Verb::Quad:
                q.quadTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
                i += 2;
                break;
            case swf::Path::Verb::Close:
                q.closeSubpath();
                break;
        }
    }
    return paths_.emplace(path.id(), std::move(q)).first->second;
}

QBrush PathCache::brush(const swf::Path& path, const swf::FillStyle& fill,
                        const swf::ColorTransform& cx) {
    // The key is the path's id alone, so a transformed colour must not be stored, and a path has
    // to come with the same fill each time.
    if (!cx.isIdentity()) return brushFor(fill, cx);
    auto it = brushes_.find(path.id());
    if (it != brushes_.end()) return it->second;
    makeRoom(kBrushBytes);
    bytes_ += kBrushBytes;
    return brushes_.emplace(path.id(), brushFor(fill, cx)).first->second;
}

QPainterRenderer::QPainterRenderer(QPainter& painter, QRect area, Quality quality, PathCache* cache)
    : painter_(&painter), area_(area), cache_(cache) {
    // Fields lay text out with the metrics of the fonts it is drawn with.
    installDeviceFontMetrics();
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, quality == Quality::High);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, quality == Quality::High);
    painter_->setClipRect(area_);
}

QPainterRenderer::~QPainterRenderer() {
    while (!blends_.empty()) endLayer();
    for (; openMasks_ > 0; --openMasks_) painter_->restore();
    painter_->restore();
}

const QPainterPath& QPainterRenderer::pathFor(const swf::Path& path) {
    if (cache_) return cache_->get(path);
    PathCache once;
    // Copied out because the local cache dies on return; the next call overwrites the copy.
    scratch_ = once.get(path);
    return scratch_;
}

// One rectangle at a time: under a clip of several rectangles the painting library blends
// antialiased edges a step lighter than under a single one, so a region would not give the pixels
// of a full drawing.
void QPainterRenderer::clipTo(const swf::PixelRect& rect) {
    // The clip rectangle is in device pixels, and a transform left from the last shape would move
    // it.
    painter_->resetTransform();
    painter_->setClipRect(QRect(rect.x, rect.y, rect.width, rect.height) & area_);
}

void QPainterRenderer::clear(swf::Rgba color) {
    painter_->resetTransform();
    painter_->fillRect(area_, qcolor(color));
}

void QPainterRenderer::fillPath(const swf::Path& path, const swf::Matrix& toDevice,
                                const swf::FillStyle& fill, const swf::ColorTransform& cx) {
    if (definingMask_) {
        // Only the outline counts for a mask, not its paint. Each shape is mapped to the device
        // now, as shapes of one mask can have different matrices.
        mask_ = mask_.united(toQTransform(toDevice).map(pathFor(path)));
        return;
    }
    if (fill.kind == swf::FillStyle::Kind::Bitmap) {
        fillBitmap(pathFor(path), toDevice, fill, cx);
        return;
    }
    // The brush is fetched first, and by value: a miss may empty the cache, which would leave a
    // path reference taken earlier dangling.
    const QBrush brush = cache_ ? cache_->brush(path, fill, cx) : brushFor(fill, cx);
    if (brush.style() == Qt::NoBrush) return;
    painter_->setTransform(toQTransform(toDevice));
    painter_->fillPath(pathFor(path), brush);
}

void QPainterRenderer::strokePath(const swf::Path& path, const swf::Matrix& toDevice,
                                  const swf::Stroke& stroke, const swf::ColorTransform& cx) {
    // Strokes add nothing to a mask.
    if (definingMask_) return;
    QPen pen(stroke.fill ? brushFor(*stroke.fill, cx) : QBrush(qcolor(cx.apply(stroke.color))),
             stroke.width);
    switch (stroke.startCap) {
        case swf::CapStyle::Round:
            pen.setCapStyle(Qt::RoundCap);
            break;
        case swf::CapStyle::None:
            pen.setCapStyle(Qt::FlatCap);
            break;
        case swf::CapStyle::Square:
            pen.setCapStyle(Qt::SquareCap);
            break;
    }
    switch (stroke.join) {
        case swf::JoinStyle::Round:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
        case swf::JoinStyle::Bevel:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case swf::JoinStyle::Miter:
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(stroke.miterLimit);
            break;
    }
    painter_->setTransform(toQTransform(toDevice));
    painter_->strokePath(pathFor(path), pen);
}

void QPainterRenderer::beginMask() {
    definingMask_ = true;
    mask_ = QPainterPath();
}

void QPainterRenderer::endMask() {
    definingMask_ = false;
    // The save keeps the clip from before this mask for popMask to bring back; intersecting lets
    // masks nest.
    painter_->save();
    ++openMasks_;
    painter_->resetTransform();
    painter_->setClipPath(mask_, Qt::IntersectClip);
}

void QPainterRenderer::popMask() {
    // A pop without an open mask must not undo the constructor's save.
    if (openMasks_ == 0) return;
    painter_->restore();
    --openMasks_;
}

}  // namespace swfqt
