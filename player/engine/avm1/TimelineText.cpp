// Edit texts bound to script variables: the variable is looked up in the clip's script object
// (or in the clip a dotted or slash path names) and shown as text.
#include "avm1/Object.h"
#include "avm1/TimelineHost.h"
#include "stage/SpriteInstance.h"

namespace swf::avm {

std::optional<std::string> TimelineHost::textVariable(SpriteInstance& clip,
                                                      const std::string& name) {
    SpriteInstance* owner = &clip;
    std::string variable = name;
    const size_t cut = name.find_last_of(":.");
    if (cut != std::string::npos) {
        auto* target = clip.find(name.substr(0, cut), vm_ && vm_->caseSensitive());
        owner = dynamic_cast<SpriteInstance*>(target);
        if (!owner) return std::nullopt;
        variable = name.substr(cut + 1);
    }
    auto c = clipFor(*owner);
    if (!c->scriptObject) return std::nullopt;
    const Property* p = c->scriptObject->find(variable);
    // Only plain values: converting an object could run script code in the middle of a frame.
    if (!p || p->getter || p->value.isUndefined() || !p->value.isPrimitive()) return std::nullopt;
    return primitiveToString(p->value, owner->context().movie.version());
}

}  // namespace swf::avm
