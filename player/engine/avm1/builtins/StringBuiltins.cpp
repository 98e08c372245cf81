// String: constructor, fromCharCode, and the methods that work on characters (UTF-8 in files
// of version 6 and later).
#include <cmath>

#include "avm1/Utf8.h"
#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {

namespace {

// Gives scripts the String class by turning text into a vector of character codes, working on
// indexes there, and encoding the result again. Most methods follow the same path: textOf decodes
// self, clampIndex or relative bring the arguments into range, and slice or findChars does the
// work. Text carries the utf8 flag so that needles, separators and results use the same encoding
// as the text itself. Indexes stay doubles until they are in range, since casting a negative, NaN
// or huge double to size_t is undefined. Strings are never changed in place; each method returns a
// new value.
struct Text {
    std::vector<uint32_t> chars;
    bool utf8;
};

// The file's version picks the encoding, so the same bytes can have different lengths and indexes
// in a version 5 and a version 6 file.
Text textOf(Interpreter& vm, const Value& self) {
    const bool utf8 = vm.version() >= 6;
    return {decodeChars(vm.toString(thisPrimitive(self)), utf8), utf8};
}

// Expects whole numbers already within 0 and the character count, as clampIndex and relative give
// them. An empty or reversed range gives an empty string, and that test also keeps to - from from
// going negative before the cast.
std::string slice(const Text& t, double from, double to) {
    if (to <= from) return "";
    return encodeChars(t.chars, static_cast<size_t>(from), static_cast<size_t>(to - from), t.utf8);
}

// For methods where a negative index means the start: with length 5, -3 gives 0, 2.7 gives 2 and 9
// gives 5. NaN is caught first because clamp would let it through.
double clampIndex(double i, double len) {
    if (std::isnan(i)) return 0;
    return std::clamp(std::trunc(i), 0.0, len);
}

// For methods where a negative index counts from the end: with length 5, -2 gives 3, -9 gives 0
// and 8 gives 5.
double relative(double i, double len) {
    if (std::isnan(i)) return 0;
    i = std::trunc(i);
    return i < 0 ? std::max(len + i, 0.0) : std::min(i, len);
}

// Index of `needle` in `hay` at or after `from`, counting characters; -1 when absent.
double findChars(const std::vector<uint32_t>& hay, const std::vector<uint32_t>& needle, size_t from,
                 bool last) {
    // Must come before the subtraction, which would wrap round for a needle longer than the text.
    if (needle.size() > hay.size()) return -1;
    const size_t maxStart = hay.size() - needle.size();
    auto matchAt = [&](size_t i) {
        return std::equal(needle.begin(), needle.end(),
                          hay.begin() + static_cast<std::ptrdiff_t>(i));
    };
    // Here from is the highest start tried. In "banana" the needle "ana" has maxStart 3, so a
    // search from 6 begins at 3 and finds it there. The loop counts from one above and decrements
    // in the test, so that index 0 is tried and the unsigned counter ends cleanly.
    if (last) {
        for (size_t i = std::min(from, maxStart) + 1; i-- > 0;)
            if (matchAt(i)) return static_cast<double>(i);
        return -1;
    }
    // An empty needle matches at once, so the result is from itself as long as it lies within the
    // text.
    for (size_t i = from; i <= maxStart; ++i)
        if (matchAt(i)) return static_cast<double>(i);
    return -1;
}

}  // namespace

void installString(Interpreter& vm) {
    const auto& P = vm.protos();
    // Called as a function, String returns a plain string; with new, it stores the string as the
    // primitive of the new object, which the methods read back through thisPrimitive.
    auto ctor = makeClass(
        vm, "String", P.string,
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            return Value(args.empty() ? std::string() : vm.toString(args[0]));
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            self.object()->primitive = Value(args.empty() ? std::string() : vm.toString(args[0]));
            self.object()->hasPrimitive = true;
            return self;
        });
    method(vm, ctor, "fromCharCode",
           [](Interpreter& vm, const Value&, std::span<const Value> args) {
               std::string out;
               for (const auto& a : args)
                   out += encodeChar(toUint32(vm.toNumber(a)) & 0xFFFF, vm.version() >= 6);
               return Value(out);
           });
    method(vm, P.string, "toString",
           [](Interpreter& vm, const Value& self, std::span<const Value>) {
               return Value(vm.toString(thisPrimitive(self)));
           });
    method(vm, P.string, "valueOf", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        return Value(vm.toString(thisPrimitive(self)));
    });
    method(vm, P.string, "charAt",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const double i = toInteger(vm.toNumber(arg(args, 0)));
               // Out of range gives an empty string here but NaN in charCodeAt. The test also has
               // to come before the index is cast.
               if (i < 0 || i >= static_cast<double>(t.chars.size())) return Value("");
               return Value(slice(t, i, i + 1));
           });
    method(vm, P.string, "charCodeAt",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const double i = toInteger(vm.toNumber(arg(args, 0)));
               if (i < 0 || i >= static_cast<double>(t.chars.size())) return Value(std::nan(""));
               return Value(static_cast<double>(t.chars[static_cast<size_t>(i)]));
           });
    method(vm, P.string, "concat",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               std::string out = vm.toString(thisPrimitive(self));
               for (const auto& a : args) {
                   const std::string more = vm.toString(a);
                   // The combined size is checked and the copy accounted for before the append, so
                   // these calls come before the string grows.
                   vm.checkStringSize(out.size() + more.size());
                   vm.spendCopy(more.size());
                   out += more;
               }
               return Value(out);
           });
    method(vm, P.string, "indexOf",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const auto needle = decodeChars(vm.toString(arg(args, 0)), t.utf8);
               const double from =
                   clampIndex(vm.toNumber(arg(args, 1)), static_cast<double>(t.chars.size()));
               return Value(findChars(t.chars, needle, static_cast<size_t>(from), false));
           });
    method(vm, P.string, "lastIndexOf",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const auto needle = decodeChars(vm.toString(arg(args, 0)), t.utf8);
               // Without a second argument the search starts from the end of the text; findChars
               // lowers that to the last place the needle fits.
               double from = static_cast<double>(t.chars.size());
               if (!arg(args, 1).isUndefined()) from = clampIndex(vm.toNumber(args[1]), from);
               return Value(findChars(t.chars, needle, static_cast<size_t>(from), true));
           });
    method(vm, P.string, "slice",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const double len = static_cast<double>(t.chars.size());
               // Both ends may count from the end: "hello".slice(-3, -1) becomes 2 to 4, "ll".
               // Reversed ends are not swapped as in substring, so slice(3, 1) is empty.
               const double from = relative(vm.toNumber(arg(args, 0)), len);
               const double to =
                   arg(args, 1).isUndefined() ? len : relative(vm.toNumber(args[1]), len);
               return Value(slice(t, from, to));
           });
    method(vm, P.string, "substring",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const double len = static_cast<double>(t.chars.size());
               double from = clampIndex(vm.toNumber(arg(args, 0)), len);
               double to = arg(args, 1).isUndefined() ? len : clampIndex(vm.toNumber(args[1]), len);
               // "hello".substring(4, 1) is read as 1 to 4 and gives "ell".
               if (from > to) std::swap(from, to);
               return Value(slice(t, from, to));
           });
    method(vm, P.string, "substr",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Text t = textOf(vm, self);
               const double len = static_cast<double>(t.chars.size());
               const double from = relative(vm.toNumber(arg(args, 0)), len);
               double count =
                   arg(args, 1).isUndefined() ? len - from : toInteger(vm.toNumber(args[1]));
               // from is at most len, so the upper bound is never negative. "hello".substr(-3, 2)
               // starts at 2 and gives "ll"; a negative count gives an empty string.
               count = std::clamp(count, 0.0, len - from);
               return Value(slice(t, from, from + count));
           });
    method(
        vm, P.string, "split", [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            const Text t = textOf(vm, self);
            auto out = vm.newArray();
            // Without a separator the whole text becomes the only element.
            if (arg(args, 0).isUndefined()) {
                out->elements.push_back(Value(vm.toString(thisPrimitive(self))));
                return Value(ObjectPtr(out));
            }
            const auto sep = decodeChars(vm.toString(args[0]), t.utf8);
            const double limitArg =
                arg(args, 1).isUndefined() ? 4294967295.0 : vm.toNumber(args[1]);
            const auto limit = static_cast<size_t>(
                std::clamp(toInteger(limitArg), 0.0, double(ArrayObject::kMaxLength)));
            // Work and memory are accounted for before each piece is built, with four bytes per
            // character as the most UTF-8 needs. A piece of 3000 characters spends 1 + 2 units of
            // work. Pieces beyond the limit are still counted but not kept.
            auto add = [&](size_t from, size_t to) {
                vm.spendWork(1 + (to - from) / 1024);
                vm.charge(sizeof(Value) + (to - from) * (t.utf8 ? 4 : 1));
                if (out->elements.size() < limit)
                    out->elements.push_back(Value(encodeChars(t.chars, from, to - from, t.utf8)));
            };
            // An empty separator has to be handled apart: findChars would match it at start every
            // time and the loop below would never advance. It gives one element per character, and
            // none for an empty text.
            if (sep.empty()) {
                for (size_t i = 0; i < t.chars.size(); ++i) add(i, i + 1);
                return Value(ObjectPtr(out));
            }
            size_t start = 0;
            while (true) {
                const double at = findChars(t.chars, sep, start, false);
                if (at < 0) break;
                add(start, static_cast<size_t>(at));
                start = static_cast<size_t>(at) + sep.size();
            }
            // The rest after the last separator is always added, even when empty: "a,b," gives
            // "a", "b" and "", and an empty text gives one empty element.
            add(start, t.chars.size());
            return Value(ObjectPtr(out));
        });
    // Upper and lower case lie 32 apart in ASCII and in the Latin-1 letters, so 0xE9 becomes 0xC9.
    // 0xF7 and 0xD7 are the division and multiplication signs and are skipped; characters outside
    // these ranges stay as they are, so the number of characters never changes.
    auto caseMap = [](bool upper) {
        return [upper](Interpreter& vm, const Value& self, std::span<const Value>) {
            Text t = textOf(vm, self);
            for (auto& c : t.chars) {
                if (upper && ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)))
                    c -= 32;
                else if (!upper &&
                         ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)))
                    c += 32;
            }
            return Value(encodeChars(t.chars, 0, t.chars.size(), t.utf8));
        };
    };
    method(vm, P.string, "toUpperCase", caseMap(true));
    method(vm, P.string, "toLowerCase", caseMap(false));
}

}  // namespace swf::avm::builtins
