#pragma once
// Writes ABC files (the bytecode of the newer script engine) in code, for tests of the reader,
// the verifier and the interpreter: instructions the compilers never emit and every fault of the
// format's checklist. Like the movie builder it checks nothing and writes what it is asked for.
//
//   builder::AbcWriter abc;
//   builder::AbcCode code;
//   code.op(0xD0).op(0x30).op(0x47);  // getlocal_0, pushscope, returnvoid
//   const uint32_t init = abc.method({});
//   abc.body({.method = init, .maxStack = 1, .localCount = 1, .maxScopeDepth = 1, .code = code});
//   abc.script(init);
//   std::vector<uint8_t> bytes = abc.bytes();
#include <cstdint>
#include <string>
#include <vector>

#include "MovieBuilder.h"

namespace builder {

// Instruction bytes with forward and backward branches resolved by label.
class AbcCode {
public:
    AbcCode& op(uint8_t opcode) {
        bytes_.push_back(opcode);
        return *this;
    }
    AbcCode& u8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    AbcCode& u30(uint32_t v);
    AbcCode& s24(int32_t v);
    // A branch instruction (jump, iftrue, ...) to `label`, bound before or after.
    AbcCode& branch(uint8_t opcode, int label);
    // Marks the current offset as `label`.
    AbcCode& bind(int label);
    // lookupswitch with offsets relative to the instruction's own start, as the format defines.
    AbcCode& lookupSwitch(int defaultLabel, const std::vector<int>& caseLabels);
    size_t size() const { return bytes_.size(); }
    // The code with every branch patched; a label never bound leaves its offsets at 0.
    std::vector<uint8_t> bytes() const;

private:
    struct Patch {
        size_t at;    // where the s24 goes
        size_t base;  // offset the target is relative to
        int label;
    };
    std::vector<uint8_t> bytes_;
    std::vector<Patch> patches_;
    std::vector<std::pair<int, size_t>> labels_;
};

struct AbcMethod {
    std::vector<uint32_t> paramTypes{};  // multiname indices, 0 = any
    uint32_t returnType = 0;
    uint8_t flags = 0;
    std::vector<std::pair<uint32_t, uint8_t>> options{};  // (value index, kind); sets HAS_OPTIONAL
    uint32_t name = 0;
};

struct AbcTrait {
    uint32_t name = 0;  // multiname index
    uint8_t kind = 0;   // low nibble the type, high nibble the attributes
    uint32_t slotId = 0;
    uint32_t typeName = 0;
    uint32_t valueIndex = 0;
    uint8_t valueKind = 0;
    uint32_t index = 0;  // method, class or function index, by kind
    uint32_t dispId = 0;
    std::vector<uint32_t> metadata{};  // written when the kind has the metadata attribute (0x40)
};

struct AbcException {
    uint32_t from = 0, to = 0, target = 0, type = 0, varName = 0;
};

struct AbcBody {
    uint32_t method = 0;
    uint32_t maxStack = 0;
    uint32_t localCount = 1;
    uint32_t initScopeDepth = 0;
    uint32_t maxScopeDepth = 0;
    AbcCode code{};
    std::vector<AbcException> exceptions{};
    std::vector<AbcTrait> traits{};
};

struct AbcClass {
    uint32_t name = 0;
    uint32_t superName = 0;
    uint8_t flags = 0;
    uint32_t protectedNs = 0;
    std::vector<uint32_t> interfaces{};
    uint32_t iinit = 0;
    std::vector<AbcTrait> instanceTraits{};
    uint32_t cinit = 0;
    std::vector<AbcTrait> classTraits{};
};

class AbcWriter {
public:
    uint16_t minorVersion = 16;
    uint16_t majorVersion = 46;

    // Pool entries; equal values share an entry. Each returns the entry's index.
    uint32_t string(const std::string& s);
    uint32_t integer(int32_t v);
    uint32_t uinteger(uint32_t v);
    uint32_t number(double v);
    uint32_t ns(uint8_t kind, const std::string& uri);
    uint32_t publicNs() { return ns(0x16, ""); }
    uint32_t nsSet(const std::vector<uint32_t>& namespaces);
    uint32_t qname(uint32_t ns, const std::string& name);
    uint32_t publicName(const std::string& name) { return qname(publicNs(), name); }
    uint32_t multiname(const std::string& name, uint32_t nsSet);
    uint32_t multinameL(uint32_t nsSet);
    // Any multiname: the kind byte and its data as written.
    uint32_t rawMultiname(std::vector<uint8_t> kindAndData);

    uint32_t method(const AbcMethod& m);
    void body(AbcBody b) { bodies_.push_back(std::move(b)); }
    uint32_t addClass(AbcClass c);
    void script(uint32_t init, std::vector<AbcTrait> traits = {});
    void metadata(uint32_t name, std::vector<std::pair<uint32_t, uint32_t>> items);

    std::vector<uint8_t> bytes() const;

private:
    std::vector<int32_t> ints_;
    std::vector<uint32_t> uints_;
    std::vector<double> doubles_;
    std::vector<std::string> strings_;
    std::vector<std::pair<uint8_t, uint32_t>> namespaces_;
    std::vector<std::vector<uint32_t>> nsSets_;
    std::vector<std::vector<uint8_t>> multinames_;
    std::vector<AbcMethod> methods_;
    std::vector<std::pair<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>>> metadata_;
    std::vector<AbcClass> classes_;
    std::vector<std::pair<uint32_t, std::vector<AbcTrait>>> scripts_;
    std::vector<AbcBody> bodies_;
};

// The variable-length u30/u32 encoding.
void writeU30(std::vector<uint8_t>& out, uint32_t v);

// Movie tags for the newer engine: FileAttributes with the ABC flag, DoABC (82) with its flags
// and name (or the older 72 when `bare`), and SymbolClass bindings.
void addAbcFileAttributes(MovieBuilder& movie);
void addDoAbc(MovieBuilder& movie, const std::vector<uint8_t>& abc, uint32_t flags = 1,
              const std::string& name = "frame1", bool bare = false);
void addSymbolClass(MovieBuilder& movie,
                    const std::vector<std::pair<uint16_t, std::string>>& bindings);

}  // namespace builder
