#pragma once
// The part of the device a frame is drawn again in, as rectangles of whole pixels: drawing clipped
// to them gives there the pixels a full drawing gives, and what lies wholly outside them can be
// skipped. Made from the stage's dirty area (twips) under the stage's placement on the device.
#include <span>
#include <vector>

#include "model/Geometry.h"
#include "stage/DirtyArea.h"

namespace swf {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
};

class RedrawArea {
public:
    // Every rectangle grows by this much on each side: antialiasing, one-pixel hairlines and
    // glyphs reach a little past the bounds files declare.
    static constexpr int kPadPixels = 2;

    // Nothing to draw.
    RedrawArea() = default;
    // The whole of `device`.
    static RedrawArea whole(PixelRect device);
    // `dirty` taken to the device by `stageToDevice`, padded, rounded out to whole pixels and cut
    // to `device`, rectangles that overlap joined into one; the whole device when `dirty` is all
    // of it.
    static RedrawArea fromStage(const DirtyArea& dirty, const Matrix& stageToDevice,
                                PixelRect device);
    // Rectangles given by the device (a paint event's region), cut to nothing further.
    explicit RedrawArea(std::vector<PixelRect> rects);

    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    // The smallest rectangle holding them all.
    PixelRect boundingRect() const { return box_; }
    // Pixels covered, overlaps counted once per rectangle.
    double pixelCount() const;
    // Whether `deviceBounds`, padded like the rectangles, touches one of them.
    bool touches(const Bounds& deviceBounds) const;

private:
    void add(PixelRect r);
    void addMerged(PixelRect r);

    std::vector<PixelRect> rects_;
    PixelRect box_;
};

}  // namespace swf
