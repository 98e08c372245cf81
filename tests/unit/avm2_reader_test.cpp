// The ABC reader: DoABC and SymbolClass in the movie model, the pools and tables of a block, and
// one damaged block per structural check of the format's checklist.
#include <gtest/gtest.h>

#include <cmath>

#include "AbcWriter.h"
#include "MovieBuilder.h"
#include "avm2/AbcParser.h"
#include "avm2/VerifyError.h"
#include "avm2_abc_support.h"
#include "model/Movie.h"

namespace {

using builder::AbcBody;
using builder::AbcClass;
using builder::AbcTrait;
using builder::AbcWriter;
using swf::avm2::parseAbc;
using swf::avm2::VerifyError;

// Takes the bytes by value and moves them on, so a caller that still needs its buffer must pass a
// copy.
std::shared_ptr<const swf::Movie> readMovie(std::vector<uint8_t> bytes) {
    return swf::Movie::read(swf::MovieFile::parse(std::move(bytes)));
}

// Tags belong to the frame closed by the next showFrame, so the first frame must stay empty and
// the second must hold both blocks and the bindings in the order written.
TEST(Avm2Reader, DoAbcAndSymbolClassLandInTheirFrame) {
    const auto abc = avm2test::smallestAbc();
    builder::MovieBuilder movie({.version = 10});
    builder::addAbcFileAttributes(movie);
    movie.showFrame();
    builder::addDoAbc(movie, abc, 1, "boot");
    // The bare form has neither flags nor name to read, so the block must come out as not lazy and
    // with an empty name.
    builder::addDoAbc(movie, abc, 0, "", /*bare=*/true);
    // Character 0 stands for the movie's root, so the reader must keep this binding beside those
    // of ordinary characters.
    builder::addSymbolClass(movie, {{0, "pkg.Main"}, {3, "Pix"}});
    movie.showFrame();
    const auto m = readMovie(movie.build());

    EXPECT_TRUE(m->usesNewerScriptEngine());
    ASSERT_EQ(m->root().frames.size(), 2u);
    EXPECT_TRUE(m->root().frames[0].abcBlocks.empty());
    const auto& frame = m->root().frames[1];
    ASSERT_EQ(frame.abcBlocks.size(), 2u);
    EXPECT_TRUE(frame.abcBlocks[0].lazy());
    EXPECT_EQ(frame.abcBlocks[0].name, "boot");
    EXPECT_EQ(
        std::vector<uint8_t>(frame.abcBlocks[0].bytes.begin(), frame.abcBlocks[0].bytes.end()),
        abc);
    EXPECT_FALSE(frame.abcBlocks[1].lazy());
    EXPECT_EQ(frame.abcBlocks[1].name, "");
    EXPECT_EQ(
        std::vector<uint8_t>(frame.abcBlocks[1].bytes.begin(), frame.abcBlocks[1].bytes.end()),
        abc);
    ASSERT_EQ(frame.symbolBindings.size(), 2u);
    EXPECT_EQ(frame.symbolBindings[0].characterId, 0);
    EXPECT_EQ(frame.symbolBindings[0].className, "pkg.Main");
    EXPECT_EQ(frame.symbolBindings[1].characterId, 3);
    EXPECT_EQ(frame.symbolBindings[1].className, "Pix");
}

// Entry 0 of a pool is implied and not written, so indices handed out by the writer must be usable
// unchanged in the parsed pools.
TEST(Avm2Reader, PoolsKeepTheirValuesFromIndexOne) {
    uint32_t minus300 = 0, big = 0, half = 0, text = 0, vectorOfInt = 0;
    const auto bytes = avm2test::smallestAbc([&](AbcWriter& w) {
        minus300 = w.integer(-300);
        big = w.uinteger(4000000000u);
        half = w.number(0.5);
        text = w.string("h\xc3\xa9llo");
        // A TypeName may name a parameter that comes later in the pool.
        const uint32_t vector = w.qname(w.ns(0x16, "__AS3__.vec"), "Vector");
        // The entry is laid out by hand: the TypeName kind 0x1D, the generic's index, a count of
        // one and the parameter's index.
        std::vector<uint8_t> typeName{0x1D};
        builder::writeU30(typeName, vector);
        typeName.push_back(1);
        // The TypeName itself takes the index after Vector, and int the one after that. With
        // Vector at 5, the TypeName is 6 and its parameter is 7, so nothing may be added to the
        // multiname pool in between.
        builder::writeU30(typeName, vector + 2);
        vectorOfInt = w.rawMultiname(typeName);
        w.publicName("int");
    });
    const auto abc = parseAbc(bytes);
    EXPECT_EQ(abc.pool.ints[minus300], -300);
    EXPECT_EQ(abc.pool.uints[big], 4000000000u);
    EXPECT_EQ(abc.pool.doubles[half], 0.5);
    // The implied entry 0 reads as NaN among the doubles and as the empty string among the
    // strings.
    EXPECT_TRUE(std::isnan(abc.pool.doubles[0]));
    EXPECT_EQ(abc.pool.strings[text], "h\xc3\xa9llo");
    EXPECT_EQ(abc.pool.strings[0], "");
    const auto& typeName = abc.pool.multinames[vectorOfInt];
    EXPECT_EQ(typeName.kind, swf::avm2::MultinameKind::TypeName);
    ASSERT_EQ(typeName.typeParameters.size(), 1u);
    // Follows the parameter index to its multiname and then to the string, which proves that the
    // forward reference resolved to int.
    EXPECT_EQ(abc.pool.strings[abc.pool.multinames[typeName.typeParameters[0]].name], "int");
}

TEST(Avm2Reader, TablesReadBackAsWritten) {
    const auto bytes = avm2test::smallestAbc([](AbcWriter& w) {
        // One option for two parameters gives a default to the last one only. An option is a pool
        // index with the kind of pool, and 0x03 means the int pool.
        const uint32_t ctor = w.method({.paramTypes = {0, 0}, .options = {{w.integer(7), 0x03}}});
        // Three registers are the least that fit: `this` and the two parameters.
        w.body({.method = ctor, .localCount = 3, .code = builder::AbcCode().op(0x47)});
        const uint32_t cinit = w.method({});
        w.body({.method = cinit, .code = builder::AbcCode().op(0x47)});
        w.metadata(w.string("Inspectable"), {{w.string("defaultValue"), w.string("7")},
                                             {w.string("category"), w.string("General")}});
        // The low four bits of the kind, 0, make it a slot, and 0x40 announces a metadata list.
        // The reader must split the two, which is why the parsed kind is compared with Slot below.
        AbcTrait slot{.name = w.publicName("x"),
                      .kind = 0x40,
                      .typeName = w.publicName("int"),
                      .valueIndex = w.integer(7),
                      .valueKind = 0x03,
                      .metadata = {0}};
        // Flag 0x01 marks the class sealed, which isSealed reports below.
        w.addClass({.name = w.publicName("C"),
                    .flags = 0x01,
                    .iinit = ctor,
                    .instanceTraits = {slot},
                    .cinit = cinit});
    });
    const auto abc = parseAbc(bytes);
    ASSERT_EQ(abc.instances.size(), 1u);
    const auto& inst = abc.instances[0];
    EXPECT_TRUE(inst.isSealed());
    ASSERT_EQ(inst.traits.size(), 1u);
    EXPECT_EQ(inst.traits[0].kind, swf::avm2::TraitKind::Slot);
    // A trait's value holds an index and not the number itself, so it is looked up in the int
    // pool.
    EXPECT_EQ(abc.pool.ints[inst.traits[0].value.index], 7);
    ASSERT_EQ(abc.metadata.size(), 1u);
    ASSERT_EQ(abc.metadata[0].items.size(), 2u);
    // The second item is checked so that keys and values stored in the wrong order, or read out of
    // step, would show.
    EXPECT_EQ(abc.pool.strings[abc.metadata[0].items[1].first], "category");
    EXPECT_EQ(abc.pool.strings[abc.metadata[0].items[1].second], "General");
    const auto& ctor = abc.methods[inst.iinit];
    EXPECT_EQ(ctor.paramTypes.size(), 2u);
    ASSERT_EQ(ctor.options.size(), 1u);
    EXPECT_EQ(abc.pool.ints[ctor.options[0].index], 7);
    ASSERT_TRUE(ctor.body.has_value());
    // A method refers to its body by an index into the block's bodies, and has none until a body
    // names it, hence the optional.
    EXPECT_EQ(abc.bodies[*ctor.body].localCount, 3u);
}

// One way to damage a good block. `damage` works on the writer before the bytes exist,
// `damageBytes` on the finished bytes, for faults the writer cannot express; `error` is the number
// parseAbc must report.
struct Fault {
    const char* what;
    int error;
    std::function<void(AbcWriter&)> damage;
    std::function<void(std::vector<uint8_t>&)> damageBytes{};
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.what;
}

class Avm2ReaderFault : public testing::TestWithParam<Fault> {};

// Each row starts from the smallest valid block and adds one fault, so the error number tells
// which check caught it. A row must keep the rest of its block valid, or an earlier check would
// answer with another number.
TEST_P(Avm2ReaderFault, RejectsTheBlockWithItsErrorNumber) {
    auto bytes = avm2test::smallestAbc(GetParam().damage);
    if (GetParam().damageBytes) GetParam().damageBytes(bytes);
    try {
        parseAbc(bytes);
        // FAIL returns from the test and throws nothing, so the handler below sees only what
        // parseAbc throws.
        FAIL() << "accepted: " << GetParam().what;
    } catch (const VerifyError& e) {
        EXPECT_EQ(e.id(), GetParam().error) << e.what();
    }
}

// The code is a single returnvoid, one byte long. The exception rows below count on that length
// when they choose offsets inside and past the code.
AbcBody returningBody(uint32_t method) {
    AbcBody b{.method = method};
    b.code.op(0x47);
    return b;
}

// Adds a class that is valid apart from the traits it is given. Its name carries the index of its
// initializer, which differs for each call on one writer.
uint32_t classWith(AbcWriter& w, std::vector<AbcTrait> traits, uint8_t flags = 0) {
    const uint32_t iinit = w.method({});
    const uint32_t cinit = w.method({});
    // Flag 0x04 marks an interface, whose instance initializer may not have a body; the class
    // initializer gets one either way.
    if (!(flags & 0x04)) w.body(returningBody(iinit));
    w.body(returningBody(cinit));
    return w.addClass({.name = w.publicName("C" + std::to_string(iinit)),
                       .flags = flags,
                       .iinit = iinit,
                       .instanceTraits = std::move(traits),
                       .cinit = cinit});
}

// Rows with {} as their damage pass an empty function and change the finished bytes instead.
// Lambdas that call method without giving it a body rely on the reader meeting their fault before
// it misses the body.
const Fault kFaults[] = {
    {"major version 47", 1042, [](AbcWriter& w) { w.majorVersion = 47; }},
    {"minor version 15", 1042, [](AbcWriter& w) { w.minorVersion = 15; }},
    {"cut short", 1107, {}, [](std::vector<uint8_t>& b) { b.pop_back(); }},
    {"bytes after the last body", 1107, {}, [](std::vector<uint8_t>& b) { b.push_back(0); }},
    {"a u30 of 2^30", 1107, [](AbcWriter& w) { w.method({.name = 1u << 30}); }},
    {"a six-byte integer", 1107,
     [](AbcWriter& w) {
         // A u30 takes at most five bytes. Here five bytes in a row have the continuation bit set,
         // so the namespace index would need a sixth.
         w.rawMultiname({0x07, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00});
     }},
    {"a count larger than the data", 1107,
     [](AbcWriter& w) {
         // The count bytes FF FF 03 decode to 127 + 127 * 128 + 3 * 16384 = 65535, far more
         // parameters than the block has bytes left.
         w.rawMultiname({0x1D, 0x01, 0xFF, 0xFF, 0x03});
     }},
    {"a string index past the pool", 1032, [](AbcWriter& w) { w.method({.name = 99}); }},
    {"a namespace set index of 0", 1032,
     [](AbcWriter& w) {
         w.rawMultiname({0x09, 0x00, 0x00});
     }},
    {"a namespace set holding namespace 0", 1032, [](AbcWriter& w) { w.nsSet({0}); }},
    {"a parameter type past the pool", 1032, [](AbcWriter& w) { w.method({.paramTypes = {50}}); }},
    {"a TypeName parameter past the pool", 1032,
     [](AbcWriter& w) {
         const uint32_t vector = w.publicName("Vector");
         // Index 0x40 is 64, beyond the few multinames of this block. Indices below 128 fit one
         // byte of a u30, which is what lets these rows write them with a plain cast.
         w.rawMultiname({0x1D, static_cast<uint8_t>(vector), 0x01, 0x40});
     }},
    // Each of these names the entry it is written into (the one after Vector's).
    {"a TypeName whose generic is itself", 1033,
     [](AbcWriter& w) {
         // The generic's index points at the entry being written, so following it would never
         // reach a real name.
         const auto self = static_cast<uint8_t>(w.publicName("Vector") + 1);
         w.rawMultiname({0x1D, self, 0x01, 0x00});
     }},
    {"a TypeName among its own parameters", 1033,
     [](AbcWriter& w) {
         const uint32_t vector = w.publicName("Vector");
         // The generic is the valid Vector this time, and only the parameter points back at the
         // entry itself, so the parameters need the check as well.
         w.rawMultiname(
             {0x1D, static_cast<uint8_t>(vector), 0x01, static_cast<uint8_t>(vector + 1)});
     }},
    {"a trait named by multiname 0", 1032,
     [](AbcWriter& w) { classWith(w, {{.name = 0, .kind = 0}}); }},
    {"a default int index past the pool", 1032,
     [](AbcWriter& w) {
         classWith(w, {{.name = w.publicName("x"), .valueIndex = 9, .valueKind = 0x03}});
     }},
    {"a trait named by a Multiname", 1033,
     [](AbcWriter& w) {
         // A trait needs one definite name, and a Multiname offers a set of namespaces, even when
         // that set holds just one.
         classWith(w, {{.name = w.multiname("x", w.nsSet({w.publicNs()})), .kind = 0}});
     }},
    {"a runtime name as a parameter type", 1033,
     [](AbcWriter& w) { w.method({.paramTypes = {w.rawMultiname({0x11})}}); }},
    {"an unknown namespace kind", 1107, [](AbcWriter& w) { w.ns(0x42, "x"); }},
    {"an unknown multiname kind", 1107, [](AbcWriter& w) { w.rawMultiname({0x42}); }},
    {"a script initializer past the methods", 1027, [](AbcWriter& w) { w.script(40); }},
    {"a class trait past the classes", 1060,
     [](AbcWriter& w) {
         const uint32_t init = w.method({});
         w.body(returningBody(init));
         // Trait kind 4 is a class. The initializer has a body, so the class index 3 is the only
         // thing wrong.
         w.script(init, {{.name = w.publicName("K"), .kind = 4, .index = 3}});
     }},
    {"a metadata index past the table", 1107,
     [](AbcWriter& w) {
         classWith(w, {{.name = w.publicName("x"), .kind = 0x40, .metadata = {2}}});
     }},
    {"trait kind 7", 1045,
     [](AbcWriter& w) { classWith(w, {{.name = w.publicName("x"), .kind = 7}}); }},
    {"a default value of kind 2", 1102,
     [](AbcWriter& w) {
         classWith(w, {{.name = w.publicName("x"), .valueIndex = 1, .valueKind = 0x02}});
     }},
    {"more options than parameters", 1044,
     [](AbcWriter& w) {
         // The method takes no parameters, so a single option is already one too many.
         const uint32_t m = w.method({.options = {{0, 0x00}}});
         w.body(returningBody(m));
     }},
    {"arguments together with rest", 1044,
     [](AbcWriter& w) {
         const uint32_t m = w.method({.flags = 0x05});
         // Flags 0x01 and 0x04 ask for the arguments object and the rest array together. Two
         // registers leave room for `this` and one array, so the register check has nothing to
         // report first.
         w.body({.method = m, .localCount = 2, .code = builder::AbcCode().op(0x47)});
     }},
    {"a native method", 1079, [](AbcWriter& w) { w.method({.flags = 0x20}); }},
    {"two bodies for one method", 1121, [](AbcWriter& w) { w.body(returningBody(0)); }},
    {"a body for an interface method", 1122,
     [](AbcWriter& w) {
         const uint32_t m = w.method({});
         w.body(returningBody(m));
         // The same method m is given a body and is then claimed by a method trait of an
         // interface, so the conflict shows only once both tables are known.
         classWith(w, {{.name = w.qname(w.ns(0x08, "I"), "m"), .kind = 1, .index = m}}, 0x04);
     }},
    {"a method without a body", 1107, [](AbcWriter& w) { w.method({}); }},
    {"max scope depth below init scope depth", 1017,
     [](AbcWriter& w) {
         const uint32_t m = w.method({});
         w.body({.method = m,
                 .initScopeDepth = 3,
                 .maxScopeDepth = 2,
                 .code = builder::AbcCode().op(0x47)});
     }},
    {"fewer registers than parameters", 1025,
     [](AbcWriter& w) {
         const uint32_t m = w.method({.paramTypes = {0, 0}});
         // `this` and two parameters need three registers, one more than the body declares.
         w.body({.method = m, .localCount = 2, .code = builder::AbcCode().op(0x47)});
     }},
    {"no register for the rest array", 1025,
     [](AbcWriter& w) {
         const uint32_t m = w.method({.flags = 0x04});
         // Flag 0x04 asks for a rest array, which needs a register after `this`, so one register
         // is too few.
         w.body({.method = m, .localCount = 1, .code = builder::AbcCode().op(0x47)});
     }},
    {"empty code", 1043, [](AbcWriter& w) { w.body({.method = w.method({})}); }},
    {"an exception range past the code", 1054,
     [](AbcWriter& w) {
         auto b = returningBody(w.method({}));
         // The end of a range is exclusive and may equal the code length, here 1; 2 is the first
         // value that is too large.
         b.exceptions.push_back({.from = 0, .to = 2, .target = 0});
         w.body(std::move(b));
     }},
    {"an exception range ending before it starts", 1054,
     [](AbcWriter& w) {
         auto b = returningBody(w.method({}));
         // A second returnvoid makes the code two bytes long, so the start at 1 lies inside it and
         // only the order of the two ends is wrong.
         b.code.op(0x47);
         b.exceptions.push_back({.from = 1, .to = 0, .target = 0});
         w.body(std::move(b));
     }},
    {"an exception target past the code", 1054,
     [](AbcWriter& w) {
         auto b = returningBody(w.method({}));
         // The range 0 to 1 is valid here, but a target must be the offset of an instruction, and
         // 1 is just past the last one.
         b.exceptions.push_back({.from = 0, .to = 1, .target = 1});
         w.body(std::move(b));
     }},
    {"a catch variable that is not a QName", 1033,
     [](AbcWriter& w) {
         auto b = returningBody(w.method({}));
         // The offsets are valid, so the variable's name is the only fault.
         b.exceptions.push_back({.from = 0,
                                 .to = 1,
                                 .target = 0,
                                 .varName = w.multiname("e", w.nsSet({w.publicNs()}))});
         w.body(std::move(b));
     }},
    {"two slots with one id", 1038,
     [](AbcWriter& w) {
         classWith(w, {{.name = w.publicName("a"), .slotId = 1},
                       {.name = w.publicName("b"), .slotId = 1}});
     }},
};

INSTANTIATE_TEST_SUITE_P(Avm2Checklist, Avm2ReaderFault, testing::ValuesIn(kFaults));

TEST(Avm2Reader, HaxeMoviesParseToTheirLastByte) {
    for (const char* program : {"basics", "classes"}) {
        SCOPED_TRACE(program);
        auto bytes = avm2test::compileHaxeProgram(program);
        ASSERT_FALSE(bytes.empty()) << "haxe could not compile " << program;
        const auto movie = readMovie(std::move(bytes));
        ASSERT_TRUE(movie->usesNewerScriptEngine());
        const auto& frame = movie->root().frames.at(0);
        ASSERT_EQ(frame.abcBlocks.size(), 1u);
        ASSERT_FALSE(frame.symbolBindings.empty());
        EXPECT_EQ(frame.symbolBindings[0].characterId, 0);
        // The reader rejects a block with bytes left after its last body, as a row above shows, so
        // returning at all means that the whole block was consumed.
        const auto abc = parseAbc(frame.abcBlocks[0].bytes);
        // The class bound to the root is one of the block's classes.
        const std::string& bound = frame.symbolBindings[0].className;
        bool found = false;
        for (const auto& inst : abc.instances) {
            const auto& name = abc.pool.multinames[inst.name];
            const std::string& package = abc.pool.strings[abc.pool.namespaces[name.ns].name];
            const std::string& local = abc.pool.strings[name.name];
            // Bindings use dotted names, so package pkg and class Main are compared as "pkg.Main",
            // while a class in the unnamed package is compared without a leading dot.
            found |= (package.empty() ? local : package + "." + local) == bound;
        }
        EXPECT_TRUE(found) << bound;
        // A floor and not an exact count, so the number of bodies that haxe puts in a movie can
        // change without failing the test.
        EXPECT_GT(abc.bodies.size(), 50u);
    }
}

}  // namespace
