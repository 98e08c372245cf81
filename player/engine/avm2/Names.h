#pragma once
// Interned names: local names become Atoms and namespaces NamespaceIds, so trait lookup compares
// integers. Namespaces compare by kind family and URI, except private ones, each its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "avm2/AbcFile.h"
#include "avm2/Value.h"

namespace swf::avm2 {

// The package of the built-in Proxy class, as movies name it.
inline constexpr std::u16string_view kProxyPackage = u"flash.utils";
// How the URI of the proxy methods' namespace ends: "/", the first segment of the Proxy class's
// package, "/proxy".
String proxyMethodsPath();

using Atom = uint32_t;
using NamespaceId = uint32_t;

struct NamespaceData {
    NamespaceKind kind = NamespaceKind::Package;
    String uri;
};

class NameTable {
public:
    NameTable();

    Atom atom(const String& name);
    Atom atom(std::string_view ascii) { return atom(String(ascii.begin(), ascii.end())); }
    const String& text(Atom a) const { return atoms_[a]; }

    NamespaceId ns(NamespaceKind kind, const String& uri);
    // A private namespace: equal only to itself.
    NamespaceId privateNs(const String& uri);
    const NamespaceData& nsData(NamespaceId id) const { return namespaces_[id]; }
    // The public namespace (a package namespace with the empty URI) is always id 0.
    static constexpr NamespaceId kPublic = 0;
    // The namespace of the built-in classes' typed methods is always id 1. Compiled movies name
    // it by a URI of the form http://HOST/AS3/2006/builtin; any such URI of a plain namespace
    // is this one, and it takes the URI the first movie that names it spells.
    static constexpr NamespaceId kBuiltinMethods = 1;
    // The namespace of the methods a Proxy subclass overrides is always id 2, recognised (like
    // the one above) by the shape of its URI: http://HOST/... followed by proxyMethodsPath().
    static constexpr NamespaceId kProxyMethods = 2;
    bool isPublic(NamespaceId id) const;

private:
    std::vector<String> atoms_;
    std::unordered_map<String, Atom> atomIds_;
    std::vector<NamespaceData> namespaces_;
    std::unordered_map<String, NamespaceId> namespaceIds_;  // keyed by family and URI
};

}  // namespace swf::avm2
