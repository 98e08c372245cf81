/*
 * Pairs alias names with classes in two maps, one for each direction of lookup, which add changes
 * together.
 */
#include "avm2/ClassAliases.h"

#include "avm2/Class.h"
#include "avm2/Heap.h"

namespace swf::avm2 {

void ClassAliases::add(const String& alias, ClassObject* cls) {
    // Older pairings go first: with a=X and b=Y, adding a for Y erases b and then X's alias,
    // leaving only a=Y.
    if (const auto old = aliases_.find(cls); old != aliases_.end()) classes_.erase(old->second);
    if (const auto old = classes_.find(alias); old != classes_.end()) aliases_.erase(old->second);
    classes_[alias] = cls;
    aliases_[cls] = alias;
}

ClassObject* ClassAliases::classOf(const String& alias) const {
    const auto it = classes_.find(alias);
    return it == classes_.end() ? nullptr : it->second;
}

const String* ClassAliases::aliasOf(const ClassObject* cls) const {
    const auto it = aliases_.find(cls);
    return it == aliases_.end() ? nullptr : &it->second;
}

void ClassAliases::trace(Marker& m) const {
    for (const auto& [alias, cls] : classes_) m.mark(static_cast<Object*>(cls));
}

}  // namespace swf::avm2
