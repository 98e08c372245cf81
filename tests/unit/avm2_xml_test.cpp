// Hand-made ABC for the E4X instructions haxe never emits: the descendants operator with element
// and attribute names, the filter check, the with-scope lookup a filter predicate makes, and
// esc_xelem on XML. Each script builds an XML from markup and traces one value.
#include <gtest/gtest.h>

#include <functional>

#include "AbcWriter.h"
#include "avm2/Machine.h"

namespace {

using builder::AbcCode;
using builder::AbcWriter;

constexpr const char* kMarkup = "<a><b id='1'><c>x</c></b><c id='2'>y</c></a>";

// A QName (0x07) or an attribute QName (0x0D) in the public namespace.
uint32_t name(AbcWriter& w, const std::string& local, bool attribute = false) {
    if (!attribute) return w.publicName(local);
    std::vector<uint8_t> data{0x0D};
    builder::writeU30(data, w.publicNs());
    builder::writeU30(data, w.string(local));
    return w.rawMultiname(std::move(data));
}

// Traces what `emit` leaves on the stack after the XML of kMarkup; returns the trace.
std::string traceAfterXml(const std::function<void(AbcWriter&, AbcCode&)>& emit) {
    AbcWriter w;
    const uint32_t trace = w.publicName("trace");
    const uint32_t xml = w.publicName("XML");
    AbcCode c;
    c.op(0xD0).op(0x30);    // getlocal_0, pushscope
    c.op(0x5D).u30(trace);  // findpropstrict trace
    c.op(0x5D).u30(xml);    // findpropstrict XML
    c.op(0x2C).u30(w.string(kMarkup));
    c.op(0x4A).u30(xml).u30(1);  // constructprop XML 1
    emit(w, c);
    c.op(0x4F).u30(trace).u30(1).op(0x47);  // callpropvoid trace 1, returnvoid
    const uint32_t init = w.method({});
    w.body({.method = init, .maxStack = 8, .localCount = 2, .maxScopeDepth = 3, .code = c});
    w.script(init);
    swf::avm2::Machine m;
    std::string traced;
    m.traceSink = [&](const std::string& line) { traced += line; };
    m.warningSink = [&](const std::string& line) { traced += "warning: " + line; };
    m.load(w.bytes(), /*lazy=*/false);
    return traced;
}

struct XmlCase {
    const char* what;
    std::function<void(AbcWriter&, AbcCode&)> emit;
    const char* traced;
};

void PrintTo(const XmlCase& c, std::ostream* os) {
    *os << c.what;
}

class Avm2XmlOpcode : public testing::TestWithParam<XmlCase> {};

TEST_P(Avm2XmlOpcode, LeavesWhatE4xSays) {
    EXPECT_EQ(traceAfterXml(GetParam().emit), GetParam().traced);
}

const XmlCase kCases[] = {
    {"getdescendants of elements at every depth",
     [](AbcWriter& w, AbcCode& c) { c.op(0x59).u30(name(w, "c")); }, "<c>x</c>\n<c id=\"2\">y</c>"},
    {"getdescendants of attributes",
     [](AbcWriter& w, AbcCode& c) { c.op(0x59).u30(name(w, "id", true)); }, "12"},
    {"checkfilter lets XML through untouched",
     [](AbcWriter& w, AbcCode& c) { c.op(0x78).op(0x66).u30(name(w, "c")); }, "y"},
    {"a filter predicate finds an attribute through the with scope",
     [](AbcWriter& w, AbcCode& c) {
         // pushwith the <b> child, then findpropstrict @id and getproperty @id, as a predicate
         const uint32_t id = name(w, "id", true);
         c.op(0x66).u30(name(w, "b")).op(0x1C);         // getproperty b, pushwith
         c.op(0x5D).u30(id).op(0x66).u30(id).op(0x1D);  // findpropstrict, getproperty, popscope
     },
     "1"},
    {"esc_xelem writes XML as markup",
     [](AbcWriter& w, AbcCode& c) { c.op(0x66).u30(name(w, "b")).op(0x71); },
     "<b id=\"1\">\n  <c>x</c>\n</b>"},
};

INSTANTIATE_TEST_SUITE_P(Avm2Xml, Avm2XmlOpcode, testing::ValuesIn(kCases));

TEST(Avm2XmlOpcodes, DescendantsAndFiltersOfOtherValuesAreTypeErrors) {
    for (const uint8_t op : {uint8_t{0x59}, uint8_t{0x78}}) {
        SCOPED_TRACE(int(op));
        AbcWriter w;
        AbcCode c;
        c.op(0x24).u8(5);  // pushbyte 5
        if (op == 0x59)
            c.op(op).u30(w.publicName("c"));
        else
            c.op(op);
        c.op(0x29).op(0x47);
        const uint32_t init = w.method({});
        w.body({.method = init, .maxStack = 2, .localCount = 1, .code = c});
        w.script(init);
        swf::avm2::Machine m;
        try {
            m.load(w.bytes(), false);
            ADD_FAILURE() << "no error";
        } catch (const swf::avm2::ScriptException& e) {
            EXPECT_EQ(m.toNumber(m.getPublic(e.value, "errorID")), op == 0x59 ? 1016 : 1123);
        }
    }
}

}  // namespace
