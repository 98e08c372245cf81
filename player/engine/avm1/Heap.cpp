#include "avm1/Heap.h"

#include <algorithm>
#include <unordered_map>

namespace swf::avm {

size_t Heap::bytesOf(const Value& v) {
    // Short strings live inside the value itself.
    constexpr size_t kInlineChars = 15;
    if (!v.isString() || v.string().capacity() <= kInlineChars) return 0;
    return v.string().capacity() + 1;
}

size_t Heap::measure(std::initializer_list<std::span<const Value>> roots) const {
    size_t bytes = 0;
    for (const auto& entry : tracked_)
        if (const ObjectPtr o = entry.lock()) bytes += o->heldBytes();
    for (const auto& values : roots)
        for (const Value& v : values) bytes += sizeof(Value) + bytesOf(v);
    return bytes;
}

void Heap::releaseAll() {
    std::vector<ObjectPtr> all;
    for (const auto& entry : tracked_)
        if (ObjectPtr o = entry.lock()) all.push_back(std::move(o));
    tracked_.clear();
    for (const ObjectPtr& o : all) o->releaseHeld();
}

size_t Heap::aliveCount() const {
    return static_cast<size_t>(std::count_if(tracked_.begin(), tracked_.end(),
                                             [](const auto& e) { return !e.expired(); }));
}

void Heap::compact() {
    std::erase_if(tracked_, [](const auto& e) { return e.expired(); });
    compactAt_ = std::max<size_t>(1024, tracked_.size() * 2);
}

size_t Heap::collect() {
    std::vector<ObjectPtr> all;
    all.reserve(tracked_.size());
    for (const auto& entry : tracked_)
        if (ObjectPtr o = entry.lock()) all.push_back(std::move(o));
    std::unordered_map<const Object*, size_t> index;
    index.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) index.emplace(all[i].get(), i);

    // References from outside the tracked objects: all of an object's strong references but
    // the one `all` holds and those from tracked objects.
    std::vector<long> outside(all.size());
    for (size_t i = 0; i < all.size(); ++i) outside[i] = all[i].use_count() - 1;
    for (const ObjectPtr& o : all)
        o->forEachHeld([&](const ObjectPtr& held) {
            if (auto it = index.find(held.get()); it != index.end()) --outside[it->second];
        });

    std::vector<bool> live(all.size(), false);
    std::vector<size_t> todo;
    for (size_t i = 0; i < all.size(); ++i)
        if (outside[i] > 0) {
            live[i] = true;
            todo.push_back(i);
        }
    while (!todo.empty()) {
        const size_t i = todo.back();
        todo.pop_back();
        all[i]->forEachHeld([&](const ObjectPtr& held) {
            auto it = index.find(held.get());
            if (it == index.end() || live[it->second]) return;
            live[it->second] = true;
            todo.push_back(it->second);
        });
    }

    // Every object stays held by `all` while the cycles are cut, so none is destroyed in the
    // middle of another's release; each goes on its own when `all` is cleared.
    size_t freed = 0;
    tracked_.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        if (live[i]) {
            tracked_.push_back(all[i]);
        } else {
            all[i]->releaseHeld();
            ++freed;
        }
    }
    all.clear();
    madeSinceCollection_ = 0;
    aliveAfterCollection_ = tracked_.size();
    compactAt_ = std::max<size_t>(1024, tracked_.size() * 2);
    return freed;
}

}  // namespace swf::avm
