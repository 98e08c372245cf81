#pragma once
// The class aliases of one machine (registerClassAlias): the names the object encodings write a
// class's instances under, and the classes they make instances of when they read those names.
// A name stands for one class and a class goes by one name, so that what is written under a
// name reads back as the class that wrote it; registering either again drops its older pairing.
#include <unordered_map>

#include "avm2/Value.h"

namespace swf::avm2 {

class ClassObject;
class Marker;

class ClassAliases {
public:
    void add(const String& alias, ClassObject* cls);
    ClassObject* classOf(const String& alias) const;
    // Null when the class has no alias.
    const String* aliasOf(const ClassObject* cls) const;
    // The classes stay alive while they have an alias: a later read may need them.
    void trace(Marker& m) const;

private:
    std::unordered_map<String, ClassObject*> classes_;
    std::unordered_map<const ClassObject*, String> aliases_;
};

}  // namespace swf::avm2
