/*
 * Sorts rows of values by one or more keys and answers with row positions, so the rows themselves
 * are not moved. sortedOrder runs a merge sort over indices, comparing through compareRows, which
 * asks compareForSort key by key until one differs. A script's compare function may therefore run
 * at each comparison, and again during the uniqueness pass.
 */
#include "avm2/builtins/ArraySort.h"

#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {

using namespace sort_options;

namespace {

String folded(String s) {
    for (auto& c : s)
        if (c < 128) c = static_cast<char16_t>(std::tolower(c));
    return s;
}

int compareRows(Machine& m, const std::vector<Value>& a, const std::vector<Value>& b,
                const std::vector<SortKey>& keys) {
    for (size_t k = 0; k < keys.size(); ++k)
        if (const int r = compareForSort(m, a[k], b[k], keys[k])) return r;
    return 0;
}

// Merges sorted runs of `order`; every index it touches stays inside the vectors, so an
// inconsistent compare function only gives an odd order.
void mergeSort(std::vector<size_t>& order, std::vector<size_t>& scratch, size_t from, size_t to,
               const std::function<int(size_t, size_t)>& compare) {
    if (to - from < 2) return;
    const size_t middle = from + (to - from) / 2;
    mergeSort(order, scratch, from, middle, compare);
    mergeSort(order, scratch, middle, to, compare);
    // On a tie the left run's index is taken, since the right one must compare strictly lower, and
    // this keeps the sort stable.
    size_t left = from, right = middle, out = from;
    while (left < middle && right < to)
        scratch[out++] = compare(order[right], order[left]) < 0 ? order[right++] : order[left++];
    while (left < middle) scratch[out++] = order[left++];
    while (right < to) scratch[out++] = order[right++];
    std::copy(scratch.begin() + from, scratch.begin() + to, order.begin() + from);
}

}  // namespace

// The undefined case returns before the script function and the descending flip, so undefined
// stays last in a descending sort too.
int compareForSort(Machine& m, const Value& a, const Value& b, const SortKey& key) {
    // undefined sorts after everything else.
    if (a.isUndefined() || b.isUndefined())
        return a.isUndefined() == b.isUndefined() ? 0 : a.isUndefined() ? 1 : -1;
    int r = 0;
    if (!key.compareFunction.isNullish()) {
        const Value args[] = {a, b};
        const double d = m.toNumber(m.call(key.compareFunction, Value::null(), args));
        // A NaN answer fails both tests and counts as equal.
        r = d < 0 ? -1 : d > 0 ? 1 : 0;
    } else if (key.options & kNumeric) {
        const double x = m.toNumber(a), y = m.toNumber(b);
        r = x < y ? -1 : x > y ? 1 : 0;
    } else if (key.options & kCaseInsensitive) {
        const String x = folded(*m.toString(a)), y = folded(*m.toString(b));
        r = x < y ? -1 : x > y ? 1 : 0;
    } else {
        const String x = *m.toString(a), y = *m.toString(b);
        // Code units are compared, so "10" sorts before "9" unless the numeric flag is set.
        r = x < y ? -1 : x > y ? 1 : 0;
    }
    return (key.options & kDescending) ? -r : r;
}

std::optional<std::vector<size_t>> sortedOrder(Machine& m,
                                               const std::vector<std::vector<Value>>& rows,
                                               const std::vector<SortKey>& keys) {
    std::vector<size_t> order(rows.size()), scratch(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto compare = [&](size_t x, size_t y) { return compareRows(m, rows[x], rows[y], keys); };
    mergeSort(order, scratch, 0, order.size(), compare);
    bool unique = false;
    for (const auto& key : keys) unique |= (key.options & kUniqueSort) != 0;
    // Checking neighbours is enough, because a consistent comparison leaves equal rows adjacent;
    // two undefined values count as equal here.
    if (unique)
        for (size_t i = 1; i < order.size(); ++i)
            if (compare(order[i - 1], order[i]) == 0) return std::nullopt;
    return order;
}

SortKey sortKeyFromArguments(Machine& m, std::span<const Value> args) {
    SortKey key;
    // The arguments may come in either order; a later one of the same kind replaces an earlier
    // one, and other values are ignored.
    for (const auto& v : args) {
        if (v.isObject() && dynamic_cast<FunctionObject*>(v.asObject()))
            key.compareFunction = v;
        else if (v.isNumber())
            key.options = m.toUint32(v);
    }
    return key;
}

}  // namespace swf::avm2
