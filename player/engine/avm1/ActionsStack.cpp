// The SWF 4 stack actions: Push, registers, the constant pool, numeric and string operators,
// variables by name.
#include <cmath>
#include <limits>

#include "avm1/Activation.h"
#include "avm1/Utf8.h"

namespace swf::avm {

namespace {
// Version 4 files push comparison results as 1/0.
Value truth(bool b, int version) {
    return version <= 4 ? Value(b ? 1.0 : 0.0) : Value(b);
}
}  // namespace

// One Push may carry several values, each a type byte followed by its data. They are pushed in
// payload order, so the last one ends on top. The reader covers this record's payload alone and
// throws on overrun.
void Interpreter::doPush(Activation& act, const ActionRecord& a) {
    auto r = payloadReader(act.bytes, a);
    while (!r.atEnd()) {
        const uint8_t type = r.u8();
        switch (type) {
            case 0: {
                std::string s = r.string();
                push(std::move(s));
                break;
            }
            case 1:
                push(static_cast<double>(r.f32()));
                break;
            case 2:
                push(Value(Null{}));
                break;
            case 3:
                push(Value());
                break;
            case 4: {
                const uint8_t reg = r.u8();
                // A register that does not exist still pushes an undefined value, so the stack
                // depth stays what the script expects.
                push(reg < act.registers->size() ? (*act.registers)[reg] : Value());
                break;
            }
            case 5:
                push(r.u8() != 0);
                break;
            case 6:
                push(readPushDouble(r));
                break;
            case 7:
                push(static_cast<double>(r.s32()));
                break;
            case 8:
            case 9: {
                // Type 8 has a one-byte index and reaches the first 256 pool entries; type 9 has
                // two bytes for larger pools. An index past the pool pushes undefined.
                const size_t i = type == 8 ? r.u8() : r.u16();
                push(i < act.pool->size() ? Value((*act.pool)[i]) : Value());
                break;
            }
            default:
                // The size of an unknown type's data is not known, so the values after it could
                // not be found.
                throw ScriptAbort{"script stopped: malformed Push (type " + std::to_string(type) +
                                  ")"};
        }
    }
}

bool Interpreter::execSwf4(Activation& act, const ActionRecord& a) {
    // The version of the running code selects number, truth and character rules in the cases
    // below.
    const int v = act.version;
    const bool utf8 = v >= 6;
    switch (a.code) {
        case 0x96:
            doPush(act, a);
            return true;
        case 0x17:
            pop();
            return true;
        case 0x87: {  // StoreRegister
            auto r = payloadReader(act.bytes, a);
            const uint8_t reg = r.u8();
            // The value is read without popping, so it stays on the stack for the next action. A
            // register out of range is ignored.
            if (reg < act.registers->size()) (*act.registers)[reg] = top();
            return true;
        }
        case 0x88: {  // ConstantPool
            auto r = payloadReader(act.bytes, a);
            const uint16_t count = r.u16();
            // Built as a new pool and then swapped in. Anything still sharing the old one keeps
            // its strings, and a payload that runs out halfway leaves the current pool in place.
            auto pool = std::make_shared<std::vector<std::string>>();
            pool->reserve(count);
            for (uint16_t i = 0; i < count; ++i) pool->push_back(r.string());
            act.pool = std::move(pool);
            return true;
        }
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D: {
            // The top of the stack is the right operand: pushing 10 and then 4 and subtracting
            // gives 6.
            const double x = toNumber(pop());
            const double y = toNumber(pop());
            if (a.code == 0x0A)
                push(y + x);
            else if (a.code == 0x0B)
                push(y - x);
            else if (a.code == 0x0C)
                push(y * x);
            else if (x == 0 && v <= 4)
                push("#ERROR#");
            else
                push(y / x);
            return true;
        }
        case 0x0E:
        case 0x0F: {
            const double x = toNumber(pop());
            const double y = toNumber(pop());
            // Both operands are already numbers here, so strings are compared by their numeric
            // value; the string actions further down compare text.
            push(truth(a.code == 0x0E ? y == x : y < x, v));
            return true;
        }
        case 0x10:
        case 0x11: {
            // Both operands are popped before the logic is applied. Doing it in one expression
            // could skip the second pop and leave the stack one value too deep.
            const bool x = toNumber(pop()) != 0;
            const bool y = toNumber(pop()) != 0;
            push(truth(a.code == 0x10 ? (x && y) : (x || y), v));
            return true;
        }
        case 0x12: {  // Not
            const Value x = pop();
            // Version 4 tests the number against zero; later versions use the truth rules of their
            // own version.
            push(v <= 4 ? truth(toNumber(x) == 0, v) : Value(!toBoolean(x, v)));
            return true;
        }
        case 0x13:
        case 0x29:
        case 0x68: {  // StringEquals, StringLess, StringGreater
            const std::string x = toString(pop());
            const std::string y = toString(pop());
            // Compares the stored bytes, so case matters and the order is not that of any
            // language.
            push(truth(a.code == 0x13 ? y == x : a.code == 0x29 ? y < x : y > x, v));
            return true;
        }
        case 0x14:
            // Counts bytes, while 0x31 below counts characters when the text is UTF-8.
            push(static_cast<double>(toString(pop()).size()));
            return true;
        case 0x31:
            push(static_cast<double>(charCount(toString(pop()), utf8)));
            return true;
        case 0x15:
        case 0x35: {  // StringExtract, MBStringExtract
            // The index starts at 1. For "hello", index 2 and count 3, `from` is 1 and n is min(3,
            // 4) = 3, which gives "ell".
            const double count = toInteger(toNumber(pop()));
            const double index = toInteger(toNumber(pop()));
            const std::string s = toString(pop());
            // Character units need both the MB action and version 6 or later.
            const bool chars = a.code == 0x35 && utf8;
            const auto decoded = decodeChars(s, chars);
            const double len = static_cast<double>(decoded.size());
            double from = std::max(index - 1, 0.0);
            if (from > len) from = len;
            // A negative count takes the rest of the string. As `from` is already capped at the
            // length, n cannot go below zero, which the casts to size_t rely on.
            double n = count < 0 ? len - from : std::min(count, len - from);
            push(encodeChars(decoded, static_cast<size_t>(from), static_cast<size_t>(n), chars));
            return true;
        }
        case 0x18:
            push(toInteger(toNumber(pop())));
            return true;
        case 0x1C: {
            const Value name = pop();
            push(getVariable(act, toString(name)));
            return true;
        }
        case 0x1D: {
            Value value = pop();
            // The value lies above the name, so it has to be popped first.
            const std::string name = toString(pop());
            setVariable(act, name, std::move(value));
            return true;
        }
        case 0x21: {  // StringAdd
            const std::string x = toString(pop());
            const std::string y = toString(pop());
            // The limit is checked before the joined string takes up memory.
            checkStringSize(x.size() + y.size());
            spendCopy(x.size() + y.size());
            push(y + x);
            return true;
        }
        case 0x30: {  // RandomNumber
            const double max = toInteger(toNumber(pop()));
            // Also catches NaN, and keeps the `- 1` below from wrapping at zero. A maximum of 6
            // gives whole numbers from 0 to 5.
            if (!(max >= 1) || max > 4294967295.0) {
                push(0.0);
            } else {
                std::uniform_int_distribution<uint64_t> d(0, static_cast<uint64_t>(max) - 1);
                push(static_cast<double>(d(rng_)));
            }
            return true;
        }
        case 0x32:
        case 0x36: {  // CharToAscii, MBCharToAscii
            const std::string s = toString(pop());
            if (s.empty()) {
                // An empty string has no first character. Only 0x32 up to version 6 answers 0; the
                // MB action and later versions answer NaN.
                push(a.code == 0x32 && v <= 6 ? Value(0.0)
                                              : Value(std::numeric_limits<double>::quiet_NaN()));
                return true;
            }
            const auto chars = decodeChars(s, a.code == 0x36 ? utf8 : false);
            push(static_cast<double>(chars[0]));
            return true;
        }
        case 0x33:
        case 0x37: {  // AsciiToChar, MBAsciiToChar
            const uint32_t code = toUint32(toNumber(pop()));
            // Only the low bits of the number are used: 0x33 keeps eight, so 321 becomes 65, the
            // letter A, while 0x37 keeps 21, enough for any Unicode code point.
            if (a.code == 0x33)
                push(encodeChar(code & 0xFF, utf8));
            else
                push(encodeChar(code & 0x1FFFFF, utf8));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace swf::avm
