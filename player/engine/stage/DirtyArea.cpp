/*
 * Gathers one round of changes: add() stores before-areas, and collect() adds an after-area for
 * each tracked object that is still alive and on the stage. Too many rectangles or objects turn
 * the round into the whole stage, and further rectangles are ignored until collect() resets it.
 */
#include "stage/DirtyArea.h"

#include "model/Text.h"
#include "stage/SpriteInstance.h"

#include <utility>

namespace swf {

void DirtyArea::add(const Bounds& stageRect) {
    if (all_ || stageRect.empty) return;
    if (rects_.size() >= kMaxRects) {
        addAll();
        return;
    }
    rects_.push_back(stageRect);
}

void DirtyArea::addAll() {
    all_ = true;
    rects_.clear();
    // Objects left marked as pending would return early from invalidate() in later rounds.
    forgetTracked();
}

void DirtyArea::forgetTracked() {
    for (auto& weak : tracked_)
        if (auto object = weak.lock()) object->dirtyPending_ = false;
    tracked_.clear();
}

void DirtyArea::track(std::weak_ptr<DisplayObject> object) {
    tracked_.push_back(std::move(object));
    if (tracked_.size() > kMaxRects) addAll();
}

DirtyArea DirtyArea::collect() {
    // Adding may turn the area into the whole stage, which forgets the tracked objects.
    const auto tracked = std::exchange(tracked_, {});
    for (const auto& weak : tracked) {
        auto object = weak.lock();
        if (!object) continue;
        // Cleared here because the list was moved out, where forgetTracked() cannot reach it.
        object->dirtyPending_ = false;
        if (auto b = object->stageDrawnBounds()) add(*b);
    }
    DirtyArea out;
    out.all_ = all_;
    out.rects_ = std::move(rects_);
    all_ = false;
    rects_.clear();
    return out;
}

}  // namespace swf
