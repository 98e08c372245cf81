/*
 * Connects the script interpreter to the player's stage. The constructor points the player's
 * callbacks at the host, and the destructor clears them again. Scripts reach sprites through
 * wrappers that clipFor keeps, one per instance; a wrapper turns the pixels and 1-based frames of
 * scripts into the twips and 0-based frames of the stage. Queued frame scripts and clip events run
 * in drainQueue, which ends by bringing text fields up to date with their variables. Its callers
 * start a script budget first.
 */
#include "avm1/TimelineHost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

#include "avm1/builtins/Builtins.h"
#include "model/Movie.h"
#include "stage/HitTest.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"
#include "stage/TextField.h"

namespace swf::avm {

namespace {

std::shared_ptr<SpriteInstance> spriteOf(DisplayObject* d) {
    if (!d || d->kind() != DisplayObject::Kind::Sprite) return nullptr;
    return std::static_pointer_cast<SpriteInstance>(d->shared_from_this());
}

// A sprite instance as scripts see it. Holds the instance weakly: a removed clip answers
// with neutral values and ignores commands.
class SpriteClip : public Clip {
public:
    SpriteClip(TimelineHost& host, std::shared_ptr<SpriteInstance> sprite, bool caseSensitive)
        : host_(host), sprite_(sprite), caseSensitive_(caseSensitive) {}

    // The members that touch the sprite start here. A removed instance counts as gone even while
    // something still holds it, which is what gives the neutral answers.
    std::shared_ptr<SpriteInstance> sprite() const {
        auto s = sprite_.lock();
        return s && !s->removed() ? s : nullptr;
    }
    // The instance is gone for good (a removed one lives on while its unload runs).
    bool expired() const { return sprite_.expired(); }
    std::shared_ptr<Clip> parent() const override {
        auto s = sprite();
        auto p = s ? spriteOf(s->parent()) : nullptr;
        return p ? host_.clipFor(*p) : nullptr;
    }
    // Sprites only: a text field of that name gives null here and is found through childObject.
    std::shared_ptr<Clip> child(std::string_view name, bool caseSensitive) const override {
        auto s = sprite();
        auto c = s ? spriteOf(s->childNamed(name, caseSensitive)) : nullptr;
        return c ? host_.clipFor(*c) : nullptr;
    }
    ObjectPtr childObject(std::string_view name, bool caseSensitive) const override {
        auto s = sprite();
        auto* field = s ? dynamic_cast<TextField*>(s->childNamed(name, caseSensitive)) : nullptr;
        return field ? host_.fieldObject(*field) : nullptr;
    }
    std::string name() const override {
        auto s = sprite();
        return s ? s->name() : std::string();
    }
    // Stage frame 4 reads as 5. A gone clip gives 0, which is no valid frame; frameOfLabel uses 0
    // the same way for an unknown label.
    int currentFrame() const override {
        auto s = sprite();
        return s ? s->currentFrame() + 1 : 0;
    }
    int totalFrames() const override {
        auto s = sprite();
        return s ? s->frameCount() : 0;
    }
    int frameOfLabel(std::string_view label) const override {
        auto s = sprite();
        if (!s) return 0;
        const auto f = s->timeline().frameOfLabel(label);
        return f ? *f + 1 : 0;
    }
    // Script frame 1 goes to stage frame 0. The step count the sprite returns is passed to the
    // interpreter, so the work of a jump is counted with the script that asked for it.
    void gotoFrame(int frame, bool play) override {
        if (auto s = sprite())
            host_.interpreter().spendTimelineSteps(play ? s->gotoAndPlay(frame - 1)
                                                        : s->gotoAndStop(frame - 1));
    }
    void play() override {
        if (auto s = sprite()) s->play();
    }
    void stop() override {
        if (auto s = sprite()) s->stop();
    }
    void nextFrame() override {
        if (auto s = sprite()) host_.interpreter().spendTimelineSteps(s->nextFrame());
    }
    void prevFrame() override {
        if (auto s = sprite()) host_.interpreter().spendTimelineSteps(s->prevFrame());
    }
    // A gone clip gives an empty Value; a live one gives 0 for properties without a case.
    Value getProperty(ClipProperty p) const override {
        auto s = sprite();
        if (!s) return {};
        switch (p) {
            case ClipProperty::X:
                return s->x();
            case ClipProperty::Y:
                return s->y();
            case ClipProperty::XScale:
                return s->xScale();
            case ClipProperty::YScale:
                return s->yScale();
            case ClipProperty::Alpha:
                return s->alpha();
            case ClipProperty::Visible:
                return s->visible();
            case ClipProperty::Width:
                return s->width();
            case ClipProperty::Height:
                return s->height();
            case ClipProperty::Rotation:
                return s->rotation();
            case ClipProperty::HighQuality: {
                const std::string& q = host_.player().stageSettings().quality;
                // MEDIUM and HIGH both read as 1, so writing the value back turns MEDIUM into
                // HIGH.
                return q == "LOW" ? 0.0 : q == "BEST" ? 2.0 : 1.0;
            }
            case ClipProperty::FocusRect:
                return host_.player().focusRect();
            case ClipProperty::Quality:
                return host_.player().stageSettings().quality;
            case ClipProperty::Url:
                return "";
            case ClipProperty::DropTarget: {
                auto target = s->dropTarget();
                return target && !target->removed() ? target->targetPath() : std::string();
            }
            case ClipProperty::XMouse:
                // A twip is a twentieth of a pixel: 150 becomes 7.5.
                return host_.pointerIn(*s).x / 20.0;
            case ClipProperty::YMouse:
                return host_.pointerIn(*s).y / 20.0;
            default:
                return 0.0;
        }
    }
    void setProperty(ClipProperty p, const Value& v) override {
        auto s = sprite();
        if (!s) return;
        // No conversion happens here: a value that is not a number counts as 0, so a caller must
        // turn "50" into 50 before setting a position.
        const double n = v.isNumber() ? v.number() : 0;
        switch (p) {
            case ClipProperty::X:
                s->setX(n);
                break;
            case ClipProperty::Y:
                s->setY(n);
                break;
            case ClipProperty::XScale:
                s->setXScale(n);
                break;
            case ClipProperty::YScale:
                s->setYScale(n);
                break;
            case ClipProperty::Alpha:
                s->setAlpha(n);
                break;
            case ClipProperty::Visible:
                s->setVisible(v.isBool() ? v.boolean() : n != 0);
                break;
            case ClipProperty::Width:
                s->setWidth(n);
                break;
            case ClipProperty::Height:
                s->setHeight(n);
                break;
            case ClipProperty::Rotation:
                s->setRotation(n);
                break;
            case ClipProperty::Name:
                if (v.isString()) s->setName(v.string());
                break;
            case ClipProperty::Quality:
                if (v.isString()) host_.setQuality(v.string());
                break;
            case ClipProperty::HighQuality:
                // Thresholds, not exact values: 1.5 gives HIGH, 2 or more BEST, and anything below
                // 1 LOW.
                host_.setQuality(n >= 2 ? "BEST" : n >= 1 ? "HIGH" : "LOW");
                break;
            case ClipProperty::FocusRect:
                host_.player().setFocusRect(v.isBool() ? v.boolean() : n != 0);
                break;
            default:
                break;
        }
    }
    // The box is in stage pixels: twips 200 to 1000 become 10 to 50. Empty bounds give nullopt, as
    // a gone clip does, so a clip with nothing in it is not taken for a box at 0,0.
    std::optional<PixelRect> stageBounds() const override {
        auto s = sprite();
        if (!s) return std::nullopt;
        const Bounds b = s->stageMatrix().apply(s->localBounds());
        if (b.empty) return std::nullopt;
        return PixelRect{b.xMin / 20.0, b.yMin / 20.0, b.xMax / 20.0, b.yMax / 20.0};
    }
    bool stageContains(double x, double y) const override {
        auto s = sprite();
        return s && objectContains(*s, s->stageMatrix(), Point{x * 20.0, y * 20.0});
    }
    std::vector<std::span<const uint8_t>> frameActions(int frame) const override {
        std::vector<std::span<const uint8_t>> out;
        auto s = sprite();
        // The range test must come before the cast below: frame 0 would wrap to a huge index.
        if (!s || frame < 1 || frame > s->frameCount()) return out;
        // The spans point at the timeline's bytes and copy nothing, so they must not outlive it.
        for (const auto& block : s->timeline().frames[static_cast<size_t>(frame - 1)].actions)
            out.push_back(block.bytes);
        return out;
    }

private:
    TimelineHost& host_;
    std::weak_ptr<SpriteInstance> sprite_;
    bool caseSensitive_;
};

Limits scriptLimitsOf(const Movie& movie) {
    const auto& tag = movie.scriptLimits();
    return tag ? Limits::fromScriptLimits(tag->maxRecursionDepth, tag->timeoutSeconds) : Limits{};
}

}  // namespace

// Null for a Clip of another class and for a removed instance.
std::shared_ptr<SpriteInstance> TimelineHost::instanceOf(Clip& clip) {
    auto* sprite = dynamic_cast<SpriteClip*>(&clip);
    return sprite ? sprite->sprite() : nullptr;
}

TimelineHost::TimelineHost(Player& player) : TimelineHost(player, scriptLimitsOf(player.movie())) {}

// The interpreter is made in the initializer list, before any callback is set, because runTick and
// other handlers work through it.
TimelineHost::TimelineHost(Player& player, Limits limits)
    : player_(player),
      vm_(std::make_unique<Interpreter>(*this, player.movie().version(), std::move(limits))) {
    player_.onScripts = [this](Player&) { runTick(); };
    player_.onButtonActions = [this](std::span<const uint8_t> actions, SpriteInstance& parent) {
        runButtonActions(actions, parent);
    };
    player_.onInputEvent = [this](uint32_t event, uint8_t keyCode) {
        runInputEvent(event, keyCode);
    };
    player_.onClipEvent = [this](SpriteInstance& clip, uint32_t event) {
        runPointerEvent(clip, event);
    };
    player_.clipTakesPointer = [this](const SpriteInstance& clip) { return takesPointer(clip); };
    player_.hasFrameHandlers = [this] { return hasFrameHandlers(); };
    player_.clipHitArea = [this](const SpriteInstance& clip) { return hitAreaOf(clip); };
    player_.clipShowsHand = [this](const SpriteInstance& clip) {
        return clipFlag(clip, "useHandCursor", true);
    };
    player_.onMenuOpening = [this] { return menuOpening(); };
    player_.onMenuChosen = [this](size_t index) { menuChosen(index); };
    player_.onWheel = [this](int delta) { runBroadcast("Mouse", "onMouseWheel", {Value(delta)}); };
    player_.onViewResized = [this] { runBroadcast("Stage", "onResize", {}); };
    hookFields();
    // The whole file is read before the movie starts: every byte is loaded, for every clip of it.
    const auto& file = player_.file();
    const double total = file.declaredLength;
    // The body lacks the file's first 8 bytes, which the declared length counts. With 1000
    // declared, a body of 992 gives 1000 loaded and one of 500 gives 508; min keeps loaded from
    // passing total.
    const double loaded = std::min<double>(total, static_cast<double>(file.body.size()) + 8);
    const auto bytes = [](double n) {
        return [n](Interpreter& vm, const Value& self, std::span<const Value>) {
            return vm.clipOf(self) ? Value(n) : Value();
        };
    };
    builtins::method(*vm_, vm_->protos().clip, "getBytesLoaded", bytes(loaded));
    builtins::method(*vm_, vm_->protos().clip, "getBytesTotal", bytes(total));
}

// The callbacks capture `this`: each one set in the constructor is cleared here, since a later
// call would reach a destroyed host. A new callback needs a line in both places.
TimelineHost::~TimelineHost() {
    player_.onScripts = nullptr;
    player_.onButtonActions = nullptr;
    player_.onInputEvent = nullptr;
    player_.onClipEvent = nullptr;
    player_.clipTakesPointer = nullptr;
    player_.hasFrameHandlers = nullptr;
    player_.onWheel = nullptr;
    player_.onMenuOpening = nullptr;
    player_.onMenuChosen = nullptr;
    player_.clipHitArea = nullptr;
    player_.clipShowsHand = nullptr;
    player_.onViewResized = nullptr;
    unhookFields();
}

// Script state such as scriptObject and classConstructed lives on the wrapper, so a second wrapper
// for a live instance would lose members and let its class be constructed again. The table holds
// wrappers strongly and wrappers hold instances weakly, so neither keeps a sprite alive.
std::shared_ptr<Clip> TimelineHost::clipFor(SpriteInstance& sprite) {
    // An entry whose instance is gone may sit at an address a new instance took: it is replaced.
    auto it = clips_.find(&sprite);
    // Tests expired(), not removed(): a clip whose unload event is running must still get its old
    // wrapper, with the handlers set on it.
    if (it != clips_.end() && !static_cast<SpriteClip&>(*it->second).expired()) return it->second;
    // Entries of instances that are gone are dropped now and then, not on every look-up.
    if (clips_.size() >= purgeClipsAt_) {
        std::erase_if(clips_, [](const auto& entry) {
            return static_cast<SpriteClip&>(*entry.second).expired();
        });
        // Waiting for the table to double keeps the sweeps rare: with 100 entries left the next
        // comes at 200, with 10 left at 64.
        purgeClipsAt_ = std::max<size_t>(64, clips_.size() * 2);
    }
    auto shared = std::static_pointer_cast<SpriteInstance>(sprite.shared_from_this());
    auto clip = std::make_shared<SpriteClip>(*this, shared, vm_ && vm_->caseSensitive());
    clips_[&sprite] = clip;
    return clip;
}

void TimelineHost::runQueuedScripts() {
    vm_->newFrame();
    drainQueue();
}

// Each round takes the whole queue, so what its scripts queue waits for the next round. Two clips
// that keep sending each other to new frames stop after 16 rounds, and what is left stays with the
// player for the next drain.
void TimelineHost::drainQueue() {
    // Scripts may go to other frames, which queues their scripts; a bounded number of rounds.
    for (int round = 0; round < 16; ++round) {
        auto scripts = player_.takeQueuedScripts();
        if (scripts.empty()) break;
        // Init scripts go first, and the stable partition keeps the order within both groups:
        // frame A, init B, event C, init D run as B, D, A, C.
        std::stable_partition(scripts.begin(), scripts.end(), [](const QueuedScript& s) {
            return s.kind == QueuedScript::Kind::Init;
        });
        bool ran = false;
        for (const auto& s : scripts) {
            // An earlier script of this round may have destroyed the clip; the lock also keeps it
            // alive while its own script runs.
            auto sprite = s.clip.lock();
            if (!sprite) continue;
            if (s.kind == QueuedScript::Kind::ClipEvent) {
                // An unloading clip is off the display list already; other events want it on.
                if (s.event == clip_event::kLoad && !sprite->removed())
                    ran = runLoad(*sprite) || ran;
                else if (!sprite->removed() || s.event == clip_event::kUnload)
                    ran = runClipEvent(*sprite, s.event) || ran;
                continue;
            }
            // Frame and init scripts of a clip removed since they were queued are dropped.
            if (sprite->removed()) continue;
            const auto clip = clipFor(*sprite);
            if (s.kind == QueuedScript::Kind::Init && s.initActions)
                vm_->runActions(s.initActions->bytes, clip);
            else if (s.actions)
                vm_->runActions(s.actions->bytes, clip);
            ran = true;
        }
        // Scripts may change what edit texts bound to variables show.
        if (ran) player_.markChanged();
    }
    // Reached even when the queue was empty, so changes made by timers or event handlers show too.
    syncTextVariables();
}

std::shared_ptr<Clip> TimelineHost::level(int n) {
    return n == 0 ? clipFor(player_.root()) : nullptr;
}

void TimelineHost::trace(const std::string& text) {
    if (onTrace)
        onTrace(text);
    else
        std::cerr << text << '\n';
}

void TimelineHost::command(const std::string& command, const std::string& args) {
    if (player_.onCommand) player_.onCommand(command, args);
}

void TimelineHost::openUrl(const std::string& url, const std::string& window) {
    if (onOpenUrl) onOpenUrl(url, window);
}

std::shared_ptr<Clip> TimelineHost::cloneSprite(Clip& source, const std::string& name, int depth) {
    auto s = instanceOf(source);
    // The root has no parent to hold a copy, so it cannot be cloned.
    if (!s || !s->parent()) return nullptr;
    // Checked before kScriptDepthBase is added: scripts may pass 0 to 65535.
    if (depth < 0 || depth > 0xFFFF) return nullptr;
    // A clip a script made empty has no character: its copy is another empty clip.
    DisplayObject* copy =
        s->character()
            ? s->parent()->placeCharacter(s->characterId(), depth + kScriptDepthBase, name)
            : s->parent()->placeEmptyClip(depth + kScriptDepthBase, name);
    if (!copy || copy->kind() != DisplayObject::Kind::Sprite) return nullptr;
    copy->setMatrix(s->matrix());
    copy->setColorTransform(s->colorTransform());
    // Its load event is still queued: the copied handlers hear it.
    copy->setClipActions(s->clipActions());
    auto& sprite = static_cast<SpriteInstance&>(*copy);
    // The drawing is assigned by value. Members that scripts stored on the source are not copied
    // here, and clipFor gives the copy a wrapper of its own.
    if (const Drawing* drawing = s->drawing()) sprite.editDrawing() = *drawing;
    return clipFor(sprite);
}

void TimelineHost::removeSprite(Clip& clip) {
    auto s = static_cast<SpriteClip&>(clip).sprite();
    // The root and clips the timeline placed are left alone.
    if (!s || !s->parent() || s->placedByTimeline()) return;
    s->parent()->removeChild(s->depth());
}

// A steady clock, so changing the system time does not make the result jump or run backwards.
double TimelineHost::elapsedMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
}

// Unknown names change nothing. Names are stored in capitals because getProperty and toggleQuality
// compare with "LOW" and "BEST" exactly.
void TimelineHost::setQuality(const std::string& quality) {
    std::string upper;
    for (char c : quality) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "LOW" && upper != "MEDIUM" && upper != "HIGH" && upper != "BEST") return;
    player_.changeStageSettings([&](StageSettings& s) { s.quality = upper; });
}

// The ToggleQuality action: between low and high.
void TimelineHost::toggleQuality() {
    // Only LOW goes to HIGH: from BEST, two toggles give LOW and then HIGH, not BEST again.
    setQuality(player_.stageSettings().quality == "LOW" ? "HIGH" : "LOW");
}

void TimelineHost::stopSounds() {
    player_.stopAllSounds();
}

audio::Mixer* TimelineHost::mixer() {
    return &player_.sound().mixer();
}

audio::SoundBank* TimelineHost::soundBank() {
    return &player_.sound().bank();
}

const SoundDef* TimelineHost::exportedSound(const std::string& name) {
    const auto& exports = player_.movie().exports();
    auto it = exports.find(name);
    return it == exports.end() ? nullptr : player_.sound().sound(it->second);
}

// A clip's Sound objects share the transform of its timeline's own sounds.
const void* TimelineHost::soundGroup(Clip& clip) {
    // The key is the address of the instance, not of its wrapper. A removed sprite gives null, and
    // a Clip of another class stands for itself.
    auto* sprite = dynamic_cast<SpriteClip*>(&clip);
    return sprite ? static_cast<const void*>(sprite->sprite().get()) : &clip;
}

}  // namespace swf::avm
