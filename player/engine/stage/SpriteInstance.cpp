/*
 * Runs a timeline by applying each frame's place and remove tags to a map of children keyed by
 * depth. Moving forward applies the tags one frame after another, while moving back works out the
 * wanted state of each depth first and then adjusts the live children to it. Children enter and
 * leave the map through attach and detach, which keep the parent links, the live object count and
 * the redraw area in step, and swapDepths only re-keys them. Scripts and clip events are not run
 * here: they are appended to the shared context's queue, so the order of the calls decides the
 * order in which they wait.
 */
#include "stage/SpriteInstance.h"
#include "stage/TextField.h"

#include "model/Text.h"
#include "stage/ButtonInstance.h"
#include "stage/TimelineSound.h"

#include <cctype>
#include <iostream>
#include <string>

namespace swf {
namespace {

// Compares sizes first, so the loop can index both names with one counter.
bool sameName(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The state a timeline's tags give one depth, used to rebuild a display list on a backward goto.
struct PlacedState {
    uint16_t characterId = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    // Above 0 the object acts as a mask, which is why attach, detach and swapDepths then mark the
    // whole stage dirty.
    uint16_t clipDepth = 0;
    BlendMode blendMode = BlendMode::Normal;
    std::string name;
    // A view, not a copy: the tag's own storage must outlive every state that refers to it.
    std::span<const ClipAction> clipActions;
};

// Merges a tag into a state. A field the tag leaves out keeps its earlier value, so a tag with
// only a matrix moves the object and leaves its colours, name and mask depth alone. An empty clip
// action list counts as left out.
void applyFields(const PlaceObject& p, PlacedState& s) {
    if (p.matrix) s.matrix = *p.matrix;
    if (p.colorTransform) s.colorTransform = *p.colorTransform;
    if (p.ratio) s.ratio = *p.ratio;
    if (p.clipDepth) s.clipDepth = *p.clipDepth;
    if (p.blendMode) s.blendMode = *p.blendMode;
    if (p.name) s.name = *p.name;
    if (!p.clipActions.empty()) s.clipActions = p.clipActions;
}

// Writes the whole state, defaults included, so callers that want to keep an object's present
// fields must start from stateOf.
void applyFields(const PlacedState& s, DisplayObject& o) {
    o.setMatrix(s.matrix);
    o.setColorTransform(s.colorTransform);
    o.setRatio(s.ratio);
    o.setClipDepth(s.clipDepth);
    o.setBlendMode(s.blendMode);
    o.setName(s.name);
    if (o.kind() == DisplayObject::Kind::Sprite) o.setClipActions(s.clipActions);
}

// The values are matched to PlacedState by position, so the order here must follow the order of
// its fields.
PlacedState stateOf(const DisplayObject& o) {
    return {o.characterId(), o.matrix(),    o.colorTransform(), o.ratio(),
            o.clipDepth(),   o.blendMode(), o.name(),           o.clipActions()};
}

}  // namespace

// The message text itself is the key for saying it once. A message with an id in it is therefore
// printed once for each id, and one without is printed once per context.
void TimelineContext::reportLimit(const std::string& message) {
    if (limitsReported.insert(message).second) std::cerr << "swf: " << message << '\n';
}

// Only records its inputs. The first frame is applied by start(), which attach calls later:
// queueing scripts needs shared_from_this, and that does not work until a shared_ptr owns the
// object.
SpriteInstance::SpriteInstance(const Character* character, const TimelineDef& timeline,
                               TimelineContext& context, int nesting)
    : DisplayObject(Kind::Sprite, character, context), timeline_(timeline), nesting_(nesting) {}

// Children may outlive their parent when something else holds a shared_ptr to them, so their raw
// parent pointer is cleared here and they are marked removed. The count drops by one for each
// child, matching the increment in attach. Children of a detached clip stay counted until that
// clip is destroyed.
SpriteInstance::~SpriteInstance() {
    for (auto& [depth, child] : children_) {
        child->removed_ = true;
        child->parent_ = nullptr;
        --context_.liveObjects;
    }
}

size_t SpriteInstance::enterFrame(int frame) {
    // No parent and no character means the main timeline. Its frame picks which definition an id
    // refers to, so it has to be set before the tags below look characters up.
    if (!parent() && !character()) context_.dictionaryFrame = frame;
    const auto& tags = timeline_.frames[static_cast<size_t>(frame)].displayTags;
    for (const DisplayTag& tag : tags) applyDisplayTag(tag);
    return 1 + tags.size();
}

// Only the target frame's scripts are queued, not those of the frames passed. Going from 2 to 5
// applies the tags of 3, 4 and 5 and queues the scripts of 5; with two tags in each frame it
// returns 3 + 3 + 3 = 9.
size_t SpriteInstance::gotoFrame(int frame) {
    frame = std::clamp(frame, 0, frameCount() - 1);
    if (frame == currentFrame_) return 0;
    // Must be worked out before currentFrame_ changes. It is true only for a step to the very next
    // frame, so looping from the last frame to the first is not continuous.
    const bool continuous = frame == currentFrame_ + 1;
    size_t steps = 0;
    if (frame > currentFrame_) {
        for (int f = currentFrame_ + 1; f <= frame; ++f) steps += enterFrame(f);
    } else if (frame < currentFrame_) {
        steps = rebuildTo(frame);
    }
    currentFrame_ = frame;
    // Comes after the tags were applied, so unloads of removed clips and the load and first
    // scripts of newly placed ones are queued ahead of this frame's scripts.
    queueScripts(frame);
    if (context_.sound) context_.sound->frameShown(*this, frame, continuous);
    return steps;
}

void SpriteInstance::stop() {
    // The sound is told only when the clip really was playing, so repeated stops notify it once.
    if (playing_ && context_.sound) context_.sound->clipStopped(*this);
    playing_ = false;
}

bool SpriteInstance::gotoLabel(std::string_view label) {
    const auto frame = timeline_.frameOfLabel(label);
    if (!frame) return false;
    gotoFrame(*frame);
    return true;
}

size_t SpriteInstance::nextFrame() {
    // On the last frame nothing is walked and 0 is returned, but the clip still stops.
    const size_t steps = currentFrame_ + 1 < frameCount() ? gotoFrame(currentFrame_ + 1) : 0;
    stop();
    return steps;
}

size_t SpriteInstance::prevFrame() {
    const size_t steps = currentFrame_ > 0 ? gotoFrame(currentFrame_ - 1) : 0;
    stop();
    return steps;
}

void SpriteInstance::advance() {
    // Children placed by this step show their first frame now and move on from the next tick.
    std::vector<std::weak_ptr<DisplayObject>> before;
    // Weak references are used because the frame change below may remove some of these children,
    // and the map itself may change.
    before.reserve(children_.size());
    for (auto& [depth, child] : children_)
        if (child->kind() == Kind::Sprite) before.push_back(child);

    if (playing_ && frameCount() > 1) {
        if (currentFrame_ + 1 < frameCount()) {
            gotoFrame(currentFrame_ + 1);
        } else if (loop_) {
            // Looping is a backward goto, so it goes through rebuildTo, and children that the
            // first frame also wants keep their identity and their own current frame.
            gotoFrame(0);
        } else {
            playing_ = false;
        }
    }
    // A child removed by the frame change can still be alive, held by its queued unload, so a
    // successful lock is not enough: it must also still belong to this clip.
    for (auto& weak : before) {
        auto child = weak.lock();
        if (child && !child->removed_ && child->parent_ == this)
            static_cast<SpriteInstance&>(*child).advance();
    }
}

bool SpriteInstance::animating() const {
    // Mirrors the conditions in advance(): a timeline of one frame never moves, and one at its
    // last frame moves only when it loops.
    if (playing_ && frameCount() > 1 && (loop_ || currentFrame_ + 1 < frameCount())) return true;
    for (const auto& [depth, child] : children_)
        if (child->kind() == Kind::Sprite && static_cast<const SpriteInstance&>(*child).animating())
            return true;
    return false;
}

DisplayObject* SpriteInstance::childAt(int depth) const {
    auto it = children_.find(depth);
    return it == children_.end() ? nullptr : it->second.get();
}

DisplayObject* SpriteInstance::childNamed(std::string_view name, bool caseSensitive) const {
    // The map is ordered by depth, so when several children share a name the one at the lowest
    // depth is found.
    for (const auto& [depth, child] : children_)
        if (sameName(child->name(), name, caseSensitive)) return child.get();
    return nullptr;
}

// Walks the path one part at a time. "/a/b" starts at the root and goes to a, then b; "_parent.c"
// goes up one and then to c. An empty path gives this clip, and "/" alone gives the root. The
// result is null as soon as a part can't be resolved.
DisplayObject* SpriteInstance::find(std::string_view path, bool caseSensitive) {
    DisplayObject* at = this;
    auto rootOf = [](DisplayObject* o) {
        while (o->parent()) o = o->parent();
        return o;
    };
    if (!path.empty() && path.front() == '/') {
        at = rootOf(this);
        path.remove_prefix(1);
    }
    // Decided once for the whole path, after a leading slash is gone. One slash anywhere makes it
    // slash notation, so in "a.b/c" the first part is the name "a.b", while "/a.b" is split at the
    // dot.
    const bool dotted = path.find('/') == std::string_view::npos;
    const char separator = dotted ? '.' : '/';
    while (!path.empty() && at) {
        const size_t cut = path.find(separator);
        std::string_view part = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        if (part.empty() || part == ".") continue;
        // The reserved words are tested before child names and ignore case whatever
        // `caseSensitive` says, so a child with such a name can't be reached by it. Going up from
        // the root gives null and ends the loop.
        if (part == ".." || sameName(part, "_parent", false)) {
            at = at->parent();
        } else if (sameName(part, "_root", false) || sameName(part, "_level0", false)) {
            at = rootOf(at);
        } else if (at->kind() == Kind::Sprite) {
            at = static_cast<SpriteInstance*>(at)->childNamed(part, caseSensitive);
        } else {
            at = nullptr;
        }
    }
    return at;
}

DisplayObject* SpriteInstance::placeCharacter(uint16_t characterId, int depth, std::string name) {
    auto child = instantiate(characterId);
    if (!child) return nullptr;
    child->setName(std::move(name));
    // The pointer is taken before the move. It does not own the object: the children map does.
    DisplayObject* raw = child.get();
    attach(std::move(child), depth);
    return raw;
}

DisplayObject* SpriteInstance::placeObject(std::shared_ptr<DisplayObject> object, int depth,
                                           std::string name) {
    // The limit is checked here because the object was made elsewhere and did not pass through
    // instantiate().
    if (!object || context_.liveObjects >= TimelineContext::kMaxLiveObjects) return nullptr;
    object->setName(std::move(name));
    DisplayObject* raw = object.get();
    attach(std::move(object), depth);
    return raw;
}

SpriteInstance* SpriteInstance::placeEmptyClip(int depth, std::string name) {
    // One empty frame, shared by every empty clip: clips made by scripts have no character.
    static const TimelineDef kEmpty = [] {
        TimelineDef t;
        t.declaredFrameCount = 1;
        t.frames.emplace_back();
        return t;
    }();
    if (context_.liveObjects >= TimelineContext::kMaxLiveObjects) {
        context_.reportLimit("display objects reach the limit of " +
                             std::to_string(TimelineContext::kMaxLiveObjects) +
                             "; further ones are left out");
        return nullptr;
    }
    if (nesting_ + 1 >= TimelineContext::kMaxNesting) return nullptr;
    auto child = std::make_shared<SpriteInstance>(nullptr, kEmpty, context_, nesting_ + 1);
    child->setName(std::move(name));
    SpriteInstance* raw = child.get();
    attach(std::move(child), depth);
    return raw;
}

Drawing& SpriteInstance::editDrawing() {
    // Before the change: the area it covered now is redrawn, and the area after is measured
    // when the round's changes are collected.
    invalidate();
    if (!drawing_) drawing_ = std::make_unique<Drawing>();
    return *drawing_;
}

void SpriteInstance::removeChild(int depth) {
    detach(depth);
}

void SpriteInstance::swapDepths(int from, int to) {
    // Without this the child would be invalidated and taken out of the map only to go back to the
    // same place.
    if (from == to) return;
    auto a = children_.find(from);
    if (a == children_.end()) return;
    // Stacking changes where the two overlap each other and what lies between them.
    a->second->invalidate();
    if (DisplayObject* other = childAt(to)) other->invalidate();
    // Which objects a mask cuts depends on depth, so moving one, or swapping with one, can change
    // the picture outside the bounds of both.
    if (a->second->clipDepth() > 0 || (childAt(to) && childAt(to)->clipDepth() > 0))
        context_.dirty.addAll();
    // The moving child is taken out first so that its old slot is free: emplace does nothing on a
    // taken key, and the other child would be lost. With A at 3 and B at 7, A is lifted out, B
    // goes to 3, then A goes to 7.
    auto moving = std::move(a->second);
    children_.erase(a);
    auto b = children_.find(to);
    if (b != children_.end()) {
        auto other = std::move(b->second);
        children_.erase(b);
        other->depth_ = from;
        children_.emplace(from, std::move(other));
    }
    moving->depth_ = to;
    children_.emplace(to, std::move(moving));
    markChanged();
}

Bounds SpriteInstance::localBounds() const {
    Bounds b;
    if (drawing_) b.add(drawing_->bounds());
    for (const auto& [depth, child] : children_) b.add(child->boundsInParent());
    return b;
}

Bounds SpriteInstance::drawnBounds() const {
    Bounds b;
    if (drawing_) b.add(drawing_->bounds());
    // Differs from localBounds by asking each child for its drawn bounds and bringing them into
    // this clip's space with the child's matrix.
    for (const auto& [depth, child] : children_) b.add(child->matrix().apply(child->drawnBounds()));
    return b;
}

Bounds SpriteInstance::localRect() const {
    Bounds b;
    if (drawing_) b.add(drawing_->rect());
    // Sprites recurse so that stroke widths are left out at every level below, and shapes use
    // their own rectangle. Other kinds fall back to their ordinary bounds.
    for (const auto& [depth, child] : children_) {
        if (child->kind() == Kind::Sprite)
            b.add(child->matrix().apply(static_cast<const SpriteInstance&>(*child).localRect()));
        else if (child->kind() == Kind::Shape && child->character()->shape)
            b.add(child->matrix().apply(shapeRect(*child->character()->shape)));
        else
            b.add(child->boundsInParent());
    }
    return b;
}

void SpriteInstance::applyDisplayTag(const DisplayTag& tag) {
    if (const auto* remove = std::get_if<RemoveObject>(&tag)) {
        detach(remove->depth);
        return;
    }
    applyPlace(std::get<PlaceObject>(tag));
}

void SpriteInstance::applyPlace(const PlaceObject& p) {
    DisplayObject* existing = childAt(p.depth);
    if (p.mode == PlaceObject::Mode::Move || !p.characterId) {
        // A move on an empty depth is ignored. That happens, for example, when the object could
        // not be created because of the live object limit.
        if (!existing) return;
        PlacedState s = stateOf(*existing);
        applyFields(p, s);
        applyFields(s, *existing);
        return;
    }
    // A place on a taken depth acts as a replace; a replace keeps the fields it does not set.
    // The same character stays the same instance, unless its id was defined anew since.
    PlacedState s;
    if (existing) s = stateOf(*existing);
    applyFields(p, s);
    // Compares the definitions and not the ids, since an id can refer to another character at a
    // different main timeline frame. Sprites are excepted: placing one again makes a new instance,
    // with a new load event and its first frame.
    if (existing && existing->character() == context_.character(*p.characterId) &&
        existing->kind() != Kind::Sprite) {
        applyFields(s, *existing);
        return;
    }
    auto child = instantiate(*p.characterId);
    // When no instance can be made, the object already at this depth stays as it was.
    if (!child) return;
    applyFields(s, *child);
    attach(std::move(child), p.depth);
}

// Replays the tags from frame 0 on plain states and touches live children only at the end. Objects
// that appear and vanish on the way are never created, and so queue no load or unload. The
// returned cost adds the number of children to the frames and tags walked.
size_t SpriteInstance::rebuildTo(int frame) {
    if (!parent() && !character()) context_.dictionaryFrame = frame;
    std::map<int, PlacedState> wanted;
    size_t steps = 0;
    for (int f = 0; f <= frame; ++f) {
        const auto& tags = timeline_.frames[static_cast<size_t>(f)].displayTags;
        steps += 1 + tags.size();
        for (const DisplayTag& tag : tags) {
            if (const auto* remove = std::get_if<RemoveObject>(&tag)) {
                wanted.erase(remove->depth);
                continue;
            }
            const auto& p = std::get<PlaceObject>(tag);
            auto it = wanted.find(p.depth);
            if (p.mode == PlaceObject::Mode::Move || !p.characterId) {
                if (it != wanted.end()) applyFields(p, it->second);
                continue;
            }
            // Starts from what the depth already holds, as applyPlace does. If character 3 is
            // placed at depth 5 with a matrix and character 4 then replaces it without one,
            // character 4 takes over that matrix.
            PlacedState s = it != wanted.end() ? it->second : PlacedState{};
            s.characterId = *p.characterId;
            applyFields(p, s);
            wanted[p.depth] = s;
        }
    }
    // Instances that stay with the same character at the same depth keep their identity.
    std::vector<int> gone;
    for (auto& [depth, child] : children_) {
        if (!child->placedByTimeline()) continue;
        auto it = wanted.find(depth);
        if (it == wanted.end() || child->character() != context_.character(it->second.characterId))
            gone.push_back(depth);
    }
    for (int depth : gone) detach(depth);
    // Goes through the depths in ascending order, so new clips queue their load events by depth
    // and not in the order of the tags.
    for (auto& [depth, s] : wanted) {
        if (DisplayObject* existing = childAt(depth)) {
            applyFields(s, *existing);
            continue;
        }
        auto child = instantiate(s.characterId);
        if (!child) continue;
        applyFields(s, *child);
        attach(std::move(child), depth);
    }
    return steps + children_.size();
}

// Starts with this clip itself, so direct nesting is caught as well as a longer chain such as 7 in
// 8 in 7. Definitions are compared by address.
bool SpriteInstance::hasAncestorTimeline(const TimelineDef& def) const {
    for (const SpriteInstance* s = this; s; s = s->parent())
        if (&s->timeline_ == &def) return true;
    return false;
}

bool SpriteInstance::hasAncestorCharacter(const Character& character) const {
    for (const SpriteInstance* s = this; s; s = s->parent())
        if (s->character() == &character) return true;
    return false;
}

// Makes the object but does not place it: the caller sets its fields and then calls attach, which
// counts it. Null means an unknown id or a full stage. A sprite or button that may not nest here
// becomes a plain Other object with the same character, so its depth stays taken and later moves
// and gotos still find it.
std::shared_ptr<DisplayObject> SpriteInstance::instantiate(uint16_t characterId) {
    const Character* c = context_.character(characterId);
    if (!c) return nullptr;
    if (context_.liveObjects >= TimelineContext::kMaxLiveObjects) {
        context_.reportLimit("display objects reach the limit of " +
                             std::to_string(TimelineContext::kMaxLiveObjects) +
                             "; further ones are left out");
        return nullptr;
    }
    // A child would sit one level below this clip. With a limit of 10, a clip at level 8 can still
    // hold a sprite at level 9, but one at level 9 can't hold another.
    const bool tooDeep = nesting_ + 1 >= TimelineContext::kMaxNesting;
    if (tooDeep && (c->kind == Character::Kind::Sprite || c->kind == Character::Kind::Button))
        context_.reportLimit("timelines nest deeper than the limit of " +
                             std::to_string(TimelineContext::kMaxNesting) +
                             "; the innermost ones are left empty");
    // Tested before the kind, so any character with edit text becomes a text field.
    if (c->editText) return std::make_shared<TextField>(*c, *c->editText, context_);
    switch (c->kind) {
        case Character::Kind::Shape:
            return std::make_shared<DisplayObject>(Kind::Shape, c, context_);
        case Character::Kind::Sprite:
            // A sprite inside itself (directly or further down) would never end: it stays empty.
            if (hasAncestorTimeline(*c->sprite)) {
                context_.reportLimit("sprite " + std::to_string(c->id) +
                                     " is placed inside itself; the inner one is left empty");
            } else if (!tooDeep) {
                return std::make_shared<SpriteInstance>(c, *c->sprite, context_, nesting_ + 1);
            }
            return std::make_shared<DisplayObject>(Kind::Other, c, context_);
        case Character::Kind::Other:
            return std::make_shared<DisplayObject>(Kind::Other, c, context_);
        case Character::Kind::Button:
            // A button among its own states would never end either.
            if (hasAncestorCharacter(*c)) {
                context_.reportLimit("button " + std::to_string(c->id) +
                                     " holds itself; the inner one is left empty");
            } else if (!tooDeep) {
                return makeButtonInstance(c, context_, nesting_ + 1);
            }
            return std::make_shared<DisplayObject>(Kind::Other, c, context_);
    }
    return nullptr;
}

// Puts the child in the map and, for a sprite, queues its load and starts it. Starting applies its
// first frame, which attaches its own children in turn, so a whole subtree is built by this one
// call.
void SpriteInstance::attach(std::shared_ptr<DisplayObject> child, int depth) {
    // Empties the depth first, because emplace would silently keep the old child. It also queues
    // the old clip's unload ahead of the new one's load.
    detach(depth);
    child->parent_ = this;
    child->depth_ = depth;
    ++context_.liveObjects;
    DisplayObject& placed = *child;
    children_.emplace(depth, std::move(child));
    markChanged();
    // Done once the parent is set, since the area an object covers on the stage depends on the
    // clips above it.
    placed.invalidate();
    // A mask placed cuts what it reaches everywhere outside itself.
    if (placed.clipDepth() > 0 && placed.stageDrawnBounds()) context_.dirty.addAll();
    if (placed.kind() != Kind::Sprite) return;
    auto sprite = std::static_pointer_cast<SpriteInstance>(placed.shared_from_this());
    // Has to come before start(), which queues the first frame's scripts, so that load waits ahead
    // of them.
    queueEvent(sprite, clip_event::kLoad);
    sprite->start();
}

void SpriteInstance::start() {
    // Calls enterFrame directly because currentFrame_ is already 0 and gotoFrame(0) would return
    // without doing anything.
    enterFrame(0);
    queueScripts(0);
    if (context_.sound) context_.sound->frameShown(*this, 0, false);
}

void SpriteInstance::detach(int depth) {
    auto it = children_.find(depth);
    if (it == children_.end()) return;
    // Must happen while the child still has its parent; afterwards its place on the stage could no
    // longer be worked out.
    it->second->invalidate();
    // Without the mask, what it cut shows everywhere.
    if (it->second->clipDepth() > 0 && it->second->stageDrawnBounds()) context_.dirty.addAll();
    // Holds the child past the erase, so it is still alive for the steps below and can be handed
    // to the unload queue.
    auto child = std::move(it->second);
    children_.erase(it);
    child->removed_ = true;
    child->parent_ = nullptr;
    --context_.liveObjects;
    markChanged();
    if (child->kind() == Kind::Sprite)
        queueUnload(std::static_pointer_cast<SpriteInstance>(std::move(child)), 0);
}

void SpriteInstance::queueEvent(const std::shared_ptr<SpriteInstance>& clip, uint32_t event) {
    QueuedScript s;
    s.kind = QueuedScript::Kind::ClipEvent;
    s.clip = clip;
    s.event = event;
    context_.scripts.push_back(std::move(s));
}

// The removed clip and the sprites inside it all unload; the queue keeps them alive until then.
void SpriteInstance::queueUnload(const std::shared_ptr<SpriteInstance>& clip, int nesting) {
    QueuedScript s;
    s.kind = QueuedScript::Kind::ClipEvent;
    s.clip = clip;
    s.event = clip_event::kUnload;
    // The clip field above is only a weak reference, and the map has already let go of the clip,
    // so this strong one keeps it alive until the entry is dropped.
    s.removedClip = clip;
    context_.scripts.push_back(std::move(s));
    // Counts levels from the removed clip, not from the root, and bounds the recursion. A parent's
    // unload is queued before those of its children.
    if (nesting >= TimelineContext::kMaxNesting) return;
    for (const auto& [depth, child] : clip->children_)
        if (child->kind() == Kind::Sprite)
            queueUnload(std::static_pointer_cast<SpriteInstance>(child), nesting + 1);
}

void SpriteInstance::queueScripts(int frame) {
    const FrameDef& f = timeline_.frames[static_cast<size_t>(frame)];
    if (f.actions.empty() && f.initActions.empty()) return;
    // Tested once for the whole frame, so its scripts are queued together or not at all. Init
    // blocks skipped here are not marked as run, so a later visit can still queue them.
    if (context_.scripts.size() >= limits::kQueuedScripts) {
        context_.reportLimit("frame scripts waiting to run reach the limit of " +
                             std::to_string(limits::kQueuedScripts) + "; later ones are left out");
        return;
    }
    auto self = std::static_pointer_cast<SpriteInstance>(shared_from_this());
    for (const auto& init : f.initActions) {
        // The insert succeeds only the first time an id is seen, so across all timelines sharing
        // this context each sprite's init block is queued once, however often the frame is shown.
        if (!context_.initActionsRun.insert(init.spriteId).second) continue;
        QueuedScript s;
        s.kind = QueuedScript::Kind::Init;
        s.clip = self;
        s.initActions = &init;
        context_.scripts.push_back(std::move(s));
    }
    // Queued after the init blocks, so what those set up is ready for the frame's own scripts. The
    // entries point into the timeline definition, which must outlive the queue.
    for (const auto& block : f.actions) {
        QueuedScript s;
        s.kind = QueuedScript::Kind::Frame;
        s.clip = self;
        s.actions = &block;
        context_.scripts.push_back(std::move(s));
    }
}

}  // namespace swf
