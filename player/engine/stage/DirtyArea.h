#pragma once
// What needs drawing again since the frame was last drawn, as rectangles in stage twips. A
// display object about to change how it draws adds the area it covers now (its "before") and is
// remembered, so that collecting the round adds the area it covers then (its "after"). Drawing
// the frame clipped to these rectangles gives the same pixels as drawing all of it.
//
// Areas are the objects' declared bounds: whoever draws pads them for antialiasing.
#include <memory>
#include <vector>

#include "model/Geometry.h"

namespace swf {

class DisplayObject;

class DirtyArea {
public:
    // Above this many rectangles the area is taken as the whole stage: drawing everything is
    // cheaper than testing every object against them, and a player nobody collects stays small.
    static constexpr size_t kMaxRects = 256;

    // True: the whole stage (a first frame, a change whose area is unknown).
    bool all() const { return all_; }
    bool empty() const { return !all_ && rects_.empty(); }
    // Stage twips; meaningless when all().
    const std::vector<Bounds>& rects() const { return rects_; }

    void add(const Bounds& stageRect);
    void addAll();

    // `object` is about to change: its area after the change joins at collect().
    void track(std::weak_ptr<DisplayObject> object);
    // Ends the round: adds the after-areas of the tracked objects and hands the area over,
    // leaving this one empty.
    DirtyArea collect();

private:
    void forgetTracked();

    bool all_ = false;
    std::vector<Bounds> rects_;
    std::vector<std::weak_ptr<DisplayObject>> tracked_;
};

}  // namespace swf
