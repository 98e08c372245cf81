/*
 * Collection is a plain mark and sweep over the owned list: old marks are cleared, roots marked
 * and drained, caches dropped, and the unmarked objects erased.
 */
#include "avm2/Heap.h"

#include <algorithm>

namespace swf::avm2 {

size_t Heap::collect(const std::function<void(Marker&)>& markRoots,
                     const std::function<void()>& beforeSweep) {
    // Marks left over from the last collection would keep dead objects alive, so they are cleared
    // first.
    for (auto& o : objects_) o->marked = false;
    Marker marker;
    markRoots(marker);
    marker.drain();
    if (beforeSweep) beforeSweep();
    const size_t before = objects_.size();
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->marked; });
    allocatedSinceCollection_ = 0;
    return before - objects_.size();
}

}  // namespace swf::avm2
