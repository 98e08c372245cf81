// The language's conversions and operators, as tables: number printing and parsing, 32-bit
// integers, the Number formatting methods, coercion to declared types and equality.
#include <gtest/gtest.h>

#include <cmath>

#include "avm2/Machine.h"
#include "avm2/NumberFormat.h"
#include "avm2/builtins/ArrayObject.h"

namespace {

using swf::avm2::Value;

// Pins where the notation switches: 1e20 is still written out in full while 1e21 takes an
// exponent, and 0.000001 stays decimal while 1.5e-7 does not. Negative zero loses its sign.
TEST(Avm2Values, NumbersPrintAsTheShortestRoundTrip) {
    // The digits are the fewest that read back as the same double, so 0.1 + 0.2 needs all
    // seventeen of its digits, while 123456789012345680000 is padded with a zero after its last
    // significant digit.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {NAN, "NaN"},
        {-INFINITY, "-Infinity"},
        {123456789012345680000.0, "123456789012345680000"},
        {7.0 / 3, "2.3333333333333335"},
        {4294967295.0, "4294967295"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(swf::avm2::toUtf8(swf::avm2::numberToString(number)), text) << number;
}

// An empty string is 0 rather than NaN, surrounding spaces are skipped, a sign may precede hex
// digits, and a leading zero does not mean octal: "010" is 10.
TEST(Avm2Values, StringsReadAsNumbersByTheLanguageRules) {
    const std::pair<const char16_t*, double> cases[] = {{u"", 0},
                                                        {u"  12  ", 12},
                                                        {u"0x1F", 31},
                                                        {u"-0x10", -16},
                                                        {u"Infinity", INFINITY},
                                                        {u"-Infinity", -INFINITY},
                                                        {u"1e3", 1000},
                                                        {u".5", 0.5},
                                                        {u"5.", 5},
                                                        {u"010", 10}};
    // Exact comparison works here even for the infinities, but NaN never equals itself, so the
    // malformed strings need a loop of their own with isnan.
    for (const auto& [text, number] : cases) EXPECT_EQ(swf::avm2::stringToNumber(text), number);
    // The whole string has to be a number. "12px" does not yield its leading 12, and a prefix,
    // exponent mark or point without digits is rejected, as is the lower-case "infinity".
    for (const char16_t* bad : {u"12px", u"0x", u"1e", u"--1", u"infinity", u"."})
        EXPECT_TRUE(std::isnan(swf::avm2::stringToNumber(bad))) << swf::avm2::toUtf8(bad);
}

TEST(Avm2Values, IntegersWrapModulo2To32) {
    // The fraction is dropped towards zero first, then the value is reduced modulo 2^32:
    // 4294967301 is 2^32 + 5 and gives 5, and -1.5 becomes -1, which reads as 4294967295 unsigned.
    // NaN and infinity give 0. The smallest int32_t is written as a subtraction because 2147483648
    // does not fit in an int literal.
    const std::tuple<double, int32_t, uint32_t> cases[] = {
        {4294967301.0, 5, 5u},
        {-1.5, -1, 4294967295u},
        {2147483648.0, -2147483647 - 1, 2147483648u},
        {NAN, 0, 0u},
        {INFINITY, 0, 0u},
        {-4294967297.0, -1, 4294967295u}};
    for (const auto& [d, i, u] : cases) {
        EXPECT_EQ(swf::avm2::toInt32(d), i) << d;
        EXPECT_EQ(swf::avm2::toUint32(d), u) << d;
    }
}

TEST(Avm2Values, NumberMethodsFormatTheirDigits) {
    EXPECT_EQ(swf::avm2::toUtf8(*swf::avm2::numberToFixed(3.14159, 2)), "3.14");
    // A negative number that rounds to zero prints without its minus sign.
    EXPECT_EQ(swf::avm2::toUtf8(*swf::avm2::numberToFixed(-0.0001, 2)), "0.00");
    EXPECT_EQ(swf::avm2::toUtf8(*swf::avm2::numberToExponential(12345, 2)), "1.23e+4");
    // Precision counts significant digits, not decimals. The exponent of 123.456 is 2, below the 4
    // digits asked for, so the result stays decimal; 1234567 has exponent 6 against 2 digits and
    // switches to exponential form.
    EXPECT_EQ(swf::avm2::toUtf8(*swf::avm2::numberToPrecision(123.456, 4)), "123.5");
    EXPECT_EQ(swf::avm2::toUtf8(*swf::avm2::numberToPrecision(0.000123, 2)), "0.00012");
    EXPECT_EQ(swf::avm2::toUtf8(*swf::avm2::numberToPrecision(1234567, 2)), "1.2e+6");
    EXPECT_EQ(swf::avm2::toUtf8(swf::avm2::numberToString(255, 16)), "ff");
    // A digit count out of range comes back as an empty optional, so callers have to check before
    // dereferencing as the lines above do.
    EXPECT_FALSE(swf::avm2::numberToFixed(1, 21).has_value());
    EXPECT_FALSE(swf::avm2::numberToPrecision(1, 0).has_value());
}

TEST(Avm2Values, CoercionToDeclaredTypesFollowsTheTable) {
    swf::avm2::Machine m;
    auto& b = m.builtins();
    const auto text = [&](const Value& v) { return swf::avm2::toUtf8(*m.toString(v)); };
    struct Case {
        Value in;
        swf::avm2::ClassObject* type;
        const char* out;
    };
    // Undefined has a different result per type: 0 for int, NaN for Number and null for String and
    // Object. Null to Number is 0, unlike undefined. For uint, 3.7 is cut to 3 and -1 wraps to
    // 4294967295.
    const Case cases[] = {
        {Value(), b.intClass, "0"},
        {Value::string("12"), b.intClass, "12"},
        {Value::number(3.7), b.uintClass, "3"},
        {Value::integer(-1), b.uintClass, "4294967295"},
        {Value(), b.numberClass, "NaN"},
        {Value::null(), b.numberClass, "0"},
        {Value(), b.stringClass, "null"},
        {Value::integer(5), b.stringClass, "5"},
        {Value(), b.objectClass, "null"},
        {Value::string("abc"), b.booleanClass, "true"},
        {Value::string(""), b.booleanClass, "false"},
        {Value::number(NAN), b.booleanClass, "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(m.coerce(c.in, c.type)), c.out)
            << text(c.in) << " to " << swf::avm2::toUtf8(c.type->localName);
    // The table compares printed text, where a null value and the string "null" look alike; this
    // tells them apart.
    EXPECT_TRUE(m.coerce(Value(), b.stringClass).isNull());
    // A value of the wrong class cannot become an instance of another class.
    EXPECT_THROW(m.coerce(Value::object(m.newArray()), b.errorClass), swf::avm2::ScriptException);
}

TEST(Avm2Values, EqualityAndTypeofFollowTheLanguage) {
    swf::avm2::Machine m;
    EXPECT_TRUE(m.equals(Value::null(), Value()));
    EXPECT_TRUE(m.equals(Value::string("1"), Value::integer(1)));
    EXPECT_TRUE(m.equals(Value::boolean(true), Value::integer(1)));
    EXPECT_FALSE(m.equals(Value::number(NAN), Value::number(NAN)));
    // An integer and a Number are one type to scripts, so strict equality compares their values
    // and ignores how they are stored.
    EXPECT_TRUE(m.strictEquals(Value::integer(5), Value::number(5.0)));
    EXPECT_FALSE(m.strictEquals(Value::string("5"), Value::integer(5)));
    EXPECT_FALSE(m.strictEquals(Value::null(), Value()));
    // A comparison with NaN has no answer, which the empty optional keeps distinct from false.
    // Code that derives >= by negating < must look for it, or NaN >= 1 would come out true.
    EXPECT_FALSE(m.lessThan(Value::number(NAN), Value::integer(1)).has_value());
    // Two strings compare character by character, so "10" sorts before "9"; converted to numbers
    // they would give the opposite result.
    EXPECT_TRUE(*m.lessThan(Value::string("10"), Value::string("9")));
    EXPECT_EQ(swf::avm2::toUtf8(*m.toString(m.add(Value::string("n="), Value::integer(5)))), "n=5");
    // Integer addition that leaves the 32-bit range continues as a double and does not wrap to a
    // negative number.
    EXPECT_EQ(m.add(Value::integer(2147483647), Value::integer(1)).asNumber(), 2147483648.0);
    const std::pair<Value, const char*> types[] = {{Value(), "undefined"},
                                                   {Value::null(), "object"},
                                                   {Value::integer(1), "number"},
                                                   {Value::string(""), "string"},
                                                   {Value::boolean(false), "boolean"},
                                                   {Value::object(m.newObject()), "object"}};
    for (const auto& [v, t] : types) EXPECT_EQ(swf::avm2::toUtf8(m.typeOf(v)), t);
}

TEST(Avm2Values, TheBuiltinMethodsNamespaceIsKnownByTheShapeOfItsUri) {
    using swf::avm2::NamespaceKind;
    using swf::avm2::NameTable;
    struct Case {
        NamespaceKind kind;
        std::u16string uri;
        bool builtin;
    };
    // A match needs the Namespace kind, the plain http scheme, a host that is not empty, and the
    // path directly after it with nothing following. The host itself is free. Each false row
    // breaks one of these conditions.
    const Case cases[] = {
        {NamespaceKind::Namespace, u"http://example.org/AS3/2006/builtin", true},
        {NamespaceKind::Namespace, u"http://other.example/AS3/2006/builtin", true},
        {NamespaceKind::Namespace, u"http://a.example/b/AS3/2006/builtin", false},
        {NamespaceKind::Namespace, u"http:///AS3/2006/builtin", false},
        {NamespaceKind::Namespace, u"https://example.org/AS3/2006/builtin", false},
        {NamespaceKind::Namespace, u"http://example.org/AS3/2006/builtin/", false},
        {NamespaceKind::Package, u"http://example.org/AS3/2006/builtin", false},
    };
    for (const Case& c : cases) {
        // A new table per row keeps a spelling recorded by one case from influencing the next.
        NameTable names;
        EXPECT_EQ(names.ns(c.kind, c.uri) == NameTable::kBuiltinMethods, c.builtin)
            << std::string(c.uri.begin(), c.uri.end());
    }
    // The first spelling a movie uses is the one scripts see.
    NameTable names;
    // Both spellings resolve to the same reserved index, and the second call must leave the stored
    // URI alone.
    names.ns(NamespaceKind::Namespace, u"http://example.org/AS3/2006/builtin");
    names.ns(NamespaceKind::Namespace, u"http://other.example/AS3/2006/builtin");
    EXPECT_EQ(names.nsData(NameTable::kBuiltinMethods).uri, u"http://example.org/AS3/2006/builtin");
}

TEST(Avm2Values, TheProxyMethodsNamespaceIsKnownByTheShapeOfItsUri) {
    using swf::avm2::NamespaceKind;
    using swf::avm2::NameTable;
    struct Case {
        NamespaceKind kind;
        std::u16string uri;
        bool proxy;
    };
    const std::u16string path = swf::avm2::proxyMethodsPath();
    // The rows below are built from this path, so a malformed one ends the test here instead of
    // producing misleading failures.
    ASSERT_TRUE(path.starts_with(u"/") && path.ends_with(u"/proxy")) << path.size();
    // Unlike the builtin namespace, this one accepts further segments between host and path, as
    // the first row shows. The path must still end the URI, and the last row shows that "/proxy"
    // alone is not enough.
    const Case cases[] = {
        {NamespaceKind::Namespace, u"http://example.org/2006/actionscript" + path, true},
        {NamespaceKind::Namespace, u"http://other.example" + path, true},
        {NamespaceKind::Namespace, u"http://example.org" + path + u"/", false},
        {NamespaceKind::Namespace, u"http://example.org" + path + u"ing", false},
        {NamespaceKind::Namespace, u"example.org" + path, false},
        {NamespaceKind::Package, u"http://example.org" + path, false},
        {NamespaceKind::Namespace, u"http://example.org/proxy", false},
    };
    for (const Case& c : cases) {
        NameTable names;
        EXPECT_EQ(names.ns(c.kind, c.uri) == NameTable::kProxyMethods, c.proxy)
            << std::string(c.uri.begin(), c.uri.end());
    }
    NameTable names;
    const std::u16string spelled = u"http://example.org" + path;
    names.ns(NamespaceKind::Namespace, spelled);
    EXPECT_EQ(names.nsData(NameTable::kProxyMethods).uri, spelled);
    // The two reserved indexes have to differ, or names from one namespace would resolve in the
    // other.
    EXPECT_NE(NameTable::kProxyMethods, NameTable::kBuiltinMethods);
}

TEST(Avm2Values, TheCollectorFreesCyclesAndKeepsWhatIsReachable) {
    swf::avm2::Machine m;
    // Garbage left from building the machine is cleared first, so that the baseline and the exact
    // count expected below include only objects made here.
    m.collectGarbage();
    const size_t baseline = m.heap().size();
    const auto next = m.names().atom("next");
    for (int i = 0; i < 100; ++i) {
        // The two objects refer to each other and nothing else does once the round ends, so
        // reference counts alone would never release them.
        auto* a = m.newObject();
        auto* b = m.newObject();
        a->dynamic().set(next, Value::object(b));
        b->dynamic().set(next, Value::object(a));
    }
    auto* kept = m.newObject();
    auto* partner = m.newObject();
    kept->dynamic().set(next, Value::object(partner));
    partner->dynamic().set(next, Value::object(kept));
    // Only this property of the global object makes the second cycle reachable. It has to be set
    // before collecting, and partner survives solely through kept's "next".
    m.builtinGlobal()->dynamic().set(m.names().atom("kept"), Value::object(kept));

    // One hundred rounds of two objects make 200 freed, leaving kept and partner above the
    // baseline.
    EXPECT_EQ(m.collectGarbage(), 200u);
    EXPECT_EQ(m.heap().size(), baseline + 2);
    EXPECT_EQ(partner->dynamic().find(next)->asObject(), kept);
}

}  // namespace
