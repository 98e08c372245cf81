// Array: construction, length, and the list methods (traits in the public and AS3 namespaces).
#include <algorithm>
#include <cmath>

#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/ArraySort.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/ListMethods.h"

namespace swf::avm2 {
namespace {

using namespace sort_options;

// Resolves the receiver for the native methods below: an object that asArray rejects, and any
// value that is not an object, null and undefined included, throws TypeError #1034 naming the
// value's class. The reference is to the live array, so changes to its items are changes to the
// script's array.
ArrayObject& self(Machine& m, const Value& v) {
    ArrayObject* a = v.isObject() ? asArray(v.asObject()) : nullptr;
    if (!a)
        m.throwError(
            ErrorType::TypeError, 1034,
            "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to Array.");
    return *a;
}

// Shared by the constructor and by calling Array as a function. One numeric argument is a length,
// any other argument list is the elements: Array(3) holds three undefined values, Array("3") holds
// one string and Array(3, 4) holds two numbers.
void initialise(Machine& m, ArrayObject& a, std::span<const Value> args) {
    if (args.size() == 1 && args[0].isNumber()) {
        const double n = args[0].asNumber();
        // NaN fails the second test because it is unequal to itself, and infinity, which trunc
        // leaves alone, fails the last. The cast to size_t below therefore only sees whole numbers
        // within the limit.
        if (n < 0 || n != std::trunc(n) || n > kMaxArrayLength)
            m.throwError(
                ErrorType::RangeError, 1005,
                "Array index is not a positive integer (" + toUtf8(*m.toString(args[0])) + ").");
        // Comes before the assign because it is given the list at its old size together with the
        // size it is about to have.
        beforeGrowing(m, a.items, static_cast<size_t>(n));
        a.items.assign(static_cast<size_t>(n), Value());
        return;
    }
    a.items.assign(args.begin(), args.end());
}

// Calls `callback(item, index, array)` for each item with `thisArg`, stopping when `stop` says so.
// Puts the array in `order`, or answers what the flags ask for instead: the sorted indices, or
// 0 when UNIQUESORT found two equal elements.
Value applyOrder(Machine& m, const Value& array, const std::optional<std::vector<size_t>>& order,
                 uint32_t options) {
    // No order means that UNIQUESORT met equal elements; the array then keeps the order it had.
    if (!order) return Value::integer(0);
    ArrayObject& a = self(m, array);
    // The array itself is not reordered here. Sorting [c, a, b] gives the order {1, 2, 0}, and
    // that list of old positions is what the script receives.
    if (options & kReturnIndexedArray) {
        std::vector<Value> indices;
        for (size_t i : *order) indices.push_back(Value::integer(static_cast<int32_t>(i)));
        return Value::object(m.newArray(std::move(indices)));
    }
    // The loop overwrites slots that later steps still have to read, so it reads from a copy. With
    // [c, a, b] and the order {1, 2, 0}, slot 0 takes a, slot 1 takes b, and slot 2 takes c, which
    // the array no longer holds at index 0.
    const std::vector<Value> items = a.items;
    for (size_t i = 0; i < order->size() && i < a.items.size(); ++i)
        a.items[i] = items[(*order)[i]];
    return array;
}

// Each item becomes a row of one column, so that a plain sort and sortOn can share sortedOrder and
// applyOrder. The rows serve only for comparing; applyOrder moves the items themselves.
Value sort(Machine& m, const Value& array, std::span<const Value> args) {
    const SortKey key = sortKeyFromArguments(m, args);
    std::vector<std::vector<Value>> rows;
    for (const Value& item : self(m, array).items) rows.push_back({item});
    return applyOrder(m, array, sortedOrder(m, rows, {key}), key.options);
}

// sortOn(names, options): by one field or several (an array of names), each with its own flags
// when `options` is an array too.
Value sortOn(Machine& m, const Value& array, std::span<const Value> args) {
    // One entry per sort column, in order of precedence as the script listed them. Anything but an
    // array is converted to a string and taken as a single field name.
    std::vector<String> fields;
    if (auto* list = arg(args, 0).isObject() ? asArray(args[0].asObject()) : nullptr) {
        for (const Value& v : list->items) fields.push_back(*m.toString(v));
    } else {
        fields.push_back(*m.toString(arg(args, 0)));
    }
    std::vector<SortKey> keys(fields.size());
    const Value options = arg(args, 1);
    // An options array pairs with the fields by position: surplus entries are ignored, and fields
    // past its end keep the options a new SortKey has. A single value applies to each field alike.
    if (auto* list = options.isObject() ? asArray(options.asObject()) : nullptr) {
        for (size_t k = 0; k < keys.size() && k < list->items.size(); ++k)
            keys[k].options = m.toUint32(list->items[k]);
    } else {
        for (auto& key : keys) key.options = options.isUndefined() ? 0 : m.toUint32(options);
    }
    std::vector<std::vector<Value>> rows;
    // Field values are read once per item into a row with the same column order as `keys`. A null
    // or undefined item has no properties to read, so its columns are all undefined instead of the
    // read raising an error.
    for (const Value& item : self(m, array).items) {
        std::vector<Value> row;
        for (const String& field : fields)
            row.push_back(item.isNullish()
                              ? Value()
                              : m.getProperty(item, Name::publicName(m.names().atom(field))));
        rows.push_back(std::move(row));
    }
    uint32_t combined = 0;
    // A flag on one field is enough: options of [0, RETURNINDEXEDARRAY] for two fields return
    // indices.
    for (const auto& key : keys) combined |= key.options;
    // Descending order only flips each key; the result flags apply to the whole sort.
    return applyOrder(m, array, sortedOrder(m, rows, keys), combined);
}

}  // namespace

// Defines the class first, since the hooks, constants and members that follow are all attached to
// it. Nearly all of the natives go through self, so calling one on something other than an array
// ends in its TypeError.
void installArrayClass(Machine& m) {
    auto& b = m.builtins();
    ClassObject* array = b.arrayClass =
        m.defineBuiltinClass("", "Array", b.objectClass, BuiltinType::Array, false);
    // The class is a parameter, not the captured Array class, so the object gets the class being
    // instantiated and that class's prototype. The elements are filled in separately by
    // instanceInit.
    array->allocate = [](Machine& m, ClassObject* cls) -> Object* {
        return m.heap().make<ArrayObject>(cls, cls->prototype);
    };
    array->instanceInit =
        m.nativeMethod("Array", [](Machine& m, const Value& v, std::span<const Value> args) {
            initialise(m, self(m, v), args);
            return Value();
        });
    // Without `new` there is no instance to initialise, so it makes one and then follows the
    // constructor's rules.
    array->callAsFunction = [](Machine& m, const Value&, std::span<const Value> args) {
        ArrayObject* a = m.newArray();
        initialise(m, *a, args);
        return Value::object(a);
    };
    // The script constants take their values from the same flags that applyOrder tests, so the two
    // cannot drift apart.
    for (auto [name, value] : {std::pair{"CASEINSENSITIVE", kCaseInsensitive},
                               {"DESCENDING", kDescending},
                               {"UNIQUESORT", kUniqueSort},
                               {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                               {"NUMERIC", kNumeric}})
        m.addStaticConstant(array, name, Value::integer(static_cast<int32_t>(value)));

    m.addGetter(array, "length", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::number(static_cast<double>(self(m, v).items.size()));
    });
    // Keeps the getter's method within reach of the machine. It has to follow the addGetter call
    // above, as the trait that find returns is dereferenced at once.
    m.builtins().arrayLength =
        array->instanceTraits.find(NameTable::kPublic, m.names().atom("length"))->getter;
    m.addSetter(array, "length", [](Machine& m, const Value& v, std::span<const Value> args) {
        const double n = m.toNumber(arg(args, 0));
        // The same length rule as in initialise, with NaN and infinity rejected too, but here the
        // argument is converted to a number first.
        if (n < 0 || n != std::trunc(n) || n > kMaxArrayLength)
            m.throwError(ErrorType::RangeError, 1005,
                         "Array index is not a positive integer (" +
                             toUtf8(*m.toString(arg(args, 0))) + ").");
        beforeGrowing(m, self(m, v).items, static_cast<size_t>(n));
        // Shrinking drops the elements past the end and growing appends undefined: setting length
        // to 1 on [a, b, c] leaves [a], and setting it back to 3 gives [a, undefined, undefined].
        self(m, v).items.resize(static_cast<size_t>(n));
        return Value();
    });
    m.addMethod(
        array, "push",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            auto& items = self(m, v).items;
            // Tested before anything is inserted, so a push that would pass the limit leaves the
            // array as it was.
            if (items.size() + args.size() > kMaxArrayLength)
                m.throwError(ErrorType::RangeError, 1005, "Array is too long.");
            items.insert(items.end(), args.begin(), args.end());
            return Value::number(static_cast<double>(items.size()));
        },
        1);
    m.addMethod(array, "pop", [](Machine& m, const Value& v, std::span<const Value>) {
        auto& items = self(m, v).items;
        if (items.empty()) return Value();
        // Copied out first, because pop_back destroys the element that back() refers to.
        Value last = items.back();
        items.pop_back();
        return last;
    });
    m.addMethod(array, "shift", [](Machine& m, const Value& v, std::span<const Value>) {
        auto& items = self(m, v).items;
        if (items.empty()) return Value();
        Value first = items.front();
        // Moves every remaining element down by one, so the cost grows with the array's length,
        // unlike pop.
        items.erase(items.begin());
        return first;
    });
    m.addMethod(
        array, "unshift",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            auto& items = self(m, v).items;
            // The arguments go in as one block and keep their order: unshift(1, 2) on [3] gives
            // [1, 2, 3].
            items.insert(items.begin(), args.begin(), args.end());
            return Value::number(static_cast<double>(items.size()));
        },
        1);
    m.addMethod(
        array, "slice",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const auto& items = self(m, v).items;
            const size_t from = relativeIndex(m, arg(args, 0), items.size(), 0);
            // A missing end defaults to the length, so slice() with no arguments copies the whole
            // array.
            const size_t to =
                relativeIndex(m, arg(args, 1), items.size(), static_cast<double>(items.size()));
            // A start at or past the end gives an empty array; the test is needed because a vector
            // cannot be built from a reversed iterator range.
            return Value::object(
                m.newArray(from < to ? std::vector<Value>(items.begin() + from, items.begin() + to)
                                     : std::vector<Value>{}));
        },
        2);
    m.addMethod(
        array, "splice",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            auto& items = self(m, v).items;
            if (args.empty()) return Value::object(m.newArray());
            const size_t from = relativeIndex(m, args[0], items.size(), 0);
            // With only a start given, everything from there on is removed.
            double count = args.size() < 2 ? static_cast<double>(items.size() - from)
                                           : std::trunc(m.toNumber(args[1]));
            // NaN has to be caught here, as converting it to size_t below would be undefined. It
            // and negative counts remove nothing, though any new elements are still inserted.
            if (std::isnan(count) || count < 0) count = 0;
            const size_t n =
                static_cast<size_t>(std::min(count, static_cast<double>(items.size() - from)));
            // Saved before the erase, as this is the result. For [a, b, c, d].splice(1, 2, x),
            // from is 1 and n is min(2, 3) = 2, so [b, c] is returned; the erase leaves [a, d] and
            // the insert makes it [a, x, d].
            std::vector<Value> removed(items.begin() + from, items.begin() + from + n);
            items.erase(items.begin() + from, items.begin() + from + n);
            if (args.size() > 2) items.insert(items.begin() + from, args.begin() + 2, args.end());
            return Value::object(m.newArray(std::move(removed)));
        },
        2);
    m.addMethod(
        array, "concat",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            // Works on a copy, so the receiver is unchanged. Array arguments are opened one level
            // only: [1].concat([2, [3]], 4) gives [1, 2, [3], 4].
            std::vector<Value> items = self(m, v).items;
            for (const auto& a : args) {
                auto* other = a.isObject() ? asArray(a.asObject()) : nullptr;
                if (other)
                    items.insert(items.end(), other->items.begin(), other->items.end());
                else
                    items.push_back(a);
            }
            return Value::object(m.newArray(std::move(items)));
        },
        1);
    m.addMethod(
        array, "join",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            // Only an undefined separator means a comma; null is converted to a string like any
            // other value.
            const String separator =
                arg(args, 0).isUndefined() ? String(u",") : *m.toString(args[0]);
            return Value::string(joinItems(m, self(m, v).items, separator));
        },
        1);
    m.addMethod(array, "toString", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::string(joinItems(m, self(m, v).items, u","));
    });
    // Gives the same text as toString; no locale is taken into account.
    m.addMethod(array, "toLocaleString", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::string(joinItems(m, self(m, v).items, u","));
    });
    m.addMethod(array, "reverse", [](Machine& m, const Value& v, std::span<const Value>) {
        auto& items = self(m, v).items;
        std::reverse(items.begin(), items.end());
        // The array is reversed in place and returned itself, not a copy.
        return v;
    });
    m.addMethod(
        array, "indexOf",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const auto& items = self(m, v).items;
            // A start at or past the length skips the loop and gives -1. Strict equality converts
            // nothing, so searching for "1" does not find the number 1.
            for (size_t i = relativeIndex(m, arg(args, 1), items.size(), 0); i < items.size(); ++i)
                if (m.strictEquals(items[i], arg(args, 0)))
                    return Value::integer(static_cast<int32_t>(i));
            return Value::integer(-1);
        },
        1);
    m.addMethod(
        array, "lastIndexOf",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const auto& items = self(m, v).items;
            // Has to come first: with no items, items.size() - 1 below would wrap round to a huge
            // index.
            if (items.empty()) return Value::integer(-1);
            size_t from =
                args.size() > 1 ? relativeIndex(m, args[1], items.size(), 0) : items.size() - 1;
            // Starts one above the first index to test, since the condition decrements before the
            // body runs. With four items and from at 4, min gives 3 and the loop visits 3, 2, 1,
            // 0. Testing i >= 0 instead would never end, as size_t is unsigned.
            for (size_t i = std::min(from, items.size() - 1) + 1; i-- > 0;)
                if (m.strictEquals(items[i], arg(args, 0)))
                    return Value::integer(static_cast<int32_t>(i));
            return Value::integer(-1);
        },
        1);
    m.addMethod(array, "sort", sort);
    m.addMethod(array, "sortOn", sortOn, 2);
    // The first function hands out the array's own list, not a copy. The second passes a result
    // through unchanged, as an Array takes any value. The third wraps a list in a new plain Array,
    // ignoring the receiver and so its class.
    addIterationMethods(
        m, array,
        {[](Machine& m, const Value& v) -> std::vector<Value>& { return self(m, v).items; },
         [](Machine&, const Value&, const Value& r) { return r; },
         [](Machine& m, const Value&, std::vector<Value> items) {
             return Value::object(m.newArray(std::move(items)));
         }});
}

}  // namespace swf::avm2
