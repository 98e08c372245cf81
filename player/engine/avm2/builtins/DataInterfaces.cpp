// flash.utils's IDataInput, IDataOutput and IExternalizable: interfaces scripts implement (an
// externalizable class) or name as parameter types, which ByteArray implements.
#include "avm2/builtins/DataInterfaces.h"
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {
namespace {

constexpr const char* kInputMembers[] = {
    "bytesAvailable",  "endian",           "objectEncoding", "readBoolean",  "readByte",
    "readBytes",       "readDouble",       "readFloat",      "readInt",      "readMultiByte",
    "readObject",      "readShort",        "readUTF",        "readUTFBytes", "readUnsignedByte",
    "readUnsignedInt", "readUnsignedShort"};
constexpr const char* kOutputMembers[] = {
    "endian",      "objectEncoding", "writeBoolean",  "writeByte",       "writeBytes",
    "writeDouble", "writeFloat",     "writeInt",      "writeMultiByte",  "writeObject",
    "writeShort",  "writeUTF",       "writeUTFBytes", "writeUnsignedInt"};
constexpr const char* kExternalizableMembers[] = {"readExternal", "writeExternal"};

// An interface's members are named in its own namespace ("package:Name"), the one a call
// through a reference of the interface's type uses; the implementing class binds them there.
template <size_t N>
ClassObject* defineInterface(Machine& m, const char* name, const char* const (&members)[N]) {
    ClassObject* iface = m.defineBuiltinClass("flash.utils", name, nullptr);
    iface->isInterface = true;
    const NamespaceId ns = m.names().ns(NamespaceKind::Namespace, u"flash.utils:" + fromUtf8(name));
    for (const char* member : members) {
        Binding b;
        b.kind = Binding::Kind::Method;
        const std::string text = member;
        b.method = m.nativeMethod(member, [text](Machine& m, const Value&, std::span<const Value>) {
            m.throwError(ErrorType::TypeError, 1006, text + " is not a function.");
            return Value();
        });
        b.method->declaringClass = iface;
        iface->instanceTraits.add(ns, m.names().atom(member), b);
    }
    return iface;
}

}  // namespace

void implementInterface(ClassObject* cls, ClassObject* iface) {
    cls->interfaces.push_back(iface);
    for (const auto& [key, binding] : iface->instanceTraits.all()) {
        const Atom name = static_cast<Atom>(key & 0xFFFFFFFF);
        if (const Binding* impl = cls->instanceTraits.find(NameTable::kPublic, name))
            cls->instanceTraits.add(static_cast<NamespaceId>(key >> 32), name, *impl);
    }
}

void installDataInterfaces(Machine& m) {
    defineInterface(m, "IDataInput", kInputMembers);
    defineInterface(m, "IDataOutput", kOutputMembers);
    defineInterface(m, "IExternalizable", kExternalizableMembers);
}

}  // namespace swf::avm2
