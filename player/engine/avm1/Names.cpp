// Names: variables through the scope chain, variable paths ("/a/b:x", "a.b.x"), and target
// paths in slash and dot syntax.
#include "avm1/Activation.h"
#include "avm1/UrlRequest.h"

namespace swf::avm {

// Turns the names scripts use into values and clips. A plain name is matched against the reserved
// names first, then against the scopes from innermost to outermost, then against the global
// object; `foundOn` is set only in the last two cases. A name with ":", "/" or "." goes through
// splitVariablePath, which finds the holding object with resolveTarget or lookupName and leaves
// the member to getMember or setMember. Clip paths start from the activation's current target, and
// rootOf decides what "_root" and a leading slash mean.
Value Interpreter::lookupName(Activation& act, std::string_view name, Value* foundOn) {
    const bool cs = caseSensitive();
    if (sameName(name, "this", cs)) return act.self;
    if (version_ >= 6 && sameName(name, "_global", cs)) return Value(global_);
    if (sameName(name, "_root", cs)) {
        auto root = act.target ? rootOf(act.target) : host_.level(0);
        return root ? Value(clipObject(root)) : Value();
    }
    // A level that is not loaded gives undefined at once; the scopes are not searched for a
    // variable of that name.
    if (const int level = levelNumber(name); level >= 0) {
        auto clip = host_.level(level);
        return clip ? Value(clipObject(clip)) : Value();
    }
    for (auto it = act.scope.rbegin(); it != act.scope.rend(); ++it) {
        const Value scope(*it);
        if (hasMember(scope, name)) {
            if (foundOn) *foundOn = scope;
            return getMember(scope, name);
        }
    }
    const Value g(global_);
    if (hasMember(g, name)) {
        if (foundOn) *foundOn = g;
        return getMember(g, name);
    }
    return {};
}

bool Interpreter::splitVariablePath(Activation& act, std::string_view name, Value& object,
                                    std::string& member) {
    // The last colon separates clip path from variable, and it is tried before slashes and dots.
    // "/a/b:x" gives clip /a/b and member "x"; ":x" has an empty path, which resolves to the
    // current target.
    const auto colon = name.rfind(':');
    if (colon != std::string_view::npos) {
        auto clip = resolveTarget(name.substr(0, colon), act.target);
        if (!clip) return false;
        object = Value(clipObject(clip));
        member = std::string(name.substr(colon + 1));
        return true;
    }
    // A slash path without a colon names the clip itself. The empty member tells getVariable to
    // return the clip and setVariable to do nothing.
    if (name.find('/') != std::string_view::npos) {
        auto clip = resolveTarget(name, act.target);
        if (!clip) return false;
        object = Value(clipObject(clip));
        member.clear();
        return true;
    }
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
    // "a.b.c": the first name through the scopes, the rest as members.
    std::vector<std::string_view> parts;
    // For "a.b.x" the last dot is at 3, so this splits "a.b" into "a" and "b" and leaves "x" as
    // the member.
    for (std::string_view rest = name.substr(0, dot);;) {
        const auto next = rest.find('.');
        parts.push_back(rest.substr(0, next));
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
    }
    object = lookupName(act, parts.front());
    // A missing link turns `object` into undefined and the remaining steps keep it so. The split
    // still succeeds: a read then gives undefined and a write is dropped by setMember.
    for (size_t i = 1; i < parts.size(); ++i) object = getMember(object, parts[i]);
    member = std::string(name.substr(dot + 1));
    return true;
}

namespace {
bool isPath(std::string_view name) {
    return name.find_first_of(":/.") != std::string_view::npos;
}
}  // namespace

// A path that cannot be resolved gives undefined; it is not retried as a plain name in the scopes.
Value Interpreter::getVariable(Activation& act, std::string_view name) {
    if (isPath(name)) {
        Value object;
        std::string member;
        if (!splitVariablePath(act, name, object, member)) return {};
        return member.empty() ? object : getMember(object, member);
    }
    return lookupName(act, name);
}

void Interpreter::setVariable(Activation& act, std::string_view name, Value v) {
    if (isPath(name)) {
        Value object;
        std::string member;
        if (splitVariablePath(act, name, object, member) && !member.empty())
            setMember(object, member, std::move(v));
        return;
    }
    // Stops before the outermost scope, which takes the value below whether or not it has the
    // name. The scope list must therefore hold at least one object. The global object is not
    // searched: assigning a name found only there makes a variable in the outermost scope that
    // hides it.
    for (auto it = act.scope.rbegin(); it + 1 != act.scope.rend(); ++it) {
        const Value scope(*it);
        if (hasMember(scope, name)) {
            setMember(scope, name, std::move(v));
            return;
        }
    }
    setMember(Value(act.scope.front()), name, std::move(v));
}

// Looks at own members only, so deleting a name does not reach into a prototype. The innermost
// holder decides: if its property is protected the result is false, and outer scopes are left
// alone.
bool Interpreter::deleteVariable(Activation& act, std::string_view name) {
    for (auto it = act.scope.rbegin(); it != act.scope.rend(); ++it)
        if ((*it)->hasOwn(name)) return (*it)->remove(name);
    if (global_->hasOwn(name)) return global_->remove(name);
    return false;
}

// The starting clip counts too, so a clip with _lockroot set is its own root. Only the boolean
// true locks, not a number such as 1. Clips without a script object are passed over without making
// one for them.
std::shared_ptr<Clip> Interpreter::rootOf(std::shared_ptr<Clip> clip) const {
    for (int i = 0; clip && i < 10000; ++i) {
        // A clip whose _lockroot is true is the root of everything inside it.
        if (clip->scriptObject) {
            const Value lock = clip->scriptObject->getOwnValue("_lockroot");
            if (lock.isBool() && lock.boolean()) return clip;
        }
        auto parent = clip->parent();
        if (!parent) return clip;
        clip = std::move(parent);
    }
    return clip;
}

std::shared_ptr<Clip> Interpreter::resolveTarget(std::string_view path,
                                                 const std::shared_ptr<Clip>& base) {
    std::shared_ptr<Clip> clip = base;
    if (path.empty()) return clip;
    if (path.front() == '/') {
        clip = base ? rootOf(base) : host_.level(0);
        path.remove_prefix(1);
    }
    // Decided after a leading slash is gone, so "/a.b" is split at the dot. A lone ".." has no
    // slash and must be named here, or splitting at dots would leave only empty segments and
    // return the base clip.
    const bool slashSyntax = path.find('/') != std::string_view::npos || path == "..";
    const char sep = slashSyntax ? '/' : '.';
    const bool cs = caseSensitive();
    size_t segments = 0;
    while (!path.empty()) {
        if (++segments > 1000) return nullptr;
        const auto next = path.find(sep);
        const std::string_view seg = path.substr(0, next);
        path = next == std::string_view::npos ? std::string_view() : path.substr(next + 1);
        // Empty segments are skipped, so "a//b" and "a/b/" resolve as "a/b".
        if (seg.empty() || sameName(seg, "this", cs) || seg == ".") continue;
        // Tested before the null check, so a path that starts with a level resolves even without a
        // base clip.
        if (const int level = levelNumber(seg); level >= 0) {
            clip = host_.level(level);
        } else if (!clip) {
            return nullptr;
        } else if (seg == ".." || sameName(seg, "_parent", cs)) {
            clip = clip->parent();
        } else if (sameName(seg, "_root", cs)) {
            clip = rootOf(clip);
        } else {
            // Children come first; failing that, only the clip's own variables are tried, not its
            // prototypes.
            auto child = clip->child(seg, cs);
            if (!child) {
                // A variable of the timeline that holds a clip reference.
                child = clipOf(clipObject(clip)->getOwnValue(seg));
            }
            clip = std::move(child);
        }
        if (!clip) return nullptr;
    }
    return clip;
}

// Names are gathered from the clip upwards and written in reverse. For b inside a on level 0 this
// gives "/a/b" or "_level0.a.b", and on level 1 "_level1/a/b". The top clip adds its level instead
// of its name, and _lockroot plays no part.
std::string Interpreter::targetPath(const Clip& clip, bool slash) const {
    std::vector<std::string> names;
    const Clip* c = &clip;
    // Owns the parent that `c` points to, which would otherwise dangle once the temporary from
    // parent() is gone.
    std::shared_ptr<Clip> hold;
    int level = clip.level();
    for (int i = 0; i < 10000; ++i) {
        hold = c->parent();
        if (!hold) {
            level = c->level();
            break;
        }
        names.push_back(c->name());
        c = hold.get();
    }
    std::string out;
    if (slash) {
        out = level == 0 ? "" : "_level" + std::to_string(level);
        for (auto it = names.rbegin(); it != names.rend(); ++it) out += "/" + *it;
        // The root of level 0 has neither level prefix nor names, so its path would be empty
        // without this.
        if (out.empty()) out = "/";
    } else {
        out = "_level" + std::to_string(level);
        for (auto it = names.rbegin(); it != names.rend(); ++it) out += "." + *it;
    }
    return out;
}

}  // namespace swf::avm
