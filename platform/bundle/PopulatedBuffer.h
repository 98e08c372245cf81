#pragma once
// Large buffers made present in one step: the kernel populates their pages at once instead of
// one page fault at a time, which on some machines costs more than filling them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bundle {

// Resizes an empty `bytes` to `size` zero bytes, asking for all its pages up front.
void ResizePopulated(std::vector<uint8_t>& bytes, size_t size);

}  // namespace bundle
