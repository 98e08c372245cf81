// Array: constructor, push/pop/shift/unshift, slice/splice/concat, join, reverse, sort and sortOn
// with their option flags.
#include <cmath>

#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Single bits, so scripts can add them up: 18 means Numeric with Descending. The constants put on
// the constructor in installArray must keep these same values.
enum SortOption : uint32_t {
    CaseInsensitive = 1,
    Descending = 2,
    UniqueSort = 4,
    ReturnIndexedArray = 8,
    Numeric = 16
};

// Gives null when the value is not an array, which each method below has to test, since a script
// can call it on any object.
ArrayObject* self(const Value& v) {
    return dynamic_cast<ArrayObject*>(v.asObject());
}

std::string join(Interpreter& vm, ArrayObject& a, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < a.elements.size(); ++i) {
        if (i) out += sep;
        const Value& e = a.elements[i];
        // Remembered so that only the text this round added is counted below, not the whole string
        // again.
        const size_t before = out.size();
        // An undefined element adds nothing before version 7, so [1, undefined, 2] joins as "1,,2"
        // there. A null element is written as null in every version.
        if (!e.isNullish())
            out += vm.toString(e);
        else if (vm.version() >= 7 || e.isNull())
            out += e.isNull() ? "null" : "undefined";
        // Tested after each element, so an oversized result is noticed while it grows and not only
        // at the end.
        vm.checkStringSize(out.size());
        vm.spendCopy(out.size() - before);
    }
    return out;
}

// Merge sort that stays within bounds whatever the comparison answers.
template <typename Less>
void mergeSort(std::vector<size_t>& v, Less less) {
    // Works bottom up: runs of width 1 are merged into runs of 2, then 4, and so on, each pass
    // writing to tmp and swapping it back into v. The right run wins only when it is strictly
    // less, so equal elements keep their order. With zero or one entry no pass runs.
    std::vector<size_t> tmp(v.size());
    for (size_t width = 1; width < v.size(); width *= 2) {
        for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
            // Both ends are capped at the size, so a last run that is short or has no partner is
            // simply copied over.
            const size_t mid = std::min(lo + width, v.size());
            const size_t hi = std::min(lo + 2 * width, v.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
            while (i < mid) tmp[k++] = v[i++];
            while (j < hi) tmp[k++] = v[j++];
        }
        v.swap(tmp);
    }
}

// What an element sorts by, converted once before sorting: a conversion may run script code
// (an array's toString joins it), and converting for every comparison would repeat it
// O(n log n) times.
struct SortKey {
    double number = 0;
    std::string text;
};

SortKey sortKey(Interpreter& vm, const Value& v, uint32_t options) {
    SortKey key;
    // Numeric wins over CaseInsensitive: only number is filled in, and compareKeys must get the
    // same options to look at the matching field.
    if (options & Numeric) {
        key.number = vm.toNumber(v);
        return key;
    }
    key.text = vm.toString(v);
    // Lower-casing goes byte by byte. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    if (options & CaseInsensitive)
        for (auto& c : key.text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

int compareKeys(const SortKey& a, const SortKey& b, uint32_t options) {
    // NaN is neither less nor greater, so it compares as equal to every number.
    if (options & Numeric) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
}

// Sorts the indices of `elements` (one compare function per pair of indices), applies the
// options, and puts the result into `a` (or returns the indices).
Value finishSort(Interpreter& vm, ArrayObject& a, const std::vector<Value>& elements,
                 const std::function<int(size_t, size_t)>& compare, uint32_t options) {
    std::vector<size_t> order(elements.size());
    // Positions are sorted and not the values, which lets the same result serve as the index array
    // or as the new element order.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const bool descending = options & Descending;
    mergeSort(order, [&](size_t x, size_t y) {
        vm.spendWork(1);
        const int c = compare(x, y);
        // Descending flips the test and does not reverse the result, so equal elements stay in
        // their original order either way.
        return descending ? c > 0 : c < 0;
    });
    // Equal elements are neighbours once sorted, so comparing adjacent pairs is enough. A
    // duplicate returns 0 before anything is written, leaving the array as it was.
    if (options & UniqueSort)
        for (size_t i = 1; i < order.size(); ++i)
            if (compare(order[i - 1], order[i]) == 0) return Value(0.0);
    // The array itself is left alone: for [30, 10, 20] the answer is [1, 2, 0].
    if (options & ReturnIndexedArray) {
        std::vector<Value> idx;
        for (size_t i : order) idx.emplace_back(static_cast<double>(i));
        return Value(ObjectPtr(vm.newArray(std::move(idx))));
    }
    // From the copy taken before sorting: a compare function may have changed the array.
    std::vector<Value> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(elements[i]);
    a.elements = std::move(sorted);
    return Value(a.shared_from_this());
}

// Turns a script index into a position from 0 to len. With len 5, -2 gives 3, -9 gives 0 and 7
// gives 5. Infinities end up at the two limits.
double relativeIndex(double i, double len) {
    if (std::isnan(i)) return 0;
    i = std::trunc(i);
    if (i < 0) return std::max(len + i, 0.0);
    return std::min(i, len);
}

}  // namespace

void installArray(Interpreter& vm) {
    const auto& P = vm.protos();
    auto build = [](Interpreter& vm, std::span<const Value> args) {
        auto a = vm.newArray();
        // A single number is a length, while a single value of another type becomes the only
        // element. A negative number, NaN or one above kMaxLength gives an empty array, and 2.5
        // gives length 2.
        if (args.size() == 1 && args[0].isNumber()) {
            const double n = args[0].number();
            if (n >= 0 && n <= double(ArrayObject::kMaxLength)) {
                // Charged before the resize, so the cost is counted before the memory is taken.
                vm.charge(static_cast<size_t>(n) * sizeof(Value));
                a->resize(static_cast<size_t>(n));
            }
        } else {
            a->elements.assign(args.begin(), args.end());
        }
        return a;
    };
    auto ctor = makeClass(
        vm, "Array", P.array,
        [build](Interpreter& vm, const Value&, std::span<const Value> args) {
            return Value(ObjectPtr(build(vm, args)));
        },
        [build](Interpreter& vm, const Value&, std::span<const Value> args) {
            return Value(ObjectPtr(build(vm, args)));
        });
    ctor->put("CASEINSENSITIVE", 1.0, DontEnum);
    ctor->put("DESCENDING", 2.0, DontEnum);
    ctor->put("UNIQUESORT", 4.0, DontEnum);
    ctor->put("RETURNINDEXEDARRAY", 8.0, DontEnum);
    ctor->put("NUMERIC", 16.0, DontEnum);

    method(vm, P.array, "push", [](Interpreter&, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a) return Value();
        // Checked before the insert, so the array is unchanged when the script is stopped. unshift
        // does the same.
        if (a->elements.size() + args.size() > ArrayObject::kMaxLength)
            throw ScriptAbort{"script stopped: array too long"};
        a->elements.insert(a->elements.end(), args.begin(), args.end());
        return Value(static_cast<double>(a->elements.size()));
    });
    method(vm, P.array, "pop", [](Interpreter&, const Value& s, std::span<const Value>) {
        auto* a = self(s);
        if (!a || a->elements.empty()) return Value();
        // Copied out first, since pop_back destroys the element.
        Value v = a->elements.back();
        a->elements.pop_back();
        return v;
    });
    method(vm, P.array, "shift", [](Interpreter&, const Value& s, std::span<const Value>) {
        auto* a = self(s);
        if (!a || a->elements.empty()) return Value();
        Value v = a->elements.front();
        // Moves each remaining element down one place, so the cost grows with the length of the
        // array.
        a->elements.erase(a->elements.begin());
        return v;
    });
    method(vm, P.array, "unshift", [](Interpreter&, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a) return Value();
        if (a->elements.size() + args.size() > ArrayObject::kMaxLength)
            throw ScriptAbort{"script stopped: array too long"};
        // Inserted as one block, so the arguments keep their order: [3].unshift(1, 2) gives [1, 2,
        // 3].
        a->elements.insert(a->elements.begin(), args.begin(), args.end());
        return Value(static_cast<double>(a->elements.size()));
    });
    method(vm, P.array, "join", [](Interpreter& vm, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a) return Value();
        return Value(join(vm, *a, arg(args, 0).isUndefined() ? "," : vm.toString(arg(args, 0))));
    });
    method(vm, P.array, "toString", [](Interpreter& vm, const Value& s, std::span<const Value>) {
        auto* a = self(s);
        return a ? Value(join(vm, *a, ",")) : Value("");
    });
    method(vm, P.array, "reverse", [](Interpreter&, const Value& s, std::span<const Value>) {
        if (auto* a = self(s)) std::reverse(a->elements.begin(), a->elements.end());
        // Hands back the same object, so calls can be chained. A value that is not an array comes
        // back untouched.
        return s;
    });
    method(vm, P.array, "concat", [](Interpreter& vm, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        auto out = vm.newArray(a ? a->elements : std::vector<Value>{});
        // Array arguments are opened one level only: [1].concat([2, [3]], 4) gives [1, 2, [3], 4].
        // When `this` is not an array the result starts empty.
        for (const auto& v : args) {
            if (auto* other = self(v)) vm.chargeValues(other->elements);
            if (auto* other = self(v))
                out->elements.insert(out->elements.end(), other->elements.begin(),
                                     other->elements.end());
            else
                out->elements.push_back(v);
            // Tested after each argument, because a few long arrays can add up to far more than
            // the argument count suggests.
            if (out->elements.size() > ArrayObject::kMaxLength)
                throw ScriptAbort{"script stopped: array too long"};
        }
        return Value(ObjectPtr(out));
    });
    method(vm, P.array, "slice", [](Interpreter& vm, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a) return Value();
        const double len = static_cast<double>(a->elements.size());
        const double from = relativeIndex(vm.toNumber(arg(args, 0)), len);
        const double to =
            arg(args, 1).isUndefined() ? len : relativeIndex(vm.toNumber(arg(args, 1)), len);
        std::vector<Value> out;
        // Nothing is copied when from is at or past to, so slice(3, 1) gives an empty array.
        for (double i = from; i < to; ++i) out.push_back(a->elements[static_cast<size_t>(i)]);
        return Value(ObjectPtr(vm.newArray(std::move(out))));
    });
    method(vm, P.array, "splice", [](Interpreter& vm, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a || args.empty()) return Value();
        const double len = static_cast<double>(a->elements.size());
        const double start = relativeIndex(vm.toNumber(args[0]), len);
        // With one argument all elements from start on are removed.
        double count = args.size() > 1 ? toInteger(vm.toNumber(args[1])) : len - start;
        // Limits the count to the elements that exist. A negative count removes nothing, and an
        // infinite one, which toInteger lets through, removes the rest.
        count = std::clamp(count, 0.0, len - start);
        const auto first = a->elements.begin() + static_cast<std::ptrdiff_t>(start);
        // The removed elements are copied before the erase, as they are the return value.
        std::vector<Value> removed(first, first + static_cast<std::ptrdiff_t>(count));
        a->elements.erase(first, first + static_cast<std::ptrdiff_t>(count));
        if (args.size() > 2) {
            if (a->elements.size() + args.size() > ArrayObject::kMaxLength)
                throw ScriptAbort{"script stopped: array too long"};
            // The position is computed anew because the erase invalidated the iterators. [a, b, c,
            // d].splice(1, 2, x) is [a, d] by now and becomes [a, x, d].
            a->elements.insert(a->elements.begin() + static_cast<std::ptrdiff_t>(start),
                               args.begin() + 2, args.end());
        }
        return Value(ObjectPtr(vm.newArray(std::move(removed))));
    });
    method(vm, P.array, "sort", [](Interpreter& vm, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a) return Value();
        Value fn;
        uint32_t options = 0;
        // A function comes first and the options second. Without a function the first argument
        // holds the options.
        if (dynamic_cast<FunctionObject*>(arg(args, 0).asObject())) {
            fn = args[0];
            options = toUint32(vm.toNumber(arg(args, 1)));
        } else if (!arg(args, 0).isUndefined()) {
            options = toUint32(vm.toNumber(args[0]));
        }
        vm.chargeValues(a->elements);
        // Sorting works on this copy, so the positions in order stay valid even if a conversion or
        // a compare function changes the array.
        const std::vector<Value> elems = a->elements;
        if (fn.isObject()) {
            auto compare = [&](size_t x, size_t y) -> int {
                const Value pair[] = {elems[x], elems[y]};
                const double r = vm.toNumber(vm.call(fn, Value(), pair));
                // Only the sign of the answer counts, and NaN is taken as equal. The Numeric and
                // CaseInsensitive bits have no effect on this path.
                return r < 0 ? -1 : (r > 0 ? 1 : 0);
            };
            return finishSort(vm, *a, elems, compare, options);
        }
        std::vector<SortKey> keys;
        keys.reserve(elems.size());
        // Keys are held in the order of elems, so one index addresses both vectors.
        for (const Value& e : elems) keys.push_back(sortKey(vm, e, options));
        auto compare = [&](size_t x, size_t y) { return compareKeys(keys[x], keys[y], options); };
        return finishSort(vm, *a, elems, compare, options);
    });
    method(vm, P.array, "sortOn", [](Interpreter& vm, const Value& s, std::span<const Value> args) {
        auto* a = self(s);
        if (!a) return Value();
        std::vector<std::string> fields;
        std::vector<uint32_t> fieldOptions;
        const uint32_t common = toUint32(vm.toNumber(arg(args, 1)));
        // An array names several fields, sorted by in turn. Any other value is turned into the
        // name of a single field.
        if (auto* list = self(arg(args, 0))) {
            for (const auto& f : list->elements) fields.push_back(vm.toString(f));
            auto* opts = self(arg(args, 1));
            for (size_t i = 0; i < fields.size(); ++i)
                fieldOptions.push_back(opts && i < opts->elements.size()
                                           ? toUint32(vm.toNumber(opts->elements[i]))
                                           : (opts ? 0 : common));
        } else {
            fields.push_back(vm.toString(arg(args, 0)));
            fieldOptions.push_back(common);
        }
        vm.chargeValues(a->elements);
        const std::vector<Value> elems = a->elements;
        // Laid out as keys[field][element], so each member is read and converted once however many
        // comparisons follow.
        std::vector<std::vector<SortKey>> keys(fields.size());
        for (size_t f = 0; f < fields.size(); ++f) {
            keys[f].reserve(elems.size());
            for (const Value& e : elems)
                keys[f].push_back(sortKey(vm, vm.getMember(e, fields[f]), fieldOptions[f]));
        }
        auto compare = [&](size_t x, size_t y) -> int {
            for (size_t f = 0; f < fields.size(); ++f) {
                int c = compareKeys(keys[f][x], keys[f][y], fieldOptions[f]);
                if (fieldOptions[f] & Descending && f > 0) c = -c;
                if (c) return c;
            }
            return 0;
        };
        return finishSort(vm, *a, elems, compare, fieldOptions.empty() ? 0 : fieldOptions[0] & ~0u);
    });
}

}  // namespace swf::avm::builtins
