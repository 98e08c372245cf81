// The storage of running methods' registers and stacks: slots taken and given back in call
// order across chunks, released when given back, and a stack that outgrows its slots.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "avm2/FrameSlots.h"

namespace {

using Slot = std::shared_ptr<int>;
using swf::avm2::FrameSlots;
using swf::avm2::SlotLease;
using swf::avm2::SlotStack;

TEST(Avm2FrameSlots, NestedCallsGetTheirOwnSlotsAcrossChunksAndReleaseThemInOrder) {
    FrameSlots<Slot> slots;
    const auto shared = std::make_shared<int>(0);
    // Sizes that fill a chunk, spill into the next and ask for more than a chunk holds.
    const std::vector<size_t> sizes = {3000, 1000, 3000, 10000, 5, 1};
    std::vector<Slot*> taken;
    for (size_t depth = 0; depth < sizes.size(); ++depth) {
        Slot* s = slots.take(sizes[depth]);
        for (size_t k = 0; k < sizes[depth]; ++k) {
            ASSERT_EQ(s[k], nullptr) << "depth " << depth << " slot " << k;
            s[k] = k + 1 == sizes[depth] ? std::make_shared<int>(static_cast<int>(depth)) : shared;
        }
        taken.push_back(s);
    }
    // No caller's slots were handed out again to a callee.
    for (size_t depth = 0; depth < sizes.size(); ++depth)
        EXPECT_EQ(*taken[depth][sizes[depth] - 1], static_cast<int>(depth));
    for (size_t depth = sizes.size(); depth-- > 0;) {
        const std::weak_ptr<int> last = taken[depth][sizes[depth] - 1];
        slots.give(taken[depth], sizes[depth]);
        EXPECT_TRUE(last.expired()) << "depth " << depth;
    }
    EXPECT_EQ(shared.use_count(), 1);
    // Everything given back: the next call starts where the first did.
    SlotLease<Slot> again(slots, 10);
    EXPECT_EQ(again.get(), taken[0]);
}

TEST(Avm2FrameSlots, AStackPushedPastItsSlotsKeepsEveryValueInOrder) {
    FrameSlots<Slot> slots;
    SlotLease<Slot> lease(slots, 2);
    SlotStack<Slot> stack(lease.get(), 2);
    for (int k = 0; k < 20; ++k) stack.push_back(std::make_shared<int>(k));
    ASSERT_EQ(stack.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(*stack[k], k);
    EXPECT_EQ(*stack.back(), 19);
    // The slots it started in were emptied when it moved.
    EXPECT_EQ(lease.get()[0], nullptr);
    EXPECT_EQ(lease.get()[1], nullptr);
}

}  // namespace
