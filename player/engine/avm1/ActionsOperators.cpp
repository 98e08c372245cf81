// The SWF 5+ operators: ECMA addition, comparison and equality, modulo, increments, bit
// operations, conversions and stack shuffling.
#include <cmath>

#include "avm1/Activation.h"

namespace swf::avm {

// The right operand is on top of the stack, so in the two-operand cases x is the right one and y
// the left. An unknown code returns false with nothing popped.
bool Interpreter::execSwf5(Activation& act, const ActionRecord& a) {
    (void)act;
    switch (a.code) {
        case 0x47: {  // Add2
            const Value x = toPrimitive(pop());
            const Value y = toPrimitive(pop());
            // One string operand is enough to make this a concatenation: "1" and 2 give "12". Both
            // operands are reduced to primitives first, so an object that converts to a string
            // counts as well.
            if (x.isString() || y.isString()) {
                std::string sy = toString(y);
                const std::string sx = toString(x);
                // Size and copying cost are settled before the joined string is built.
                checkStringSize(sy.size() + sx.size());
                spendCopy(sy.size() + sx.size());
                push(sy + sx);
            } else {
                push(toNumber(y) + toNumber(x));
            }
            return true;
        }
        case 0x48: {  // Less2
            const Value x = pop();
            const Value y = pop();
            push(lessThan(y, x));
            return true;
        }
        case 0x67: {  // Greater
            const Value x = pop();
            const Value y = pop();
            // The same comparison as Less2 with the operands exchanged: left > right is asked as
            // right < left.
            push(lessThan(x, y));
            return true;
        }
        case 0x49: {
            const Value x = pop();
            const Value y = pop();
            push(looseEquals(y, x));
            return true;
        }
        case 0x66: {
            const Value x = pop();
            const Value y = pop();
            push(strictEquals(y, x));
            return true;
        }
        case 0x3F: {  // Modulo
            const double x = toNumber(pop());
            const double y = toNumber(pop());
            // The result takes the sign of the left operand: -7 modulo 3 is -1. A zero divisor
            // gives NaN.
            push(std::fmod(y, x));
            return true;
        }
        case 0x50:
            push(toNumber(pop()) + 1);
            return true;
        case 0x51:
            push(toNumber(pop()) - 1);
            return true;
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63:
        case 0x64:
        case 0x65: {
            const double x = toNumber(pop());
            const double y = toNumber(pop());
            const int32_t b = toInt32(x);
            const int32_t av = toInt32(y);
            // Only the low five bits count, so a shift by 33 shifts by 1. This also keeps the C++
            // shifts below within the 32-bit width.
            const uint32_t count = toUint32(x) & 31;
            switch (a.code) {
                case 0x60:
                    push(static_cast<double>(av & b));
                    break;
                case 0x61:
                    push(static_cast<double>(av | b));
                    break;
                case 0x62:
                    push(static_cast<double>(av ^ b));
                    break;
                case 0x63:
                    // Shifted as unsigned, then read as signed: 1 shifted by 31 becomes
                    // -2147483648.
                    push(static_cast<double>(static_cast<int32_t>(toUint32(y) << count)));
                    break;
                case 0x64:
                    push(static_cast<double>(av >> count));
                    break;
                // Only 0x65 is left: a right shift that fills with zeros. -1 shifted by 28 gives
                // 15, while 0x64 gives -1.
                default:
                    push(static_cast<double>(toUint32(y) >> count));
                    break;
            }
            return true;
        }
        case 0x4A:
            push(toNumber(pop()));
            return true;
        case 0x4B:
            push(toString(pop()));
            return true;
        case 0x44:
            push(typeOf(pop()));
            return true;
        case 0x4C: {
            // Copied out first, so that push does not work from a reference into the stack it
            // changes.
            Value v = top();
            push(std::move(v));
            return true;
        }
        case 0x4D: {
            Value x = pop();
            Value y = pop();
            // The old top goes back first and ends up underneath, which swaps the two.
            push(std::move(x));
            push(std::move(y));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace swf::avm
