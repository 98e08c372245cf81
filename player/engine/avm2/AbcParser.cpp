// Reads the abcFile structure in file order (pools, methods, metadata, instances, classes,
// scripts, bodies). Each index is checked as it is read, since every table is complete before
// anything that points into it, except TypeName parameters, checked once the pool is complete.
#include "avm2/AbcParser.h"

#include <limits>
#include <set>

#include "avm2/AbcInput.h"
#include "avm2/VerifyError.h"

namespace swf::avm2 {
namespace {

// Turns the bytes of one ABC block into an AbcFile in a single forward pass. parseAbc makes a
// Parser, whose parse() runs the table readers in sequence, each drawing on the shared cursor in_
// and filling abc_. The index helpers read a number and test it against the tables filled so far,
// so the readers cannot be reordered. classCount_ and interfaceMethods_ carry facts from the class
// tables to later checks, and each body is tied back to its method near the end.
constexpr uint16_t kMajorVersion = 46;
constexpr uint16_t kMinMinorVersion = 16;

// Whether index 0 may be used where an index is read. Entry 0 of a pool stands for none or any, so
// an optional name allows it and a required one, such as a trait's name, forbids it.
enum class Zero { Allowed, Forbidden };

// Guards the cast to NamespaceKind in readPool: a byte outside this list, 0x00 included, is
// refused there before it becomes an enum value.
bool isNamespaceKind(uint8_t k) {
    switch (k) {
        case 0x05:
        case 0x08:
        case 0x16:
        case 0x17:
        case 0x18:
        case 0x19:
        case 0x1A:
            return true;
        default:
            return false;
    }
}

// One Parser serves one block: the cursor moves forward and parse() moves the result out.
class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : in_(bytes) {}

    AbcFile parse() {
        abc_.minorVersion = in_.u16();
        abc_.majorVersion = in_.u16();
        // The major version must match exactly, while the minor one has a floor: 46.16 and 46.17
        // pass, 46.15 and 47.16 are refused.
        if (abc_.majorVersion != kMajorVersion || abc_.minorVersion < kMinMinorVersion)
            throw VerifyError(
                1042, "Not an ABC file. major_version=" + std::to_string(abc_.majorVersion) +
                          " minor_version=" + std::to_string(abc_.minorVersion) + ".");
        readPool();
        readMethods();
        readMetadata();
        readClasses();
        readScripts();
        readBodies();
        // The block must be used up exactly; a single extra byte rejects it.
        if (!in_.atEnd())
            throw VerifyError(1107, "The ABC data is corrupt: " + std::to_string(in_.remaining()) +
                                        " bytes left after the last method body.");
        // Can run only now, as a method's body may stand anywhere in the body table.
        checkBodiesPresent();
        // abc_ is a member, so a plain return would copy all the tables.
        return std::move(abc_);
    }

private:
    // --- indices -------------------------------------------------------------------------------

    static void checkIndex(uint32_t index, size_t size, Zero zero) {
        // size counts entry 0, so a table of size 4 takes indices 1 to 3, and 0 where the caller
        // allows it. A table of size 0 refuses even 0.
        if (index >= size || (index == 0 && zero == Zero::Forbidden))
            throw VerifyError(1032, "Cpool index " + std::to_string(index) + " is out of range " +
                                        std::to_string(size) + ".");
    }
    uint32_t stringIndex(Zero zero) {
        const uint32_t i = in_.u30();
        checkIndex(i, abc_.pool.strings.size(), zero);
        return i;
    }
    uint32_t namespaceIndex(Zero zero) {
        const uint32_t i = in_.u30();
        checkIndex(i, abc_.pool.namespaces.size(), zero);
        return i;
    }
    uint32_t nsSetIndex() {
        const uint32_t i = in_.u30();
        checkIndex(i, abc_.pool.nsSets.size(), Zero::Forbidden);
        return i;
    }
    uint32_t multinameIndex(Zero zero) {
        const uint32_t i = in_.u30();
        checkIndex(i, abc_.pool.multinames.size(), zero);
        return i;
    }
    // Names of traits, classes and catch variables: a QName.
    uint32_t qnameIndex(Zero zero) {
        const uint32_t i = multinameIndex(zero);
        // 0 gets this far only if multinameIndex allowed it. QNameA, the attribute form, is
        // refused as well, since the kind must equal QName.
        if (i != 0 && abc_.pool.multinames[i].kind != MultinameKind::QName) wrongType(i);
        return i;
    }
    // Types (parameters, returns, slots, bases, interfaces, catch types): never a runtime name.
    uint32_t typeIndex() {
        // 0 means any type, or no base class, so it is accepted here. Interface lists, where 0 has
        // no meaning, go through multinameIndex and checkTypeEntry instead.
        const uint32_t i = multinameIndex(Zero::Allowed);
        checkTypeEntry(i);
        return i;
    }
    void checkTypeEntry(uint32_t i) const {
        // The caller has already bounded i, as the lookup below is unchecked. A runtime name needs
        // values from the operand stack, which a declared type has no way to supply.
        if (i == 0) return;
        const auto& mn = abc_.pool.multinames[i];
        if (mn.isRuntime() || mn.isAttribute()) wrongType(i);
    }
    [[noreturn]] static void wrongType(uint32_t i) {
        throw VerifyError(1033, "Cpool entry " + std::to_string(i) + " is wrong type.");
    }
    uint32_t methodIndex() {
        // Methods have no reserved entry: with 3 methods the valid indices are 0 to 2.
        const uint32_t i = in_.u30();
        if (i >= abc_.methods.size())
            throw VerifyError(1027, "Method_info " + std::to_string(i) + " exceeds method_count=" +
                                        std::to_string(abc_.methods.size()) + ".");
        return i;
    }

    // --- constant pool -------------------------------------------------------------------------

    void readPool() {
        auto& pool = abc_.pool;
        // A pool's stored count is one more than the entries that follow, because entry 0 is
        // implied: 4 means 3 entries, and both 0 and 1 mean none. The callers pass the least space
        // one entry can take, such as 8 for a double or 2 for a namespace's kind and name.
        const auto entries = [&](size_t minBytes) {
            const uint32_t n = in_.count(minBytes);
            return n == 0 ? 0u : n - 1;
        };
        for (uint32_t n = entries(1); n > 0; --n) pool.ints.push_back(in_.s32());
        for (uint32_t n = entries(1); n > 0; --n) pool.uints.push_back(in_.u32());
        // Pushed by hand so that the first double read lands at index 1.
        pool.doubles.push_back(std::numeric_limits<double>::quiet_NaN());
        for (uint32_t n = entries(8); n > 0; --n) pool.doubles.push_back(in_.d64());
        for (uint32_t n = entries(1); n > 0; --n) pool.strings.push_back(in_.string());
        for (uint32_t n = entries(2); n > 0; --n) {
            const uint8_t kind = in_.u8();
            if (!isNamespaceKind(kind))
                throw VerifyError(1107, "The ABC data is corrupt: unknown namespace kind " +
                                            std::to_string(kind) + ".");
            pool.namespaces.push_back(
                {static_cast<NamespaceKind>(kind), stringIndex(Zero::Allowed)});
        }
        for (uint32_t n = entries(1); n > 0; --n) {
            // The set's own count is exact, unlike the pool counts: 2 means two namespaces. An
            // empty set is accepted, but a member of 0 is not.
            std::vector<uint32_t> set(in_.count());
            for (auto& ns : set) ns = namespaceIndex(Zero::Forbidden);
            pool.nsSets.push_back(std::move(set));
        }
        // Type names may point forward to multinames not read yet, so readMultiname leaves their
        // indices unchecked and the next loop tests them. Until then they must not be followed.
        for (uint32_t n = entries(1); n > 0; --n) pool.multinames.push_back(readMultiname());
        for (size_t i = 1; i < pool.multinames.size(); ++i) {
            const auto& mn = pool.multinames[i];
            if (mn.kind != MultinameKind::TypeName) continue;
            // The bound must be tested first, because checkTypeEntry and the kind test index the
            // pool directly.
            checkIndex(mn.typeBase, pool.multinames.size(), Zero::Forbidden);
            checkTypeEntry(mn.typeBase);
            // The generic itself (Vector) is a plain name; a type name there would name itself.
            if (pool.multinames[mn.typeBase].kind == MultinameKind::TypeName)
                wrongType(mn.typeBase);
            // 0 is a valid parameter and means any type, as in Vector.<*>.
            for (uint32_t p : mn.typeParameters) {
                checkIndex(p, pool.multinames.size(), Zero::Allowed);
                checkTypeEntry(p);
            }
        }
        // Parameters nest (Vector.<Vector.<int>>), but not without end: a type name among its
        // own parameters would be resolved forever.
        constexpr int kMostNesting = 32;
        // A chain of 32 type names passes: depth reaches 32 only after the walk has left the last
        // of them. With a thirty-third, or an entry that is its own parameter, the walk is still
        // on a type name at depth 32 and the entry is refused.
        for (size_t i = 1; i < pool.multinames.size(); ++i) {
            uint32_t at = static_cast<uint32_t>(i);
            for (int depth = 0; pool.multinames[at].kind == MultinameKind::TypeName &&
                                !pool.multinames[at].typeParameters.empty();
                 ++depth) {
                if (depth == kMostNesting) wrongType(static_cast<uint32_t>(i));
                at = pool.multinames[at].typeParameters[0];
            }
        }
    }

    MultinameInfo readMultiname() {
        // The raw byte is stored as the kind before it is known to be valid; the default case
        // below keeps a bad one from leaving this method. Fields that a kind does not carry keep
        // their defaults.
        MultinameInfo mn;
        const uint8_t kind = in_.u8();
        mn.kind = static_cast<MultinameKind>(kind);
        switch (mn.kind) {
            case MultinameKind::QName:
            case MultinameKind::QNameA:
                mn.ns = namespaceIndex(Zero::Allowed);
                mn.name = stringIndex(Zero::Allowed);
                break;
            case MultinameKind::RTQName:
            case MultinameKind::RTQNameA:
                mn.name = stringIndex(Zero::Allowed);
                break;
            // Both the namespace and the name come from the stack at run time, so nothing follows
            // the kind byte.
            case MultinameKind::RTQNameL:
            case MultinameKind::RTQNameLA:
                break;
            case MultinameKind::Multiname:
            case MultinameKind::MultinameA:
                // Here the name precedes the set, whereas a QName has its namespace before its
                // name.
                mn.name = stringIndex(Zero::Allowed);
                mn.nsSet = nsSetIndex();
                break;
            case MultinameKind::MultinameL:
            case MultinameKind::MultinameLA:
                mn.nsSet = nsSetIndex();
                break;
            case MultinameKind::TypeName: {
                mn.typeBase = in_.u30();
                mn.typeParameters.resize(in_.count());
                for (auto& p : mn.typeParameters) p = in_.u30();
                break;
            }
            default:
                throw VerifyError(1107, "The ABC data is corrupt: unknown multiname kind " +
                                            std::to_string(kind) + ".");
        }
        return mn;
    }

    // --- methods and metadata ------------------------------------------------------------------

    void readMethods() {
        // The smallest method takes 4 bytes: parameter count, return type, name and flags, one
        // each.
        abc_.methods.resize(in_.count(4));
        for (size_t i = 0; i < abc_.methods.size(); ++i) readMethod(i, abc_.methods[i]);
    }

    void readMethod(size_t index, MethodInfo& m) {
        // The count is kept aside because the return type lies between it and the parameter types.
        // It also bounds the defaults and gives the number of parameter names.
        const uint32_t params = in_.count();
        m.returnType = typeIndex();
        m.paramTypes.resize(params);
        for (auto& t : m.paramTypes) t = typeIndex();
        m.name = stringIndex(Zero::Allowed);
        m.flags = in_.u8();
        const auto unsupported = [&](int id) {
            throw VerifyError(id, "MethodInfo-" + std::to_string(index) +
                                      " unsupported flags=" + std::to_string(m.flags) + ".");
        };
        if (m.flags & method_flags::Native)
            throw VerifyError(1079, "Native methods are not allowed in loaded code.");
        // The arguments object and the rest array would both take the register after the
        // parameters. readBody counts one such register, so a method may ask for only one of them.
        if ((m.flags & method_flags::NeedArguments) && (m.flags & method_flags::NeedRest))
            unsupported(1044);
        if (m.flags & method_flags::HasOptional) {
            m.options.resize(in_.count(2));
            // There may be fewer defaults than parameters but not more: with 3 parameters, 3
            // options pass and 4 fail.
            if (m.options.size() > params) unsupported(1044);
            for (auto& o : m.options) {
                // The index comes before its kind byte. It is read in a statement of its own since
                // C++ does not fix the order in which call arguments are evaluated.
                const uint32_t value = in_.u30();
                o = constant(static_cast<ConstantKind>(in_.u8()), value);
            }
        }
        if (m.flags & method_flags::HasParamNames) {
            // No count is stored for the names: the file has one for each parameter.
            m.paramNames.resize(params);
            for (auto& n : m.paramNames) n = stringIndex(Zero::Allowed);
        }
    }

    // Checks a default value against the pool its kind selects, for optional parameters and for
    // slots. Of the kinds that use a pool, only a string may name entry 0. For true, false, null
    // and undefined the index is returned unchecked, so it must not be used to look anything up.
    ConstantRef constant(ConstantKind kind, uint32_t index) {
        const auto& pool = abc_.pool;
        switch (kind) {
            case ConstantKind::Int:
                checkIndex(index, pool.ints.size(), Zero::Forbidden);
                break;
            case ConstantKind::UInt:
                checkIndex(index, pool.uints.size(), Zero::Forbidden);
                break;
            case ConstantKind::Double:
                checkIndex(index, pool.doubles.size(), Zero::Forbidden);
                break;
            case ConstantKind::Utf8:
                checkIndex(index, pool.strings.size(), Zero::Allowed);
                break;
            case ConstantKind::True:
            case ConstantKind::False:
            case ConstantKind::Null:
            case ConstantKind::Undefined:
                break;
            case ConstantKind::PrivateNs:
            case ConstantKind::Namespace:
            case ConstantKind::PackageNamespace:
            case ConstantKind::PackageInternalNs:
            case ConstantKind::ProtectedNamespace:
            case ConstantKind::ExplicitNamespace:
            case ConstantKind::StaticProtectedNs:
                checkIndex(index, pool.namespaces.size(), Zero::Forbidden);
                break;
            default:
                throw VerifyError(1102, "Illegal default value kind " +
                                            std::to_string(static_cast<int>(kind)) + ".");
        }
        return {kind, index};
    }

    void readMetadata() {
        abc_.metadata.resize(in_.count(2));
        for (auto& md : abc_.metadata) {
            md.name = stringIndex(Zero::Allowed);
            md.items.resize(in_.count(2));
            // All keys come first, then all values.
            for (auto& item : md.items) item.first = stringIndex(Zero::Allowed);
            for (auto& item : md.items) item.second = stringIndex(Zero::Allowed);
        }
    }

    // --- traits, classes, scripts --------------------------------------------------------------

    std::vector<TraitInfo> readTraits() {
        std::vector<TraitInfo> traits(in_.count(3));
        // Local to the call, so ids must differ within one table only; two classes may both use
        // slot 1.
        std::set<uint32_t> slotIds;
        for (auto& t : traits) {
            t.name = qnameIndex(Zero::Forbidden);
            // One byte holds two fields, the kind in the low four bits and the attributes in the
            // high four: 0x41 gives kind 1 and attributes 4. Kinds above 6 are refused before the
            // cast.
            const uint8_t kind = in_.u8();
            if ((kind & 0x0F) > 6)
                throw VerifyError(1045,
                                  "Unsupported traits kind=" + std::to_string(kind & 0x0F) + ".");
            t.kind = static_cast<TraitKind>(kind & 0x0F);
            t.attributes = kind >> 4;
            switch (t.kind) {
                case TraitKind::Slot:
                case TraitKind::Const: {
                    t.slotId = in_.u30();
                    t.typeName = typeIndex();
                    const uint32_t vindex = in_.u30();
                    // The kind byte exists only when the index is not 0. Reading it regardless
                    // would swallow the first byte of what follows.
                    if (vindex != 0)
                        t.value = constant(static_cast<ConstantKind>(in_.u8()), vindex);
                    break;
                }
                case TraitKind::Method:
                case TraitKind::Getter:
                case TraitKind::Setter:
                    t.dispId = in_.u30();
                    t.method = methodIndex();
                    break;
                case TraitKind::Class:
                    t.slotId = in_.u30();
                    t.classIndex = in_.u30();
                    // Compared with classCount_ rather than the size of abc_.classes, which is
                    // still empty while instance traits are read. A trait may thus name a class
                    // whose record comes later.
                    if (t.classIndex >= classCount_)
                        throw VerifyError(
                            1060, "ClassInfo " + std::to_string(t.classIndex) +
                                      " exceeds class_count=" + std::to_string(classCount_) + ".");
                    break;
                case TraitKind::Function:
                    t.slotId = in_.u30();
                    t.method = methodIndex();
                    break;
            }
            // The list is in the file only when the flag is set. Its indices start at 0, with no
            // reserved entry.
            if (t.attributes & trait_attributes::Metadata) {
                t.metadata.resize(in_.count());
                for (auto& m : t.metadata) {
                    m = in_.u30();
                    if (m >= abc_.metadata.size())
                        throw VerifyError(1107, "The ABC data is corrupt: metadata index " +
                                                    std::to_string(m) + " out of range.");
                }
            }
            const bool hasSlot =
                t.isSlotLike() || t.kind == TraitKind::Class || t.kind == TraitKind::Function;
            // 0 leaves the position open and may repeat. Other ids must be unique, as two traits
            // with one id would claim the same slot; insert reports a repeat through its second
            // value.
            if (hasSlot && t.slotId != 0 && !slotIds.insert(t.slotId).second)
                throw VerifyError(1038, "Slot " + std::to_string(t.slotId) +
                                            " is defined twice in one trait table.");
        }
        return traits;
    }

    void readClasses() {
        // One count serves both tables below. It is set before either is read, since traits test
        // class indices against it.
        classCount_ = in_.count(5);
        abc_.instances.resize(classCount_);
        for (auto& inst : abc_.instances) {
            inst.name = qnameIndex(Zero::Forbidden);
            inst.superName = typeIndex();
            inst.flags = in_.u8();
            // The namespace index is present only when this bit is set.
            if (inst.flags & instance_flags::ProtectedNs)
                inst.protectedNs = namespaceIndex(Zero::Forbidden);
            inst.interfaces.resize(in_.count());
            for (auto& i : inst.interfaces) {
                i = multinameIndex(Zero::Forbidden);
                checkTypeEntry(i);
            }
            inst.iinit = methodIndex();
            inst.traits = readTraits();
        }
        // The static halves follow in a run of their own after all the instances and pair up with
        // them by position: classes[2] belongs to instances[2].
        abc_.classes.resize(classCount_);
        for (auto& cls : abc_.classes) {
            cls.cinit = methodIndex();
            cls.traits = readTraits();
        }
    }

    void readScripts() {
        abc_.scripts.resize(in_.count(2));
        for (auto& script : abc_.scripts) {
            script.init = methodIndex();
            script.traits = readTraits();
        }
    }

    // --- bodies --------------------------------------------------------------------------------

    void readBodies() {
        // Needs the finished instances, and must come before the bodies because readBody consults
        // the set.
        markInterfaceMethods();
        abc_.bodies.resize(in_.count(7));
        for (size_t i = 0; i < abc_.bodies.size(); ++i) readBody(i, abc_.bodies[i]);
    }

    void readBody(size_t index, MethodBody& body) {
        body.method = methodIndex();
        MethodInfo& method = abc_.methods[body.method];
        // The link is set further down when a method's first body is read, so a value here means a
        // second one.
        if (method.body)
            throw VerifyError(
                1121, "Method " + std::to_string(body.method) + " has a duplicate method body.");
        if (interfaceMethods_.contains(body.method))
            throw VerifyError(1122, "Interface method " + std::to_string(body.method) +
                                        " has illegal method body.");
        method.body = static_cast<uint32_t>(index);
        body.maxStack = in_.u30();
        body.localCount = in_.u30();
        body.initScopeDepth = in_.u30();
        body.maxScopeDepth = in_.u30();
        // Equal depths pass and leave no room for a push. The decoder later subtracts these
        // unsigned values and relies on this check to keep the result from wrapping.
        if (body.maxScopeDepth < body.initScopeDepth)
            throw VerifyError(1017, "Scope stack overflow occurred: max_scope_depth " +
                                        std::to_string(body.maxScopeDepth) +
                                        " < init_scope_depth " +
                                        std::to_string(body.initScopeDepth) + ".");
        const bool extraRegister =
            method.flags & (method_flags::NeedArguments | method_flags::NeedRest);
        // Register 0 is `this`, then come the parameters, then one for the arguments object or
        // rest array. Two parameters with a rest array need 4, so a local_count of 3 is refused
        // and the message names register 3.
        const uint64_t neededLocals = 1 + method.paramTypes.size() + (extraRegister ? 1 : 0);
        if (body.localCount < neededLocals)
            throw VerifyError(1025, "An invalid register " + std::to_string(neededLocals - 1) +
                                        " was accessed (local_count " +
                                        std::to_string(body.localCount) + ").");
        const uint32_t codeLength = in_.count();
        if (codeLength == 0) throw VerifyError(1043, "Invalid code_length=0.");
        const auto code = in_.take(codeLength);
        // Copied, so that the AbcFile does not depend on the caller's buffer.
        body.code.assign(code.begin(), code.end());
        body.exceptions.resize(in_.count(5));
        for (auto& e : body.exceptions) {
            e.from = in_.u30();
            e.to = in_.u30();
            e.target = in_.u30();
            e.type = typeIndex();
            e.varName = qnameIndex(Zero::Allowed);
            // A range may end at the code length, while a target must be the offset of an actual
            // byte. With 10 bytes of code, the range 2 to 10 passes with target 9 and fails with
            // target 10. An empty range is accepted. Whether the offsets fall on instructions is
            // tested when the method is decoded.
            if (e.from > e.to || e.to > codeLength || e.target >= codeLength)
                throw VerifyError(1054, "Illegal range or target offsets in exception handler.");
        }
        body.traits = readTraits();
    }

    void markInterfaceMethods() {
        for (const auto& inst : abc_.instances) {
            if (!inst.isInterface()) continue;
            // An interface's instance initialiser has no body either. Its static initialiser is
            // not added, and so must have one.
            interfaceMethods_.insert(inst.iinit);
            for (const auto& t : inst.traits)
                if (t.kind == TraitKind::Method || t.kind == TraitKind::Getter ||
                    t.kind == TraitKind::Setter)
                    interfaceMethods_.insert(t.method);
        }
    }

    // Every method but an interface's has a body; native methods were refused earlier.
    void checkBodiesPresent() const {
        for (size_t i = 0; i < abc_.methods.size(); ++i)
            if (!abc_.methods[i].body && !interfaceMethods_.contains(static_cast<uint32_t>(i)))
                throw VerifyError(
                    1107, "The ABC data is corrupt: method " + std::to_string(i) + " has no body.");
    }

    AbcInput in_;
    AbcFile abc_;
    uint32_t classCount_ = 0;
    // Method indices that must have no body: readBody refuses one for them and checkBodiesPresent
    // excuses its absence.
    std::set<uint32_t> interfaceMethods_;
};

}  // namespace

AbcFile parseAbc(std::span<const uint8_t> bytes) {
    // The parser is a temporary: on a throw the half-built tables go with it, and the caller gets
    // no partial AbcFile.
    return Parser(bytes).parse();
}

}  // namespace swf::avm2
