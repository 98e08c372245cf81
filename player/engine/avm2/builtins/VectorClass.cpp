// Vector.<T>: the generic class, its specialisations (made on first use, one per element type),
// and the list methods they share.
#include <algorithm>
#include <cmath>

#include "avm2/builtins/ArrayObject.h"
#include "avm2/builtins/ArraySort.h"
#include "avm2/builtins/Builtins.h"
#include "avm2/builtins/ListMethods.h"
#include "avm2/builtins/VectorObject.h"

namespace swf::avm2 {

// Vectors may not grow past this many elements either.
constexpr size_t kMaxVectorLength = kMaxArrayLength;

namespace {

// Implements typed vectors: the generic Vector class, a class for each element type and the
// indexed access of their instances. `applyType` leads through `vectorClassOf` to `specialise`,
// which builds a class on first use and takes its members from the generic. An instance finds its
// element type through its class, so shared methods can convert incoming values with `coerced`.
// Methods that change the length first call `mustGrow`, which enforces the fixed flag and the
// length limit. installVectorClass must run before types are applied, since it sets up the generic
// and the untyped vector class.
[[noreturn]] void outOfRange(Machine& m, double index, size_t length) {
    m.throwError(ErrorType::RangeError, 1125,
                 "The index " + toUtf8(*m.toString(Value::number(index))) + " is out of range " +
                     std::to_string(length) + ".");
}

// Fetches the receiver for the methods below and throws a TypeError when it is not a vector, so
// they can use the reference without a null test. concat applies it to its arguments too.
VectorObject& self(Machine& m, const Value& v) {
    VectorObject* vector = asVector(v);
    if (!vector)
        m.throwError(
            ErrorType::TypeError, 1034,
            "Type Coercion failed: cannot convert " + toUtf8(m.className(v)) + " to Vector.");
    return *vector;
}

// Null means any element type, as in Vector.<*>.
ClassObject* elementOf(const VectorObject& v) {
    return v.cls()->vectorElement;
}

// Despite the name it also guards shrinking: pop, removeAt and a smaller length come through here.
// It must run before `items` changes, so that a refusal leaves the vector as it was. A fixed
// vector passes when the length stays the same.
void mustGrow(Machine& m, const VectorObject& v, size_t newLength) {
    if (v.fixed && newLength != v.items.size())
        m.throwError(ErrorType::RangeError, 1126, "Cannot change the length of a fixed Vector.");
    if (newLength > kMaxVectorLength)
        m.throwError(ErrorType::RangeError, 1125, "Vector is too long.");
    beforeGrowing(m, v.items, newLength);
}

// Values from a script pass through here before being stored, which keeps the items of one vector
// in line with its element type.
Value coerced(Machine& m, const VectorObject& v, const Value& item) {
    return m.coerce(item, elementOf(v));
}

// The result takes the source's class, and so its element type. The items are stored without
// conversion, so callers must pass values that already fit that type. The cast holds because
// vector classes allocate a VectorObject.
VectorObject* sameKind(Machine& m, const VectorObject& v, std::vector<Value> items) {
    auto* out = static_cast<VectorObject*>(m.allocateInstance(v.cls()));
    out->items = std::move(items);
    return out;
}

// The elements of an Array or Vector, or nothing.
const std::vector<Value>* itemsOf(const Value& v) {
    // The pointer refers to the object's own list rather than a copy, so it is good only while
    // that object and its list exist.
    if (!v.isObject()) return nullptr;
    if (auto* a = asArray(v.asObject())) return &a->items;
    if (auto* vector = asVector(v)) return &vector->items;
    return nullptr;
}

void installMembers(Machine& m, ClassObject* cls) {
    m.addGetter(cls, "length", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::number(static_cast<double>(self(m, v).items.size()));
    });
    m.addSetter(cls, "length", [](Machine& m, const Value& v, std::span<const Value> args) {
        VectorObject& vector = self(m, v);
        const uint32_t length = m.toUint32(arg(args, 0));
        mustGrow(m, vector, length);
        // A longer length is filled with the element type's default; a shorter one drops items
        // from the end.
        vector.items.resize(length, m.defaultFor(elementOf(vector)));
        return Value();
    });
    m.addGetter(cls, "fixed", [](Machine& m, const Value& v, std::span<const Value>) {
        return Value::boolean(self(m, v).fixed);
    });
    m.addSetter(cls, "fixed", [](Machine& m, const Value& v, std::span<const Value> args) {
        // Only the flag changes, and a script may clear it again to make the length variable.
        self(m, v).fixed = m.toBoolean(arg(args, 0));
        return Value();
    });
    m.addMethod(
        cls, "push",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            // The size is checked once for all arguments, so a push that would exceed the limit
            // adds none of them.
            mustGrow(m, vector, vector.items.size() + args.size());
            for (const Value& a : args) vector.items.push_back(coerced(m, vector, a));
            return Value::number(static_cast<double>(vector.items.size()));
        },
        1);
    m.addMethod(
        cls, "unshift",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            mustGrow(m, vector, vector.items.size() + args.size());
            // The converted values are gathered first and inserted together. This keeps the
            // argument order, so unshift(1, 2) puts 1 first, and a failed conversion leaves the
            // vector unchanged.
            std::vector<Value> front;
            for (const Value& a : args) front.push_back(coerced(m, vector, a));
            vector.items.insert(vector.items.begin(), front.begin(), front.end());
            return Value::number(static_cast<double>(vector.items.size()));
        },
        1);
    // pop and shift differ only in the end they take from, so one body is registered twice with
    // `last` captured.
    for (const bool last : {true, false}) {
        m.addMethod(cls, last ? "pop" : "shift",
                    [last](Machine& m, const Value& v, std::span<const Value>) {
                        VectorObject& vector = self(m, v);
                        // Returning before mustGrow means that an empty vector does not throw,
                        // even a fixed one; it also keeps the size below from wrapping. The result
                        // is undefined converted to the element type.
                        if (vector.items.empty()) return coerced(m, vector, Value());
                        mustGrow(m, vector, vector.items.size() - 1);
                        // The value must be copied out first, because erase destroys or moves the
                        // element it came from.
                        Value out = last ? vector.items.back() : vector.items.front();
                        vector.items.erase(last ? vector.items.end() - 1 : vector.items.begin());
                        return out;
                    });
    }
    m.addMethod(
        cls, "insertAt",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            // Inserting lengthens the vector by one, so a fixed vector is refused before the index
            // or value is converted.
            mustGrow(m, vector, vector.items.size() + 1);
            const size_t at = relativeIndex(m, arg(args, 0), vector.items.size(), 0);
            vector.items.insert(vector.items.begin() + at, coerced(m, vector, arg(args, 1)));
            return Value();
        },
        2);
    m.addMethod(
        cls, "removeAt",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            double at = std::trunc(m.toNumber(arg(args, 0)));
            // Negative positions count from the end: with 3 items, -1 becomes 2, while -4 becomes
            // -1 and is rejected.
            if (at < 0) at += static_cast<double>(vector.items.size());
            // Written as a negated range test so that NaN, which fails every comparison, is
            // rejected as well.
            if (!(at >= 0 && at < static_cast<double>(vector.items.size())))
                outOfRange(m, m.toNumber(arg(args, 0)), vector.items.size());
            mustGrow(m, vector, vector.items.size() - 1);
            Value out = vector.items[static_cast<size_t>(at)];
            vector.items.erase(vector.items.begin() + static_cast<ptrdiff_t>(at));
            return out;
        },
        1);
    m.addMethod(
        cls, "splice",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            auto& items = vector.items;
            if (args.empty()) return Value::object(sameKind(m, vector, {}));
            const size_t from = relativeIndex(m, args[0], items.size(), 0);
            // With only a start given, everything from there to the end is removed.
            double count = args.size() < 2 ? static_cast<double>(items.size() - from)
                                           : std::trunc(m.toNumber(args[1]));
            if (std::isnan(count) || count < 0) count = 0;
            // The count is cut to what remains, so splice(3, 10) on 5 items removes 2 and the
            // ranges below stay inside the list.
            const size_t n =
                static_cast<size_t>(std::min(count, static_cast<double>(items.size() - from)));
            // Conversion comes before any change, so a value that cannot be converted leaves the
            // vector whole.
            std::vector<Value> added;
            for (size_t i = 2; i < args.size(); ++i) added.push_back(coerced(m, vector, args[i]));
            // Only the net length matters: a fixed vector accepts a splice that inserts as many
            // items as it removes. With 5 items, removing 2 and adding 2 gives 5 again and passes.
            mustGrow(m, vector, items.size() - n + added.size());
            // The removed items are copied before the erase, since they form the vector that is
            // returned.
            std::vector<Value> removed(items.begin() + from, items.begin() + from + n);
            items.erase(items.begin() + from, items.begin() + from + n);
            items.insert(items.begin() + from, added.begin(), added.end());
            return Value::object(sameKind(m, vector, std::move(removed)));
        },
        2);
    m.addMethod(
        cls, "slice",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const VectorObject& vector = self(m, v);
            const auto& items = vector.items;
            const size_t from = relativeIndex(m, arg(args, 0), items.size(), 0);
            const size_t to =
                relativeIndex(m, arg(args, 1), items.size(), static_cast<double>(items.size()));
            // Crossed or equal ends give an empty vector of the same type; the explicit test keeps
            // a reversed iterator range from being built.
            return Value::object(
                sameKind(m, vector,
                         from < to ? std::vector<Value>(items.begin() + from, items.begin() + to)
                                   : std::vector<Value>{}));
        },
        2);
    m.addMethod(
        cls, "concat",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const VectorObject& vector = self(m, v);
            std::vector<Value> items = vector.items;
            for (const Value& a : args) {
                // Every argument must itself be a vector, or `self` throws; a plain value is not
                // appended as one item. The work is done on a copy, so the receiver does not
                // change.
                const VectorObject& other = self(m, a);
                for (const Value& item : other.items) items.push_back(coerced(m, vector, item));
            }
            return Value::object(sameKind(m, vector, std::move(items)));
        },
        1);
    m.addMethod(
        cls, "indexOf",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const auto& items = self(m, v).items;
            for (size_t i = relativeIndex(m, arg(args, 1), items.size(), 0); i < items.size(); ++i)
                if (m.strictEquals(items[i], arg(args, 0)))
                    return Value::integer(static_cast<int32_t>(i));
            return Value::integer(-1);
        },
        1);
    m.addMethod(
        cls, "lastIndexOf",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const auto& items = self(m, v).items;
            // Needed before `items.size() - 1` below, which would wrap for an empty list.
            if (items.empty()) return Value::integer(-1);
            double from = args.size() > 1 ? std::trunc(m.toNumber(args[1]))
                                          : static_cast<double>(items.size() - 1);
            // With 4 items, -1 starts at the last one. With -6 the sum is -2, before the first
            // item, so nothing is searched and the result is -1.
            if (from < 0) from += static_cast<double>(items.size());
            if (!(from >= 0)) return Value::integer(-1);
            const size_t start = std::min(static_cast<size_t>(from), items.size() - 1);
            // Testing before decrementing lets the unsigned index visit `start` down to 0 and then
            // stop, where a plain `i >= 0` test would never end.
            for (size_t i = start + 1; i-- > 0;)
                if (m.strictEquals(items[i], arg(args, 0)))
                    return Value::integer(static_cast<int32_t>(i));
            return Value::integer(-1);
        },
        1);
    m.addMethod(
        cls, "join",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            const String separator =
                arg(args, 0).isUndefined() ? String(u",") : *m.toString(args[0]);
            return Value::string(joinItems(m, self(m, v).items, separator));
        },
        1);
    for (const char* name : {"toString", "toLocaleString"}) {
        m.addMethod(cls, name, [](Machine& m, const Value& v, std::span<const Value>) {
            return Value::string(joinItems(m, self(m, v).items, u","));
        });
    }
    m.addMethod(cls, "reverse", [](Machine& m, const Value& v, std::span<const Value>) {
        auto& items = self(m, v).items;
        // The items are reversed in place and the same vector is returned, not a copy.
        std::reverse(items.begin(), items.end());
        return v;
    });
    m.addMethod(
        cls, "sort",
        [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            const SortKey key = sortKeyFromArguments(m, args);
            // sortedOrder works on rows of fields, so each item becomes a row with a single field.
            // The rows are also a copy that stays intact while the vector is overwritten below.
            std::vector<std::vector<Value>> rows;
            for (const Value& item : vector.items) rows.push_back({item});
            const auto order = sortedOrder(m, rows, {key});
            // No order means that the sort gives no arrangement; the vector is left untouched and
            // 0 is returned.
            if (!order) return Value::integer(0);
            // In this mode the sorted positions are returned as an Array and the vector keeps its
            // order. For 30, 10, 20 in ascending numeric order they are 1, 2, 0.
            if (key.options & sort_options::kReturnIndexedArray) {
                std::vector<Value> indices;
                for (size_t i : *order) indices.push_back(Value::integer(static_cast<int32_t>(i)));
                return Value::object(m.newArray(std::move(indices)));
            }
            // order[i] is the old position of the item that belongs at i. The second bound matters
            // if script code run during the sort has shortened the vector.
            for (size_t i = 0; i < order->size() && i < vector.items.size(); ++i)
                vector.items[i] = rows[(*order)[i]][0];
            return v;
        },
        1);
    // The shared iteration methods get three functions: one reaching the live item list, one
    // converting a result to the element type, and one wrapping a list as a vector of the
    // receiver's class.
    addIterationMethods(
        m, cls,
        {[](Machine& m, const Value& v) -> std::vector<Value>& { return self(m, v).items; },
         [](Machine& m, const Value& v, const Value& r) { return coerced(m, self(m, v), r); },
         [](Machine& m, const Value& v, std::vector<Value> items) {
             return Value::object(sameKind(m, self(m, v), std::move(items)));
         }});
}

// Gives a class (the generic or a specialisation) the behaviour of a vector of `element`.
void makeVectorClass(Machine& m, ClassObject* cls, ClassObject* generic, ClassObject* element) {
    cls->isFinal = true;
    cls->vectorElement = element;
    // A specialisation reuses the generic's instance members instead of installing them again. The
    // generic passes null here, its members having already been installed by installMembers.
    if (generic) cls->instanceTraits = generic->instanceTraits;
    // The class is taken from the parameter, not captured, so the object gets the class and
    // prototype it is being allocated for.
    cls->allocate = [](Machine& m, ClassObject* c) -> Object* {
        return m.heap().make<VectorObject>(c, c->prototype);
    };
    cls->instanceInit =
        m.nativeMethod("Vector", [](Machine& m, const Value& v, std::span<const Value> args) {
            VectorObject& vector = self(m, v);
            const uint32_t length = m.toUint32(arg(args, 0));
            // The fixed flag must be set after the items are filled in, because mustGrow would
            // refuse the change from an empty list on a fixed vector.
            mustGrow(m, vector, length);
            vector.items.assign(length, m.defaultFor(elementOf(vector)));
            vector.fixed = m.toBoolean(arg(args, 1));
            return Value();
        });
    cls->instanceInit->declaringClass = cls;
    // Vector.<T>(list) converts an Array or a Vector, element by element.
    cls->callAsFunction = [](Machine& m, const Value& c, std::span<const Value> args) {
        // Anything but an Array or a Vector is refused with a TypeError that names the target
        // class.
        const std::vector<Value>* items = itemsOf(arg(args, 0));
        auto* target = static_cast<ClassObject*>(c.asObject());
        if (!items)
            m.throwError(ErrorType::TypeError, 1034,
                         "Type Coercion failed: cannot convert " +
                             toUtf8(m.className(arg(args, 0))) + " to " +
                             toUtf8(target->qualifiedName) + ".");
        // A new vector is made even if the argument already has the target type, so the result
        // never shares its list with the source.
        auto* out = static_cast<VectorObject*>(m.allocateInstance(target));
        for (const Value& item : *items) out->items.push_back(coerced(m, *out, item));
        return Value::object(out);
    };
}

ClassObject* specialise(Machine& m, ClassObject* element) {
    ClassObject* generic = m.builtins().vectorClass;
    // A null element stands for any type and is written as `*`, which gives "Vector.<*>".
    const std::string name =
        "Vector.<" + (element ? toUtf8(element->qualifiedName) : std::string("*")) + ">";
    // The new class derives from Object, not from the generic, so what it has in common with the
    // generic comes from makeVectorClass.
    ClassObject* cls =
        m.defineBuiltinClass("__AS3__.vec", name, m.builtins().objectClass, BuiltinType::None);
    makeVectorClass(m, cls, generic, element);
    return cls;
}

}  // namespace

bool VectorObject::getIndex(Machine& m, uint32_t i, Value& out) {
    // Reading outside the items throws instead of giving undefined, so a return from here means
    // that `out` was set.
    if (i >= items.size()) outOfRange(m, i, items.size());
    out = items[i];
    return true;
}

bool VectorObject::setIndex(Machine& m, uint32_t i, const Value& v) {
    if (i < items.size()) {
        items[i] = coerced(m, *this, v);
        return true;
    }
    // Writing at exactly the length appends, unless the vector is fixed. With 3 items, index 3
    // adds a fourth while index 4 throws, so a write cannot leave a gap.
    if (i > items.size() || fixed) outOfRange(m, i, items.size());
    mustGrow(m, *this, items.size() + 1);
    items.push_back(coerced(m, *this, v));
    return true;
}

void VectorObject::trace(Marker& m) const {
    Object::trace(m);
    // The items live outside the object's ordinary properties, so they need marking here;
    // otherwise the collector could free values still held by the vector.
    for (const Value& v : items) m.mark(v);
}

VectorObject* asVector(const Value& v) {
    // Null covers both a value that is not an object and an object of another kind.
    return v.isObject() ? dynamic_cast<VectorObject*>(v.asObject()) : nullptr;
}

ClassObject* Machine::vectorClassOf(ClassObject* element) {
    if (!element) return builtins_.vectorAny;
    // The cache gives one class for each element type, so two uses of the same vector type share a
    // class and its identity. The untyped class is kept in the builtins, not in this map.
    if (auto it = vectorClasses_.find(element); it != vectorClasses_.end()) return it->second;
    ClassObject* cls = specialise(*this, element);
    vectorClasses_.emplace(element, cls);
    return cls;
}

ClassObject* Machine::applyType(const Value& factory, std::span<const Value> args) {
    auto* generic = factory.isObject() ? dynamic_cast<ClassObject*>(factory.asObject()) : nullptr;
    // Only the generic has isVectorGeneric set, so applying a type to an already specialised
    // vector is an error.
    if (!generic || !generic->isVectorGeneric)
        throwError(ErrorType::TypeError, 1127,
                   "Type application attempted on a non-parameterized type.");
    if (args.size() != 1)
        throwError(ErrorType::TypeError, 1128, "Incorrect number of type parameters.");
    // A null or undefined parameter is how `*` arrives here, and it selects the untyped vector
    // class.
    if (args[0].isNullish()) return vectorClassOf(nullptr);
    auto* element = args[0].isObject() ? dynamic_cast<ClassObject*>(args[0].asObject()) : nullptr;
    if (!element)
        throwError(ErrorType::TypeError, 1127,
                   "Type application attempted on a non-parameterized type.");
    return vectorClassOf(element);
}

void installVectorClass(Machine& m) {
    auto& b = m.builtins();
    // The builtins entry must be set before `specialise` runs, because that reads the generic from
    // there.
    ClassObject* generic = b.vectorClass =
        m.defineBuiltinClass("__AS3__.vec", "Vector", b.objectClass, BuiltinType::None);
    generic->isVectorGeneric = true;
    // The members have to be in place before the first specialisation, which takes over the
    // generic's traits.
    installMembers(m, generic);
    makeVectorClass(m, generic, nullptr, nullptr);
    // The generic without a type makes vectors of any element.
    generic->allocate = [](Machine& m, ClassObject*) -> Object* {
        // The object gets the class Vector.<*>, so later class lookups on it never see the bare
        // generic. The class is looked up at each call because vectorAny is only assigned below.
        // This function must also be set after makeVectorClass, which installs its own allocate.
        ClassObject* any = m.builtins().vectorAny;
        return m.heap().make<VectorObject>(any, any->prototype);
    };
    b.vectorAny = specialise(m, nullptr);
}

}  // namespace swf::avm2
