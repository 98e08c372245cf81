#pragma once
// The ordering Array.sort, Array.sortOn and Vector.sort share: the option flags, undefined
// last, and a merge sort that stays in bounds whatever a script's compare function answers.
#include <optional>
#include <vector>

#include "avm2/Machine.h"

namespace swf::avm2 {

namespace sort_options {
constexpr uint32_t kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8,
                   kNumeric = 16;
}

// One sort key: how to compare two values, by the flags or by a script function.
struct SortKey {
    uint32_t options = 0;
    Value compareFunction;
};

int compareForSort(Machine& m, const Value& a, const Value& b, const SortKey& key);

// The positions of `keys[i]` rows in sorted order (stable). Each row holds one value per sort
// key, compared key by key. Nothing when UNIQUESORT is asked (in any key's options) and two
// rows compare equal.
std::optional<std::vector<size_t>> sortedOrder(Machine& m,
                                               const std::vector<std::vector<Value>>& rows,
                                               const std::vector<SortKey>& keys);

// Array.sort's and Vector.sort's arguments: a compare function and/or option flags.
SortKey sortKeyFromArguments(Machine& m, std::span<const Value> args);

}  // namespace swf::avm2
