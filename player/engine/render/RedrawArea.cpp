/*
 * Turns dirty stage rectangles into padded whole-pixel device rectangles and tells whether given
 * bounds reach them. fromStage sends each rectangle through addMerged, which keeps the list free
 * of overlaps, while the public constructor goes straight to add and keeps rectangles as given.
 * Both end in add, which also grows the bounding box that touches() tries first.
 */
#include "render/RedrawArea.h"

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

// Rectangles that only share an edge give an empty result: spans 0 to 10 and 10 to 20 meet with
// width 0.
PixelRect intersect(PixelRect a, PixelRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect unite(PixelRect a, PixelRect b) {
    // Without this, the zero-sized box of a new area would pull every union out to the origin.
    if (a.empty()) return b;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Far outside any device: keeps the rounding below within int.
constexpr double kLimit = 1 << 28;

// Clamped before the cast, since converting a double outside int's range is undefined.
int clampedFloor(double v) {
    return static_cast<int>(std::floor(std::clamp(v, -kLimit, kLimit)));
}

int clampedCeil(double v) {
    return static_cast<int>(std::ceil(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

RedrawArea RedrawArea::whole(PixelRect device) {
    RedrawArea area;
    area.add(device);
    return area;
}

RedrawArea::RedrawArea(std::vector<PixelRect> rects) {
    for (const PixelRect& r : rects) add(r);
}

RedrawArea RedrawArea::fromStage(const DirtyArea& dirty, const Matrix& stageToDevice,
                                 PixelRect device) {
    if (dirty.all()) return whole(device);
    RedrawArea area;
    for (const Bounds& stageRect : dirty.rects()) {
        const Bounds b = stageToDevice.apply(stageRect);
        if (b.empty) continue;
        // Rounds outward, then pads: 10.3 to 20.1 becomes 8 to 23. The cut to the device comes
        // last, so padding cannot reach past its edge.
        const int x0 = clampedFloor(b.xMin) - kPadPixels, y0 = clampedFloor(b.yMin) - kPadPixels;
        const int x1 = clampedCeil(b.xMax) + kPadPixels, y1 = clampedCeil(b.yMax) + kPadPixels;
        area.addMerged(intersect({x0, y0, x1 - x0, y1 - y0}, device));
    }
    return area;
}

void RedrawArea::addMerged(PixelRect r) {
    if (r.empty()) return;
    // What overlaps would be drawn twice: it joins the new rectangle, which may then overlap
    // rectangles it did not before.
    for (size_t i = 0; i < rects_.size();) {
        if (intersect(rects_[i], r).empty()) {
            ++i;
            continue;
        }
        r = unite(r, rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        // Starts over, because the grown rectangle may now reach entries already passed. The loop
        // ends since each merge shortens the list.
        i = 0;
    }
    add(r);
}

void RedrawArea::add(PixelRect r) {
    if (r.empty()) return;
    rects_.push_back(r);
    box_ = unite(box_, r);
}

double RedrawArea::pixelCount() const {
    double n = 0;
    // Widened to double before multiplying, so large rectangles cannot overflow int.
    for (const PixelRect& r : rects_) n += double(r.width) * r.height;
    return n;
}

bool RedrawArea::touches(const Bounds& b) const {
    if (b.empty) return false;
    const double x0 = b.xMin - kPadPixels, y0 = b.yMin - kPadPixels;
    const double x1 = b.xMax + kPadPixels, y1 = b.yMax + kPadPixels;
    auto overlaps = [&](const PixelRect& r) {
        // Strict comparisons: after padding, bounds that merely meet a rectangle's edge do not
        // touch it.
        return x0 < r.x + r.width && x1 > r.x && y0 < r.y + r.height && y1 > r.y;
    };
    if (!overlaps(box_)) return false;
    return std::any_of(rects_.begin(), rects_.end(), overlaps);
}

}  // namespace swf
