#pragma once
// Large buffers made present in one step: the kernel populates their pages at once instead of
// one page fault at a time, which on some machines costs more than filling them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bundle {

// Reserves room for `size` bytes in an empty `bytes`, asking for all its pages up front.
void ReservePopulated(std::vector<uint8_t>& bytes, size_t size);
// The same, then resizes it to `size` zero bytes.
void ResizePopulated(std::vector<uint8_t>& bytes, size_t size);

}  // namespace bundle
