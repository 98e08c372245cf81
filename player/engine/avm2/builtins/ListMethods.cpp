/*
 * Supplies the callback methods that list classes share, along with index and join helpers. The
 * ListKind passed to addIterationMethods covers what differs between lists: reaching the items,
 * converting a mapped result and building the new list. The methods run through each(), which
 * calls the script callback and hands the item and the answer to a small visitor that collects
 * results or ends the loop.
 */
#include "avm2/builtins/ListMethods.h"

#include <algorithm>
#include <cmath>

namespace swf::avm2 {
namespace {

// Calls the callback for each item, stopping when `visit` says so. The callback may change the
// list, so its length is read again before each item.
template <typename Visit>
void each(Machine& m, const ListKind& kind, const Value& list, std::span<const Value> args,
          Visit visit) {
    std::vector<Value>& items = kind.items(m, list);
    const Value callback = arg(args, 0), thisArg = arg(args, 1);
    for (size_t i = 0; i < items.size(); ++i) {
        // A copy, since the callback may resize the list and move its storage. filter therefore
        // keeps the item as it was before the call.
        const Value item = items[i];
        const Value callArgs[] = {item, Value::integer(static_cast<int32_t>(i)), list};
        if (!visit(item, m.call(callback, thisArg, callArgs))) return;
    }
}

}  // namespace

// Negative positions count from the end and the result is held within the list. For length 5, -1
// gives 4, -9 gives 0 and 8 gives 5. The fallback stands in for undefined.
size_t relativeIndex(Machine& m, const Value& v, size_t length, double fallback) {
    double d = v.isUndefined() ? fallback : std::trunc(m.toNumber(v));
    if (std::isnan(d)) d = 0;
    if (d < 0) d += static_cast<double>(length);
    return static_cast<size_t>(std::clamp(d, 0.0, static_cast<double>(length)));
}

String joinItems(Machine& m, const std::vector<Value>& items, const String& separator) {
    String out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        // Null and undefined add no text but keep their separators: 1, null, 2 joined by a comma
        // gives "1,,2".
        if (!items[i].isNullish()) out += *m.toString(items[i]);
    }
    return out;
}

void addIterationMethods(Machine& m, ClassObject* cls, ListKind kind) {
    m.addMethod(
        cls, "forEach",
        [kind](Machine& m, const Value& v, std::span<const Value> args) {
            each(m, kind, v, args, [](const Value&, const Value&) { return true; });
            return Value();
        },
        1);
    m.addMethod(
        cls, "map",
        [kind](Machine& m, const Value& v, std::span<const Value> args) {
            std::vector<Value> out;
            each(m, kind, v, args, [&](const Value&, const Value& r) {
                // The kind converts the result before it is stored, so the values handed to make
                // have been through mapped.
                out.push_back(kind.mapped(m, v, r));
                return true;
            });
            return kind.make(m, v, std::move(out));
        },
        1);
    m.addMethod(
        cls, "filter",
        [kind](Machine& m, const Value& v, std::span<const Value> args) {
            std::vector<Value> out;
            each(m, kind, v, args, [&](const Value& item, const Value& r) {
                if (m.toBoolean(r)) out.push_back(item);
                return true;
            });
            return kind.make(m, v, std::move(out));
        },
        1);
    m.addMethod(
        cls, "some",
        [kind](Machine& m, const Value& v, std::span<const Value> args) {
            // Stays false for an empty list. The loop ends at the first true answer.
            bool found = false;
            each(m, kind, v, args, [&](const Value&, const Value& r) {
                found = m.toBoolean(r);
                return !found;
            });
            return Value::boolean(found);
        },
        1);
    m.addMethod(
        cls, "every",
        [kind](Machine& m, const Value& v, std::span<const Value> args) {
            // Stays true for an empty list. The loop ends at the first false answer.
            bool all = true;
            each(m, kind, v, args, [&](const Value&, const Value& r) {
                all = m.toBoolean(r);
                return all;
            });
            return Value::boolean(all);
        },
        1);
}

}  // namespace swf::avm2
