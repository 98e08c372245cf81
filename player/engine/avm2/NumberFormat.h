#pragma once
// The language's conversions between numbers and strings and to 32-bit integers: the shortest
// round-trip digits with ECMA-262's choice of fixed or exponent notation, string to number with
// hexadecimal and Infinity, and the Number formatting methods.
#include <cstdint>
#include <optional>

#include "avm2/Value.h"

namespace swf::avm2 {

String numberToString(double d);
String numberToString(double d, int radix);
double stringToNumber(const String& s);
int32_t toInt32(double d);
uint32_t toUint32(double d);

// Number.prototype.toFixed / toExponential / toPrecision; null when `digits` is out of range.
std::optional<String> numberToFixed(double d, int digits);
std::optional<String> numberToExponential(double d, int digits);
std::optional<String> numberToPrecision(double d, int precision);

}  // namespace swf::avm2
