#pragma once
// An ABC file read into memory: constant pools, methods, metadata, classes, scripts and method
// bodies, every index already checked against its table (AbcParser). Read-only once parsed;
// method code stays as bytes until the method is first called (MethodCode).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swf::avm2 {

enum class NamespaceKind : uint8_t {
    Private = 0x05,
    Namespace = 0x08,
    Package = 0x16,
    PackageInternal = 0x17,
    Protected = 0x18,
    Explicit = 0x19,
    StaticProtected = 0x1A
};

struct NamespaceInfo {
    NamespaceKind kind = NamespaceKind::Namespace;
    uint32_t name = 0;  // string index: the URI
};

enum class MultinameKind : uint8_t {
    QName = 0x07,
    QNameA = 0x0D,
    RTQName = 0x0F,
    RTQNameA = 0x10,
    RTQNameL = 0x11,
    RTQNameLA = 0x12,
    Multiname = 0x09,
    MultinameA = 0x0E,
    MultinameL = 0x1B,
    MultinameLA = 0x1C,
    TypeName = 0x1D
};

struct MultinameInfo {
    MultinameKind kind = MultinameKind::QName;
    uint32_t ns = 0;        // QName(A)
    uint32_t name = 0;      // QName(A), RTQName(A), Multiname(A): string index, 0 = any name
    uint32_t nsSet = 0;     // Multiname(A), MultinameL(A)
    uint32_t typeBase = 0;  // TypeName: multiname of the generic class
    std::vector<uint32_t> typeParameters;  // TypeName: multinames of the arguments, 0 = any

    // How many name parts an instruction pops for this multiname (namespace, then name).
    // Inline: the interpreter asks for every property instruction.
    int runtimeNamespaceItems() const {
        return kind == MultinameKind::RTQName || kind == MultinameKind::RTQNameA ||
                       kind == MultinameKind::RTQNameL || kind == MultinameKind::RTQNameLA
                   ? 1
                   : 0;
    }
    int runtimeNameItems() const {
        return kind == MultinameKind::RTQNameL || kind == MultinameKind::RTQNameLA ||
                       kind == MultinameKind::MultinameL || kind == MultinameKind::MultinameLA
                   ? 1
                   : 0;
    }
    bool isRuntime() const { return runtimeNamespaceItems() + runtimeNameItems() > 0; }
    bool isAttribute() const;
};

struct ConstantPool {
    std::vector<int32_t> ints{0};
    std::vector<uint32_t> uints{0};
    std::vector<double> doubles;  // entry 0 is NaN, set by the parser
    std::vector<std::string> strings{std::string()};
    std::vector<NamespaceInfo> namespaces{NamespaceInfo{}};
    std::vector<std::vector<uint32_t>> nsSets{{}};
    std::vector<MultinameInfo> multinames{MultinameInfo{}};
};

// A constant of an optional parameter or a slot default (the format's value kinds).
enum class ConstantKind : uint8_t {
    Undefined = 0x00,
    Utf8 = 0x01,
    Int = 0x03,
    UInt = 0x04,
    Double = 0x06,
    False = 0x0A,
    True = 0x0B,
    Null = 0x0C,
    PrivateNs = 0x05,
    Namespace = 0x08,
    PackageNamespace = 0x16,
    PackageInternalNs = 0x17,
    ProtectedNamespace = 0x18,
    ExplicitNamespace = 0x19,
    StaticProtectedNs = 0x1A
};

struct ConstantRef {
    ConstantKind kind = ConstantKind::Undefined;
    uint32_t index = 0;
};

namespace method_flags {
constexpr uint8_t NeedArguments = 0x01;
constexpr uint8_t NeedActivation = 0x02;
constexpr uint8_t NeedRest = 0x04;
constexpr uint8_t HasOptional = 0x08;
constexpr uint8_t IgnoreRest = 0x10;
constexpr uint8_t Native = 0x20;
constexpr uint8_t SetDxns = 0x40;
constexpr uint8_t HasParamNames = 0x80;
}  // namespace method_flags

struct MethodInfo {
    uint32_t returnType = 0;
    std::vector<uint32_t> paramTypes;
    uint32_t name = 0;
    uint8_t flags = 0;
    std::vector<ConstantRef> options;  // defaults of the last options.size() parameters
    std::vector<uint32_t> paramNames;
    std::optional<uint32_t> body;  // index into AbcFile::bodies
};

struct MetadataInfo {
    uint32_t name = 0;
    std::vector<std::pair<uint32_t, uint32_t>> items;  // key (0 = none), value
};

enum class TraitKind : uint8_t {
    Slot = 0,
    Method = 1,
    Getter = 2,
    Setter = 3,
    Class = 4,
    Function = 5,
    Const = 6
};

namespace trait_attributes {
constexpr uint8_t Final = 0x1;
constexpr uint8_t Override = 0x2;
constexpr uint8_t Metadata = 0x4;
}  // namespace trait_attributes

struct TraitInfo {
    uint32_t name = 0;  // a QName multiname
    TraitKind kind = TraitKind::Slot;
    uint8_t attributes = 0;
    uint32_t slotId = 0;      // Slot, Const, Class, Function
    uint32_t typeName = 0;    // Slot, Const
    ConstantRef value;        // Slot, Const: index 0 = the type's default
    uint32_t dispId = 0;      // Method, Getter, Setter
    uint32_t method = 0;      // Method, Getter, Setter, Function
    uint32_t classIndex = 0;  // Class
    std::vector<uint32_t> metadata;

    bool isSlotLike() const { return kind == TraitKind::Slot || kind == TraitKind::Const; }
    bool hasValue() const { return value.index != 0; }
};

namespace instance_flags {
constexpr uint8_t Sealed = 0x01;
constexpr uint8_t Final = 0x02;
constexpr uint8_t Interface = 0x04;
constexpr uint8_t ProtectedNs = 0x08;
}  // namespace instance_flags

struct InstanceInfo {
    uint32_t name = 0;
    uint32_t superName = 0;
    uint8_t flags = 0;
    uint32_t protectedNs = 0;
    std::vector<uint32_t> interfaces;
    uint32_t iinit = 0;
    std::vector<TraitInfo> traits;

    bool isInterface() const { return (flags & instance_flags::Interface) != 0; }
    bool isSealed() const { return (flags & instance_flags::Sealed) != 0; }
    bool isFinal() const { return (flags & instance_flags::Final) != 0; }
};

struct ClassInfo {
    uint32_t cinit = 0;
    std::vector<TraitInfo> traits;
};

struct ScriptInfo {
    uint32_t init = 0;
    std::vector<TraitInfo> traits;
};

struct ExceptionInfo {
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t target = 0;
    uint32_t type = 0;     // multiname, 0 = catch everything
    uint32_t varName = 0;  // multiname, 0 = none
};

struct MethodBody {
    uint32_t method = 0;
    uint32_t maxStack = 0;
    uint32_t localCount = 0;
    uint32_t initScopeDepth = 0;
    uint32_t maxScopeDepth = 0;
    std::vector<uint8_t> code;
    std::vector<ExceptionInfo> exceptions;
    std::vector<TraitInfo> traits;  // of the activation object
};

struct AbcFile {
    uint16_t minorVersion = 0;
    uint16_t majorVersion = 0;
    ConstantPool pool;
    std::vector<MethodInfo> methods;
    std::vector<MetadataInfo> metadata;
    std::vector<InstanceInfo> instances;
    std::vector<ClassInfo> classes;  // classes[i] belongs to instances[i]
    std::vector<ScriptInfo> scripts;
    std::vector<MethodBody> bodies;
};

}  // namespace swf::avm2
