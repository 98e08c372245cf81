// Sound: a sound exported by name attached to an object that starts, stops and places it, with
// volume, pan and transform per target clip (or for everything, without a target), position,
// duration and onSoundComplete. loadSound has no loader yet and reports onLoad(false).
#include <algorithm>
#include <cmath>
#include <iostream>

#include "avm1/Object.h"
#include "avm1/builtins/Builtins.h"

namespace swf::avm::builtins {
namespace {

// Connects script Sound objects to the host's mixer. installSound builds the prototype and a
// constructor that makes a SoundObject, and soundMethod passes script calls on to a body together
// with that object. attachSound has to find a definition before start can play it; start then
// keeps the mixer's voice id and lists the object in the host's playingSounds.
// dispatchSoundCompletions later matches that list against the finished voices and calls
// onSoundComplete. Volume, pan and transform are not stored in the object but in the mixer under
// the target's group, so objects with the same group share them.
class SoundObject : public Object {
public:
    using Object::Object;
    std::string_view kind() const override { return "Object"; }
    std::weak_ptr<Clip> target;
    // Stays true after the clip is gone, which the weak pointer alone could not tell apart from
    // never having had a target.
    bool hasTarget = false;
    // Borrowed from the host and not owned; null until attachSound finds a sound, and start does
    // nothing while it is null.
    const SoundDef* sound = nullptr;
    // The voice of the latest start; 0 means none. It goes back to 0 when dispatchSoundCompletions
    // sees the voice finish.
    audio::Mixer::VoiceId voice = 0;
};

SoundObject* soundOf(const Value& self) {
    return dynamic_cast<SoundObject*>(self.asObject());
}

// The transform group of the object's target; null (everything) without one.
const void* groupOf(Interpreter& vm, SoundObject& s) {
    if (!s.hasTarget) return nullptr;
    auto clip = s.target.lock();
    return clip ? vm.host().soundGroup(*clip) : nullptr;
}

// Without a mixer the getters read a default transform, and setTransformOf drops the change.
audio::SoundTransform transformOf(Interpreter& vm, SoundObject& s) {
    auto* mixer = vm.host().mixer();
    return mixer ? mixer->transform(groupOf(vm, s)) : audio::SoundTransform{};
}

void setTransformOf(Interpreter& vm, SoundObject& s, const audio::SoundTransform& t) {
    if (auto* mixer = vm.host().mixer()) mixer->setTransform(groupOf(vm, s), t);
}

using Body = Value (*)(Interpreter&, SoundObject&, std::span<const Value>);

// Calling a method on something that is not a SoundObject yields undefined and never reaches the
// body. Body is a plain function pointer, so the lambdas passed here cannot capture anything.
void soundMethod(Interpreter& vm, const ObjectPtr& proto, std::string_view name, Body body) {
    method(vm, proto, name, [body](Interpreter& vm, const Value& self, std::span<const Value> a) {
        SoundObject* s = soundOf(self);
        return s ? body(vm, *s, a) : Value();
    });
}

// Rounding hides the float error of the stored level: setVolume(70) stores 0.7f, which times 100
// is slightly under 70, and getVolume still answers 70.
double percent(float level) {
    return std::round(level * 100.0);
}

Value start(Interpreter& vm, SoundObject& s, std::span<const Value> args) {
    auto* mixer = vm.host().mixer();
    auto* bank = vm.host().soundBank();
    if (!mixer || !bank || !s.sound) return {};
    auto pcm = bank->get(*s.sound);
    if (!pcm) return {};
    audio::VoiceSettings settings;
    settings.soundId = s.sound->id;
    settings.group = groupOf(vm, s);
    // The offset is in seconds and becomes a sample position: 1.5 at a rate of 44100 gives 66150.
    // Negative, NaN and infinite offsets start at the beginning.
    const double offset = args.empty() ? 0 : vm.toNumber(args[0]);
    if (std::isfinite(offset) && offset > 0)
        settings.firstOffset = static_cast<uint64_t>(offset * mixer->rate());
    // A missing or non-finite count plays once, and so does 0 or a negative one, because the clamp
    // starts at 1.
    const double loops = args.size() < 2 ? 1 : vm.toNumber(args[1]);
    settings.loops = std::isfinite(loops) ? std::clamp(static_cast<int>(loops), 1, 65535) : 1;
    s.voice = mixer->play(std::move(pcm), std::move(settings));
    // Needed for onSoundComplete: only objects on this list are checked by
    // dispatchSoundCompletions.
    vm.host().playingSounds.push_back(std::static_pointer_cast<Object>(s.shared_from_this()));
    return {};
}

Value stop(Interpreter& vm, SoundObject& s, std::span<const Value> args) {
    auto* mixer = vm.host().mixer();
    if (!mixer) return {};
    // With a name, only that sound is addressed, whatever the target is; a name that is not
    // exported stops nothing, and the call never falls through to the group below.
    if (!args.empty() && !args[0].isNullish()) {
        if (const SoundDef* def = vm.host().exportedSound(vm.toString(args[0])))
            mixer->stopSound(def->id);
        return {};
    }
    if (s.hasTarget)
        mixer->stopGroup(groupOf(vm, s));
    else
        vm.host().stopSounds();
    return {};
}

void installMethods(Interpreter& vm, const ObjectPtr& proto) {
    soundMethod(vm, proto, "attachSound", [](Interpreter& vm, SoundObject& s, auto args) {
        // Changes only what the next start plays and what duration reports; the voice already
        // playing is left alone.
        s.sound = vm.host().exportedSound(vm.toString(arg(args, 0)));
        return Value();
    });
    soundMethod(vm, proto, "start", start);
    soundMethod(vm, proto, "stop", stop);
    soundMethod(vm, proto, "getVolume", [](Interpreter& vm, SoundObject& s, auto) {
        return Value(percent(transformOf(vm, s).volume));
    });
    soundMethod(vm, proto, "setVolume", [](Interpreter& vm, SoundObject& s, auto args) {
        const double v = vm.toNumber(arg(args, 0));
        if (!std::isfinite(v)) return Value();
        // Starts from the current transform so that the pan and the four levels survive a volume
        // change.
        auto t = transformOf(vm, s);
        t.volume = static_cast<float>(v / 100.0);
        setTransformOf(vm, s, t);
        return Value();
    });
    // Pan moves one side down: -100 silences the right, 100 the left.
    soundMethod(vm, proto, "getPan", [](Interpreter& vm, SoundObject& s, auto) {
        const auto t = transformOf(vm, s);
        // Inverse of setPan: after setPan(-30) the left level is 100 and the right 70, so this
        // gives -30.
        return Value(percent(t.rightToRight) - percent(t.leftToLeft));
    });
    soundMethod(vm, proto, "setPan", [](Interpreter& vm, SoundObject& s, auto args) {
        const double pan = vm.toNumber(arg(args, 0));
        if (!std::isfinite(pan)) return Value();
        auto t = transformOf(vm, s);
        // Only the side away from the pan is lowered: 25 gives p = 0.25, left 0.75 and right 1.
        // The cross levels are cleared too, so a channel swap made with setTransform does not
        // survive setPan.
        const double p = std::clamp(pan, -100.0, 100.0) / 100.0;
        t.leftToLeft = static_cast<float>(p > 0 ? 1 - p : 1);
        t.rightToRight = static_cast<float>(p < 0 ? 1 + p : 1);
        t.leftToRight = t.rightToLeft = 0;
        setTransformOf(vm, s, t);
        return Value();
    });
    soundMethod(vm, proto, "getTransform", [](Interpreter& vm, SoundObject& s, auto) {
        const auto t = transformOf(vm, s);
        ObjectPtr o = vm.newObject();
        o->put("ll", Value(percent(t.leftToLeft)));
        o->put("lr", Value(percent(t.leftToRight)));
        o->put("rr", Value(percent(t.rightToRight)));
        o->put("rl", Value(percent(t.rightToLeft)));
        return Value(o);
    });
    soundMethod(vm, proto, "setTransform", [](Interpreter& vm, SoundObject& s, auto args) {
        const Value from = arg(args, 0);
        if (!from.isObject()) return Value();
        auto t = transformOf(vm, s);
        // A member that is absent or not finite keeps its present level, so passing only ll = 50
        // sets leftToLeft to 0.5 and leaves the other three.
        auto level = [&](std::string_view name, float& into) {
            if (!vm.hasMember(from, name)) return;
            const double v = vm.toNumber(vm.getMember(from, name));
            if (std::isfinite(v)) into = static_cast<float>(v / 100.0);
        };
        level("ll", t.leftToLeft);
        level("lr", t.leftToRight);
        level("rr", t.rightToRight);
        level("rl", t.rightToLeft);
        setTransformOf(vm, s, t);
        return Value();
    });
    soundMethod(vm, proto, "loadSound", [](Interpreter& vm, SoundObject& s, auto) {
        // Shared by every Sound object, so the message is printed once per process while
        // onLoad(false) is still called each time.
        static bool said = false;
        if (!said) std::cerr << "swfshell: Sound.loadSound: loading sound files is not supported\n";
        said = true;
        vm.callMethod(Value(std::static_pointer_cast<Object>(s.shared_from_this())), "onLoad",
                      {Value(false)});
        return Value();
    });
    // position and duration, in milliseconds, read like properties.
    auto getter = [&](std::string_view name, Body body) {
        proto->put(name, Value(), DontEnum);
        proto->find(name)->getter =
            vm.newNative([body](Interpreter& vm, const Value& self, std::span<const Value> a) {
                SoundObject* s = soundOf(self);
                return s ? body(vm, *s, a) : Value();
            });
    };
    getter("position", [](Interpreter& vm, SoundObject& s, auto) {
        auto* mixer = vm.host().mixer();
        // Before the first start, and again once the voice has finished, the position is 0.
        if (!mixer || !s.voice) return Value(0.0);
        return Value(std::floor(mixer->position(s.voice) * 1000.0 / mixer->rate()));
    });
    getter("duration", [](Interpreter&, SoundObject& s, auto) {
        if (!s.sound) return Value();
        const int rate = s.sound->format.sampleRate();
        // Multiplying by 1000.0 makes this floating-point arithmetic: 66150 samples at 44100 give
        // 1500. Without an attached sound the result is undefined.
        return Value(std::floor(s.sound->sampleCount * 1000.0 / rate));
    });
}

}  // namespace

void installSound(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    installMethods(vm, proto);
    makeClass(
        vm, "Sound", proto,
        [](Interpreter&, const Value&, std::span<const Value>) { return Value(); },
        [proto](Interpreter& vm, const Value&, std::span<const Value> args) {
            auto s = std::make_shared<SoundObject>(vm.caseSensitive(), proto);
            // Anything but a clip object, including no argument, leaves hasTarget false, and the
            // new object then controls all sounds.
            const Value target = arg(args, 0);
            if (auto* clip = dynamic_cast<ClipObject*>(target.asObject())) {
                s->target = clip->clip;
                s->hasTarget = true;
            }
            return Value(ObjectPtr(s));
        });
}

void dispatchSoundCompletions(Interpreter& vm) {
    auto* mixer = vm.host().mixer();
    auto& playing = vm.host().playingSounds;
    if (!mixer || playing.empty()) return;
    const auto finished = mixer->takeFinished();
    std::vector<ObjectPtr> complete;
    // Entries leave the list when their object is gone, their voice has finished, or the mixer no
    // longer plays it; only the finished ones get onSoundComplete. If an object is listed twice,
    // the first match sets voice to 0 and the second entry is dropped by the test above the
    // search, so the handler runs once.
    std::erase_if(playing, [&](const std::weak_ptr<Object>& weak) {
        auto o = weak.lock();
        auto* s = dynamic_cast<SoundObject*>(o.get());
        if (!s || !s->voice) return true;
        if (std::find(finished.begin(), finished.end(), s->voice) != finished.end()) {
            s->voice = 0;
            complete.push_back(o);
            return true;
        }
        return !mixer->active(s->voice);
    });
    // Handlers run only after the list has been cleaned, because one that calls start appends to
    // playingSounds, which must not happen while erase_if walks it. The pointers in complete keep
    // the objects alive until their call.
    for (const auto& o : complete) vm.callMethod(Value(o), "onSoundComplete", {});
}

}  // namespace swf::avm::builtins
