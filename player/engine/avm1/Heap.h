#pragma once
// The script objects of one interpreter, for two jobs reference counting cannot do alone:
// measuring what they hold (the heap budget) and reclaiming the reference cycles among them
// (a function and the scope it closed over, objects pointing at each other, a clip's handlers).
//
// Reclaiming works by trial deletion: an object some holder outside the tracked objects keeps
// (the stack, an activation, a timeline, a native function) has more strong references than
// the tracked objects account for. Everything reachable from such objects is live; the rest can
// only be held by cycles among itself, and is made to let go of what it holds, which frees it.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "avm1/Object.h"
#include "avm1/Value.h"

namespace swf::avm {

class Heap {
public:
    // Adds an object made by the interpreter to the tracked ones.
    template <typename T>
    std::shared_ptr<T> track(std::shared_ptr<T> object) {
        if (tracked_.size() >= compactAt_) compact();
        tracked_.push_back(object);
        ++madeSinceCollection_;
        return object;
    }

    // Bytes held by the tracked objects that are alive, plus `roots` (the stack and registers).
    size_t measure(std::initializer_list<std::span<const Value>> roots) const;
    // Reclaims the cycles no outside holder reaches; returns how many objects were freed.
    size_t collect();
    // Objects made since the last collection, and objects alive after it.
    size_t madeSinceCollection() const { return madeSinceCollection_; }
    size_t aliveAfterCollection() const { return aliveAfterCollection_; }
    // Tracked objects still alive (counts them: for tests and the bench).
    size_t aliveCount() const;
    // Entries in the registry, alive or not: the work a measurement or collection does.
    size_t trackedCount() const { return tracked_.size(); }
    // Makes every tracked object let go of what it holds: the interpreter is going away.
    void releaseAll();

    // Rough costs of an object and of one of its properties beyond what their values hold.
    static constexpr size_t kObjectBytes = 160;
    static constexpr size_t kPropertyBytes = 120;
    // What a value holds beyond its own slot.
    static size_t bytesOf(const Value& v);

private:
    // Drops the entries of objects that are gone (their control blocks live on while tracked).
    void compact();

    std::vector<std::weak_ptr<Object>> tracked_;
    size_t compactAt_ = 1024;
    size_t madeSinceCollection_ = 0;
    size_t aliveAfterCollection_ = 0;
};

}  // namespace swf::avm
