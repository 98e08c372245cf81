// The integer conversion the window settings go through.
#include <gtest/gtest.h>

#include <string>

#include "Exceptions.h"
#include "StrToInt.h"

namespace {

struct Valid {
    const char* text;
    int32_t value;
};

class StrToIntReads : public ::testing::TestWithParam<Valid> {};

TEST_P(StrToIntReads, TheValue) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntReads,
    ::testing::Values(
        // decimal, signs, leading spaces and zeros
        Valid{"540", 540}, Valid{"0", 0}, Valid{"-0", 0}, Valid{"+17", 17}, Valid{"-17", -17},
        Valid{"   12", 12}, Valid{" -3", -3}, Valid{"007", 7}, Valid{"-000000000042", -42},
        // the limits of a signed 32-bit integer
        Valid{"2147483647", 2147483647}, Valid{"-2147483648", -2147483647 - 1},
        Valid{"00000000002147483647", 2147483647},
        // every hexadecimal prefix, digits in either case
        Valid{"$21C", 540}, Valid{"x21c", 540}, Valid{"X21C", 540}, Valid{"0x21C", 540},
        Valid{"0X21c", 540}, Valid{"$aBcDeF", 0xABCDEF}, Valid{"  $10", 16}, Valid{"+$10", 16},
        // hexadecimal values are 32-bit patterns, negated by a sign in front of the prefix
        Valid{"$FFFFFFFF", -1}, Valid{"$7FFFFFFF", 2147483647}, Valid{"$80000000", -2147483647 - 1},
        Valid{"-$10", -16}, Valid{"-$FFFFFFFF", 1}, Valid{"-0x80000000", -2147483647 - 1},
        // leading zeros are not significant digits
        Valid{"$000000000FFFFFFFF", -1}, Valid{"$00", 0}));

class StrToIntRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRefuses, WithTheWholeTextInTheMessage) {
    const std::string text = GetParam();
    try {
        StrToInt(text);
        ADD_FAILURE() << '"' << text << "\" was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntRefuses,
    ::testing::Values(
        // nothing to read
        "", " ", "+", "-", "$", "x", "0x", "-$", "+0X",
        // one past each limit, and more than eight significant hexadecimal digits
        "2147483648", "-2147483649", "99999999999999999999", "$123456789", "$1FFFFFFFF",
        // blanks anywhere but at the start, and blanks that are not spaces
        "12 ", "\t12", "- 1", "$ 10", "1 2", "\n5",
        // anything else after or instead of the digits
        "12a", "$12G", "0x1x", "00x10", "1.0", "1e3", "--1", "+-1", "abc", "true", "x-10"));

}  // namespace
