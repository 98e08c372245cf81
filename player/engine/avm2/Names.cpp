/*
 * Hands out ids for names and namespaces, so that comparing two of them is comparing integers. An
 * id is a position in atoms_ or namespaces_, so entries are added but never moved or removed. The
 * constructor places the fixed entries first; `ns` then finds or adds the rest by a key of family
 * and URI, except private, built-in and proxy namespaces, which bypass it.
 */
#include "avm2/Names.h"

namespace swf::avm2 {
namespace {

// User, package and explicit namespaces are one family: `namespace x = ""` is the public one.
char16_t family(NamespaceKind kind) {
    switch (kind) {
        case NamespaceKind::Namespace:
        case NamespaceKind::Package:
        case NamespaceKind::Explicit:
            return u'p';
        case NamespaceKind::PackageInternal:
            return u'i';
        case NamespaceKind::Protected:
            return u't';
        case NamespaceKind::StaticProtected:
            return u's';
        case NamespaceKind::Private:
            return u'v';
    }
    return u'?';
}

bool isBuiltinMethodsUri(const String& uri) {
    const std::u16string_view scheme = u"http://", path = u"/AS3/2006/builtin";
    // Demands a host between scheme and path: 7 + 17 = 24 characters are not enough. This also
    // keeps the subtraction below from wrapping.
    if (uri.size() <= scheme.size() + path.size()) return false;
    if (!uri.starts_with(scheme) || !uri.ends_with(path)) return false;
    const std::u16string_view host(uri.data() + scheme.size(),
                                   uri.size() - scheme.size() - path.size());
    return host.find(u'/') == std::u16string_view::npos;
}

bool isProxyMethodsUri(const String& uri) {
    return uri.starts_with(u"http://") && uri.ends_with(proxyMethodsPath());
}

}  // namespace

// Keeps what precedes the first dot of kProxyPackage: a.b would give /a/proxy.
String proxyMethodsPath() {
    return u"/" + String(kProxyPackage.substr(0, kProxyPackage.find(u'.'))) + u"/proxy";
}

// The order fixes the ids, and kBuiltinMethods and kProxyMethods must index the two entries pushed
// here.
NameTable::NameTable() {
    ns(NamespaceKind::Package, String());
    namespaces_.push_back({NamespaceKind::Namespace, u"/AS3/2006/builtin"});
    namespaces_.push_back({NamespaceKind::Namespace, proxyMethodsPath()});
    atom(String());
}

Atom NameTable::atom(const String& name) {
    auto [it, added] = atomIds_.try_emplace(name, static_cast<Atom>(atoms_.size()));
    if (added) atoms_.push_back(name);
    return it->second;
}

NamespaceId NameTable::ns(NamespaceKind kind, const String& uri) {
    if (kind == NamespaceKind::Private) return privateNs(uri);
    if (kind == NamespaceKind::Namespace && isBuiltinMethodsUri(uri)) {
        NamespaceData& builtin = namespaces_[kBuiltinMethods];
        // The first full URI replaces the bare path; later ones with another host get the same id
        // and change nothing.
        if (!builtin.uri.starts_with(u"http://")) builtin.uri = uri;
        return kBuiltinMethods;
    }
    if (kind == NamespaceKind::Namespace && isProxyMethodsUri(uri)) {
        NamespaceData& proxy = namespaces_[kProxyMethods];
        if (!proxy.uri.starts_with(u"http://")) proxy.uri = uri;
        return kProxyMethods;
    }
    // Package a and Namespace a both make the key pa and share one id, which keeps the kind that
    // came first.
    String key(1, family(kind));
    key += uri;
    auto [it, added] = namespaceIds_.try_emplace(key, static_cast<NamespaceId>(namespaces_.size()));
    if (added) namespaces_.push_back({kind, uri});
    return it->second;
}

// Each call makes a new id, even for an equal URI, so private names from two calls never match.
NamespaceId NameTable::privateNs(const String& uri) {
    namespaces_.push_back({NamespaceKind::Private, uri});
    return static_cast<NamespaceId>(namespaces_.size() - 1);
}

bool NameTable::isPublic(NamespaceId id) const {
    return id == kPublic;
}

}  // namespace swf::avm2
