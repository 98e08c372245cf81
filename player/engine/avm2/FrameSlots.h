#pragma once
// Storage for the registers, operand stacks and scope stacks of the methods running on a thread.
// Calls nest, so their slots are taken and given back in stack order from chunks that stay
// allocated: a call bumps an index instead of asking the allocator or moving buffers around, and
// a callee's slots lie right after its caller's.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace swf::avm2 {

template <typename T>
class FrameSlots {
public:
    // `n` contiguous slots, each in its default state. Give them back with give(), in the
    // reverse order of taking.
    T* take(size_t n) {
        if (chunks_.empty() || chunks_[current_].used + n > chunks_[current_].size) advance(n);
        Chunk& c = chunks_[current_];
        T* slots = c.items.get() + c.used;
        c.used += n;
        return slots;
    }

    // Puts the `n` slots at `slots`, the last ones taken, back in their default state: the
    // values they held are released now, not when a later call happens to reuse them.
    void give(T* slots, size_t n) {
        std::fill_n(slots, n, T());
        Chunk& c = chunks_[current_];
        c.used -= n;
        if (c.used == 0 && current_ > 0) --current_;
    }

private:
    static constexpr size_t kChunkSlots = 4096;
    struct Chunk {
        std::unique_ptr<T[]> items;
        size_t size = 0;
        size_t used = 0;
    };

    // Moves on to the next chunk, making it at least `n` slots; the chunks after the current one
    // are all unused.
    void advance(size_t n) {
        const size_t next = chunks_.empty() ? 0 : current_ + 1;
        if (next == chunks_.size()) chunks_.emplace_back();
        Chunk& c = chunks_[next];
        if (c.size < n) {
            c.size = std::max(n, kChunkSlots);
            c.items = std::make_unique<T[]>(c.size);
        }
        current_ = next;
    }

    std::vector<Chunk> chunks_;
    size_t current_ = 0;
};

// Slots of a FrameSlots for as long as it lives.
template <typename T>
class SlotLease {
public:
    SlotLease(FrameSlots<T>& from, size_t n) : from_(from), slots_(from.take(n)), n_(n) {}
    ~SlotLease() { from_.give(slots_, n_); }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;
    T* get() const { return slots_; }

private:
    FrameSlots<T>& from_;
    T* const slots_;
    const size_t n_;
};

// A stack in `capacity` slots of a FrameSlots. The verifier holds a body to its stack and scope
// depths, so pushes stay inside them; one that would not moves the stack to the heap instead of
// writing past its slots.
template <typename T>
class SlotStack {
public:
    SlotStack(T* slots, size_t capacity) : items_(slots), capacity_(capacity) {}
    SlotStack(const SlotStack&) = delete;
    SlotStack& operator=(const SlotStack&) = delete;

    [[gnu::always_inline]] void push_back(T v) {
        if (size_ == capacity_) spill();
        items_[size_++] = std::move(v);
    }
    // Popped slots keep their value until a push overwrites it or the frame ends.
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    void resize(size_t n) { size_ = n; }
    // For a loop that keeps the end in a register: the end after pushes and pops made through
    // it, and the end no push may pass without push_back.
    void setEnd(T* end) { size_ = static_cast<size_t>(end - items_); }
    T* limit() const { return items_ + capacity_; }
    size_t size() const { return size_; }
    T& back() { return items_[size_ - 1]; }
    T& front() { return items_[0]; }
    T& operator[](size_t i) { return items_[i]; }
    const T* data() const { return items_; }
    T* begin() { return items_; }
    T* end() { return items_ + size_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }
    operator std::span<const T>() const { return {items_, size_}; }

private:
    void spill() {
        std::vector<T> more(std::max<size_t>(capacity_ * 2, 8));
        std::move(items_, items_ + size_, more.begin());
        heap_ = std::move(more);
        items_ = heap_.data();
        capacity_ = heap_.size();
    }

    T* items_;
    size_t size_ = 0;
    size_t capacity_;
    std::vector<T> heap_;
};

}  // namespace swf::avm2
