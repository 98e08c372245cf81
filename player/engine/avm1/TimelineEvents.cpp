// The script host's side of clip events: a clip's handlers for an event are its placement's clip
// actions for that event, then its handler function (onEnterFrame, onPress ...), both run with
// the clip as `this` and as target, guarded like every other script.
#include <array>
#include <set>

#include "avm1/TimelineHost.h"
#include "avm1/builtins/Builtins.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"

namespace swf::avm {
namespace {

namespace ev = clip_event;

// The handler function a script may give a clip for an event; empty when there is none (key
// handler functions of clips need the focus, which no clip takes here).
std::string_view handlerName(uint32_t event) {
    switch (event) {
        case ev::kLoad:
            return "onLoad";
        case ev::kEnterFrame:
            return "onEnterFrame";
        case ev::kUnload:
            return "onUnload";
        case ev::kMouseMove:
            return "onMouseMove";
        case ev::kMouseDown:
            return "onMouseDown";
        case ev::kMouseUp:
            return "onMouseUp";
        case ev::kPress:
            return "onPress";
        case ev::kRelease:
            return "onRelease";
        case ev::kReleaseOutside:
            return "onReleaseOutside";
        case ev::kRollOver:
            return "onRollOver";
        case ev::kRollOut:
            return "onRollOut";
        case ev::kDragOver:
            return "onDragOver";
        case ev::kDragOut:
            return "onDragOut";
        default:
            return {};
    }
}

constexpr std::array<uint32_t, 7> kPointerEvents = {
    ev::kPress,   ev::kRelease,  ev::kReleaseOutside, ev::kRollOver,
    ev::kRollOut, ev::kDragOver, ev::kDragOut};

void collectClips(const std::shared_ptr<SpriteInstance>& clip,
                  std::vector<std::shared_ptr<SpriteInstance>>& out, int nesting) {
    out.push_back(clip);
    if (nesting >= TimelineContext::kMaxNesting) return;
    for (const auto& [depth, child] : clip->children())
        if (child->kind() == DisplayObject::Kind::Sprite)
            collectClips(std::static_pointer_cast<SpriteInstance>(child), out, nesting + 1);
}

}  // namespace

std::vector<std::shared_ptr<SpriteInstance>> TimelineHost::stageClips() {
    std::vector<std::shared_ptr<SpriteInstance>> out;
    auto root = std::static_pointer_cast<SpriteInstance>(player_.root().shared_from_this());
    collectClips(root, out, 0);
    return out;
}

bool TimelineHost::hasHandler(const SpriteInstance& sprite, std::string_view name) {
    if (name.empty()) return false;
    auto it = clips_.find(&sprite);
    if (it != clips_.end() && it->second->scriptObject)
        return vm_->hasMember(Value(it->second->scriptObject), name);
    return vm_->hasMember(Value(vm_->protos().clip), name);
}

bool TimelineHost::runClipEvent(SpriteInstance& sprite, uint32_t event, uint8_t keyCode) {
    bool ran = false;
    // The span points into the movie: handlers that give the clip other actions do not cut it.
    const std::span<const ClipAction> actions = sprite.clipActions();
    for (const ClipAction& a : actions) {
        if (!(a.events & event)) continue;
        if (event == ev::kKeyPress && a.keyCode != keyCode) continue;
        vm_->runActions(a.actions, clipFor(sprite));
        ran = true;
    }
    const std::string_view name = handlerName(event);
    if (hasHandler(sprite, name)) {
        vm_->callMethod(Value(vm_->clipObject(clipFor(sprite))), name, {});
        ran = true;
    }
    return ran;
}

bool TimelineHost::runLoad(SpriteInstance& sprite) {
    // Initialize and construct records set a clip up (components take their parameters there)
    // before the class registered for its symbol is constructed on it; then load.
    bool ran = runClipEvent(sprite, ev::kInitialize);
    ran = runClipEvent(sprite, ev::kConstruct) || ran;
    if (const Character* c = sprite.character(); c && !clipFor(sprite)->classConstructed) {
        for (const auto& [name, id] : player_.movie().exports()) {
            if (id != c->id) continue;
            const Value ctor = vm_->registeredClass(name);
            if (!ctor.isObject()) continue;
            vm_->initializeAs(vm_->clipObject(clipFor(sprite)), ctor);
            ran = true;
            break;
        }
    }
    return runClipEvent(sprite, ev::kLoad) || ran;
}

void TimelineHost::runTick() {
    vm_->newFrame();
    vm_->runTimers();
    std::set<const SpriteInstance*> loading;
    for (const QueuedScript& s : player_.queuedScripts())
        if (s.kind == QueuedScript::Kind::ClipEvent && s.event == ev::kLoad)
            if (auto clip = s.clip.lock()) loading.insert(clip.get());
    bool ran = false;
    for (const auto& clip : stageClips())
        if (!clip->removed() && !loading.contains(clip.get()))
            ran = runClipEvent(*clip, ev::kEnterFrame) || ran;
    if (ran) player_.markChanged();
    builtins::dispatchSoundCompletions(*vm_);
    drainQueue();
}

void TimelineHost::runInputEvent(uint32_t event, uint8_t keyCode) {
    // Input arrives between ticks: each event gets a budget of its own.
    vm_->newFrame();
    bool ran = false;
    for (const auto& clip : stageClips())
        if (!clip->removed()) ran = runClipEvent(*clip, event, keyCode) || ran;
    if (!ran) return;
    drainQueue();
    player_.markChanged();
}

void TimelineHost::runPointerEvent(SpriteInstance& sprite, uint32_t event) {
    if (sprite.removed()) return;
    auto keep = sprite.shared_from_this();
    vm_->newFrame();
    if (!runClipEvent(sprite, event)) return;
    drainQueue();
    player_.markChanged();
}

bool TimelineHost::takesPointer(const SpriteInstance& sprite) {
    if (sprite.clipEvents() & ev::kPointerEvents) return true;
    for (uint32_t event : kPointerEvents)
        if (hasHandler(sprite, handlerName(event))) return true;
    return false;
}

bool TimelineHost::hasFrameHandlers() {
    if (vm_->hasTimers()) return true;
    // A Sound object's onSoundComplete is called from the tick too.
    if (!playingSounds.empty()) return true;
    for (const auto& clip : stageClips())
        if ((clip->clipEvents() & ev::kEnterFrame) || hasHandler(*clip, "onEnterFrame"))
            return true;
    return false;
}

}  // namespace swf::avm
