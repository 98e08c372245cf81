// Operators and conversions across types and file versions: each case pushes operands, applies
// actions and traces the result.
#include <gtest/gtest.h>

#include <functional>

#include "avm_test_host.h"

namespace {

using builder::ActionAssembler;
using builder::NullValue;
using builder::PushValue;
using builder::UndefinedValue;
namespace op = builder::op;

// One row of the table: evaluate turns it into a small script, and the test compares the single
// trace with the expected text.
struct Case {
    const char* what;
    // The SWF version the script runs as. It selects the conversion rules, so the same operands
    // can appear twice with different results.
    int version;
    // Pushed in this order, so the last one ends on top and a binary operator sees the first as
    // its left operand.
    std::vector<PushValue> operands;
    // Runs in order on the same stack. An empty list traces the operand as it is, which tests
    // number formatting alone.
    std::vector<uint8_t> actions;
    const char* expected;
};

// Builds and runs the script in a new harness, so no case can see the variables or traces of
// another.
std::string evaluate(const Case& c) {
    avmtest::Harness h(c.version);
    ActionAssembler a;
    if (!c.operands.empty()) a.push(c.operands);
    // Each code is added bare, so a case can only list actions that carry no data of their own.
    for (uint8_t code : c.actions) a.op(code);
    a.op(op::Trace);
    // The result of run is not checked here. A script that stops before its Trace shows up as a
    // text that differs from the expected one.
    h.run(a);
    return h.traceText();
}

// One character in two bytes, so "h" + u8e + "llo" has 6 bytes but 5 characters. That difference
// separates the byte actions from the MB ones.
const std::string u8e = "\xC3\xA9";  // é in UTF-8

TEST(AvmOperators, FollowTheRulesOfEachFileVersion) {
    // Some rows need a trace by hand. 0 / 0 makes a NaN, and PushDuplicate compares it with
    // itself, which is still false. "10" is less than "9" as text because "1" sorts first, while
    // one number among the operands makes the comparison numeric. Bit results are signed 32-bit,
    // so 1 << 31 is -2147483648, but the unsigned shift turns -1 into 4294967295. StringExtract
    // counts from 1, so index 2 with length 3 takes "ell" from "hello".
    const std::vector<Case> cases = {
        // Addition: numbers, concatenation, and undefined by version.
        {"number + number", 5, {1, 2}, {op::Add2}, "3"},
        {"string + number concatenates", 5, {std::string("1"), 2}, {op::Add2}, "12"},
        {"undefined + string before v7", 6, {UndefinedValue{}, std::string("x")}, {op::Add2}, "x"},
        {"undefined + string from v7",
         7,
         {UndefinedValue{}, std::string("x")},
         {op::Add2},
         "undefinedx"},
        {"undefined + 1 before v7", 6, {UndefinedValue{}, 1}, {op::Add2}, "1"},
        {"undefined + 1 from v7", 7, {UndefinedValue{}, 1}, {op::Add2}, "NaN"},
        {"true + 1", 6, {true, 1}, {op::Add2}, "2"},
        // SWF 4 arithmetic.
        {"v4 Add of numeric strings", 4, {std::string("3"), std::string("4")}, {op::Add}, "7"},
        {"v4 text reads as 0", 4, {std::string("abc"), std::string("1")}, {op::Add}, "1"},
        {"v5 text is NaN", 5, {std::string("abc"), 1}, {op::Add}, "NaN"},
        {"v4 divide by zero", 4, {std::string("1"), std::string("0")}, {op::Divide}, "#ERROR#"},
        {"v5 divide by zero", 5, {1, 0}, {op::Divide}, "Infinity"},
        {"v5 0/0", 5, {0, 0}, {op::Divide}, "NaN"},
        {"v4 Equals pushes 1", 4, {std::string("2"), std::string("2")}, {op::Equals}, "1"},
        {"v5 Equals pushes true", 5, {2, 2}, {op::Equals}, "true"},
        {"v4 Not of 0", 4, {std::string("0")}, {op::Not}, "1"},
        {"v4 Less", 4, {std::string("1"), std::string("2")}, {op::Less}, "1"},
        {"v4 And", 4, {std::string("1"), std::string("0")}, {op::And}, "0"},
        // Equality.
        {"null == undefined", 6, {NullValue{}, UndefinedValue{}}, {op::Equals2}, "true"},
        {"'1' == 1", 6, {std::string("1"), 1}, {op::Equals2}, "true"},
        {"'abc' == 0", 6, {std::string("abc"), 0}, {op::Equals2}, "false"},
        {"true == 1", 6, {true, 1}, {op::Equals2}, "true"},
        {"null == 0", 6, {NullValue{}, 0}, {op::Equals2}, "false"},
        {"'1' === 1", 6, {std::string("1"), 1}, {op::StrictEquals}, "false"},
        {"NaN === NaN", 6, {0.0, 0.0}, {op::Divide, op::PushDuplicate, op::StrictEquals}, "false"},
        // Comparison.
        {"strings compare as text", 6, {std::string("10"), std::string("9")}, {op::Less2}, "true"},
        {"numbers compare as numbers", 6, {10, 9}, {op::Less2}, "false"},
        {"number and text compare as numbers", 6, {10, std::string("9")}, {op::Less2}, "false"},
        {"NaN compares to undefined", 6, {std::string("x"), 1}, {op::Less2}, "undefined"},
        {"Greater", 6, {3, 2}, {op::Greater}, "true"},
        {"StringLess", 5, {std::string("abc"), std::string("abd")}, {op::StringLess}, "true"},
        {"StringGreater", 6, {std::string("b"), std::string("a")}, {op::StringGreater}, "true"},
        {"StringEquals is case-sensitive",
         5,
         {std::string("a"), std::string("A")},
         {op::StringEquals},
         "false"},
        // Number formatting.
        {"0.1 + 0.2", 6, {0.1, 0.2}, {op::Add2}, "0.3"},
        {"one third", 6, {1, 3}, {op::Divide}, "0.333333333333333"},
        {"1e21", 6, {1e21}, {}, "1e+21"},
        {"1e20", 6, {1e20}, {}, "100000000000000000000"},
        {"small", 6, {1e-7}, {}, "1e-7"},
        {"0.000001", 6, {-0.000001}, {}, "-0.000001"},
        {"large fraction", 6, {123456.789}, {}, "123456.789"},
        // ToNumber.
        {"hex text", 6, {std::string("0x1F")}, {op::ToNumber}, "31"},
        {"octal text", 6, {std::string("010")}, {op::ToNumber}, "8"},
        {"spaces around", 6, {std::string(" 12 ")}, {op::ToNumber}, "12"},
        {"exponent", 6, {std::string("1e3")}, {op::ToNumber}, "1000"},
        {"empty text", 6, {std::string("")}, {op::ToNumber}, "NaN"},
        {"ToInteger", 5, {-3.7}, {op::ToInteger}, "-3"},
        // ToBoolean of text by version.
        {"!'abc' before v7", 6, {std::string("abc")}, {op::Not}, "true"},
        {"!'abc' from v7", 7, {std::string("abc")}, {op::Not}, "false"},
        {"!'1' before v7", 6, {std::string("1")}, {op::Not}, "false"},
        // Modulo and bits.
        {"modulo keeps the dividend's sign", 5, {-7, 3}, {op::Modulo}, "-1"},
        {"unsigned shift", 5, {-1, 0}, {op::BitURShift}, "4294967295"},
        {"left shift wraps", 5, {1, 31}, {op::BitLShift}, "-2147483648"},
        {"signed shift", 5, {-8, 1}, {op::BitRShift}, "-4"},
        {"bit and", 5, {12, 10}, {op::BitAnd}, "8"},
        {"bit xor", 5, {12, 10}, {op::BitXor}, "6"},
        {"increment text", 5, {std::string("4")}, {op::Increment}, "5"},
        // typeof.
        {"typeof number", 5, {1}, {op::TypeOf}, "number"},
        {"typeof null", 5, {NullValue{}}, {op::TypeOf}, "null"},
        {"typeof undefined", 5, {UndefinedValue{}}, {op::TypeOf}, "undefined"},
        {"typeof root", 5, {std::string("_root")}, {op::GetVariable, op::TypeOf}, "movieclip"},
        // Strings.
        {"StringAdd", 4, {std::string("ab"), std::string("cd")}, {op::StringAdd}, "abcd"},
        {"StringLength counts bytes", 6, {"h" + u8e + "llo"}, {op::StringLength}, "6"},
        {"MBStringLength counts characters", 6, {"h" + u8e + "llo"}, {op::MBStringLength}, "5"},
        {"StringExtract", 4, {std::string("hello"), 2, 3}, {op::StringExtract}, "ell"},
        {"MBStringExtract", 6, {"h" + u8e + "llo", 2, 3}, {op::MBStringExtract}, "\xC3\xA9ll"},
        {"CharToAscii", 4, {std::string("A")}, {op::CharToAscii}, "65"},
        {"AsciiToChar", 4, {66}, {op::AsciiToChar}, "B"},
        {"MBCharToAscii", 6, {u8e}, {op::MBCharToAscii}, "233"},
        {"MBAsciiToChar", 6, {233}, {op::MBAsciiToChar}, "\xC3\xA9"},
        {"ToString of true", 5, {true}, {op::ToString}, "true"},
    };
    // A failed row does not end the loop, so one run reports every mismatch. The description and
    // version are added to the message because all rows fail at this same line.
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c), c.expected) << c.what << " (v" << c.version << ")";
}

}  // namespace
