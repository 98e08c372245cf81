#pragma once
// Owns every object of the machine. A collection marks from the roots the machine names and
// frees the rest, cycles included; it runs only between scripts (at frame boundaries), when no
// native frame holds an unrooted pointer.
#include <functional>
#include <memory>
#include <vector>

#include "avm2/Object.h"

namespace swf::avm2 {

class Heap {
public:
    template <typename T, typename... Args>
    T* make(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        objects_.push_back(std::move(owned));
        ++allocatedSinceCollection_;
        return raw;
    }

    // Marks what `markRoots` marks and everything reachable from it, frees the rest.
    // Returns how many objects were freed.
    // `beforeSweep` may drop caches that point at objects about to go (it sees `marked`).
    size_t collect(const std::function<void(Marker&)>& markRoots,
                   const std::function<void()>& beforeSweep = {});
    size_t size() const { return objects_.size(); }
    size_t allocatedSinceCollection() const { return allocatedSinceCollection_; }

private:
    std::vector<std::unique_ptr<Object>> objects_;
    size_t allocatedSinceCollection_ = 0;
};

}  // namespace swf::avm2
