// The Sound object over a real mixer: an exported sound attached and started with loops and an
// offset, volume, pan and transform heard in the rendered output, position and duration, stop
// by name and for a target, onSoundComplete after the last loop, loadSound's failure report.
#include <gtest/gtest.h>

#include "ActionAssembler.h"
#include "SoundBuilder.h"
#include "avm1/TimelineHost.h"
#include "sound_support.h"
#include "stage/Player.h"

namespace {

using builder::ActionAssembler;
using builder::PushValue;
namespace op = builder::op;

// Samples per second for both the tone and the mixer output, so rendering kRate frames plays one
// second and kRate / 2 plays half of one.
constexpr int kRate = 44100;

// object.method(args...), leaving the result on the stack.
ActionAssembler& call(ActionAssembler& a, const std::string& object, const std::string& method,
                      std::vector<PushValue> args = {}) {
    // CallMethod takes the method name, the object, the argument count and then the first
    // argument, so the arguments go on last to first. For start(0, 2) the pushes are 2, 0, the
    // count 2, the object and "start".
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
    a.push(static_cast<int>(args.size())).push(object).op(op::GetVariable).push(method);
    return a.op(op::CallMethod);
}

// Trace consumes the result here. A bare call() leaves it on the stack, so its users follow it
// with Pop or read a member from it.
ActionAssembler& traceCall(ActionAssembler& a, const std::string& object, const std::string& method,
                           std::vector<PushValue> args = {}) {
    return call(a, object, method, std::move(args)).op(op::Trace);
}

// var name = new Sound(target...)
ActionAssembler& newSound(ActionAssembler& a, const std::string& name, bool rootTarget) {
    // The variable name goes on first and waits under everything NewObject consumes, so that
    // SetVariable finds the new object on top and the name below it.
    a.push(name);
    if (rootTarget) a.push("_root").op(op::GetVariable);
    return a.push(rootTarget ? 1 : 0).push("Sound").op(op::NewObject).op(op::SetVariable);
}

// The trace callback keeps a raw pointer to this struct, so it must stay at one address, which is
// why load() makes it on the heap. scripts is built on *player and is declared after it, so it is
// destroyed first.
struct SoundMovie {
    std::unique_ptr<swf::Player> player;
    std::unique_ptr<swf::avm::TimelineHost> scripts;
    std::vector<std::string> traces;
};

// A movie with a one-second 441 Hz tone exported as "tone" and `script` in frame 1; frame 2
// stops.
std::unique_ptr<SoundMovie> load(const ActionAssembler& script) {
    builder::MovieBuilder m({.version = 6, .width = 100, .height = 100, .frameRate = 10});
    // 441 divides 44100 into 100 samples a cycle, so the second holds 441 whole cycles and one
    // loop runs into the next without a jump.
    const auto samples = builder::tone(441, kRate, kRate, 0.5);
    const uint16_t id =
        builder::defineSound(m, {3, 3, true, false}, kRate, builder::pcm16(samples));
    // The export table is a count followed by an id and a name for each entry. Here it has one
    // entry, the name attachSound looks up.
    builder::ByteWriter exports;
    exports.u16(1);
    exports.u16(id);
    exports.string("tone");
    m.rawTag(56, exports.take());
    builder::addDoAction(m, script);
    m.showFrame();
    // Without this stop the playhead would return to frame 1, run the script again and add its
    // traces a second time.
    builder::addDoAction(m, ActionAssembler().op(op::Stop));
    m.showFrame();
    auto movie = std::make_unique<SoundMovie>();
    movie->player = swf::Player::load(m.build());
    movie->scripts = std::make_unique<swf::avm::TimelineHost>(*movie->player);
    // This has to be set before the queued scripts run, or the traces of frame 1 would be lost.
    // The tests compare them as soon as load() returns.
    movie->scripts->onTrace = [p = movie.get()](const std::string& t) { p->traces.push_back(t); };
    movie->scripts->runQueuedScripts();
    movie->player->play();
    return movie;
}

TEST(AvmSound, StartPlaysTheExportedSoundWithLoopsAndCompletes) {
    ActionAssembler a;
    newSound(a, "s", false);
    call(a, "s", "attachSound", {"tone"}).op(op::Pop);
    // SetMember needs the object, the name and the value in that order, so the first two are
    // pushed before the function is defined.
    a.push("s").op(op::GetVariable).push("onSoundComplete");
    a.defineFunction("", {}, ActionAssembler().push("complete").op(op::Trace));
    a.op(op::SetMember);
    call(a, "s", "start", {0, 2}).op(op::Pop);
    a.push("s").op(op::GetVariable).push("duration").op(op::GetMember).op(op::Trace);
    auto movie = load(a);
    // Duration is in milliseconds and covers one pass of the tone, not the two loops asked for:
    // 44100 samples at 44100 a second give 1000.
    EXPECT_EQ(movie->traces, std::vector<std::string>{"1000"});
    auto& mixer = *movie->player->mixer();
    const auto first = soundtest::channel(soundtest::render(mixer, kRate), 0);
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(first, kRate), 441, 1);
    EXPECT_NEAR(soundtest::goertzel(first, kRate, 441), 0.5, 0.01);
    movie->player->tick();
    EXPECT_EQ(movie->traces.size(), 1u);  // the second loop plays
    EXPECT_NEAR(
        soundtest::goertzel(soundtest::channel(soundtest::render(mixer, kRate), 0), kRate, 441),
        0.5, 0.01);
    // Two full seconds have used up both loops. These ten frames take the mixer past the end, and
    // the handler's trace is expected after the next tick.
    soundtest::render(mixer, 10);
    movie->player->tick();
    EXPECT_EQ(movie->traces, (std::vector<std::string>{"1000", "complete"}));
}

TEST(AvmSound, VolumePanAndTransformAreHeard) {
    ActionAssembler a;
    newSound(a, "s", false);
    call(a, "s", "attachSound", {"tone"}).op(op::Pop);
    traceCall(a, "s", "getVolume");
    call(a, "s", "setVolume", {50}).op(op::Pop);
    traceCall(a, "s", "getVolume");
    call(a, "s", "setPan", {-100}).op(op::Pop);  // all left
    traceCall(a, "s", "getPan");
    call(a, "s", "start").op(op::Pop);
    auto movie = load(a);
    EXPECT_EQ(movie->traces, (std::vector<std::string>{"100", "50", "-100"}));
    auto out = soundtest::render(*movie->player->mixer(), kRate / 2);
    // The tone's amplitude of 0.5 at volume 50 gives 0.25. Full left pan leaves the other channel
    // at exactly zero, so that check needs no tolerance.
    EXPECT_NEAR(soundtest::goertzel(soundtest::channel(out, 0), kRate, 441), 0.25, 0.01);
    EXPECT_EQ(soundtest::peak(soundtest::channel(out, 1)), 0.0);
}

TEST(AvmSound, TransformRoutesLeftToRight) {
    ActionAssembler a;
    newSound(a, "s", false);
    call(a, "s", "attachSound", {"tone"}).op(op::Pop);
    // InitObject takes name and value pairs under their count, 4. The object it makes is then
    // setTransform's single argument, so the count 1 is pushed after it.
    a.push("ll").push(0).push("lr").push(100).push("rr").push(0).push("rl").push(0).push(4);
    a.op(op::InitObject).push(1).push("s").op(op::GetVariable).push("setTransform");
    a.op(op::CallMethod).op(op::Pop);
    call(a, "s", "getTransform").push("lr").op(op::GetMember).op(op::Trace);
    call(a, "s", "start").op(op::Pop);
    auto movie = load(a);
    EXPECT_EQ(movie->traces, std::vector<std::string>{"100"});
    const auto out = soundtest::render(*movie->player->mixer(), kRate / 2);
    EXPECT_EQ(soundtest::peak(soundtest::channel(out, 0)), 0.0);
    EXPECT_NEAR(soundtest::goertzel(soundtest::channel(out, 1), kRate, 441), 0.5, 0.01);
}

TEST(AvmSound, OffsetPositionAndStops) {
    ActionAssembler a;
    newSound(a, "s", false);
    newSound(a, "r", true);
    call(a, "s", "attachSound", {"tone"}).op(op::Pop);
    call(a, "r", "attachSound", {"tone"}).op(op::Pop);
    // The offset is in seconds while position is in milliseconds, so 0.25 reads back as 250 before
    // anything has been rendered.
    call(a, "s", "start", {0.25}).op(op::Pop);
    a.push("s").op(op::GetVariable).push("position").op(op::GetMember).op(op::Trace);
    auto movie = load(a);
    auto& mixer = *movie->player->mixer();
    soundtest::render(mixer, kRate / 2);
    EXPECT_EQ(movie->traces, std::vector<std::string>{"250"});

    // Position follows playback; a stop of the _root target leaves the global one's sound.
    ActionAssembler more;
    more.push("s").op(op::GetVariable).push("position").op(op::GetMember).op(op::Trace);
    // Nothing is rendered while this script runs, so both position readings must be 750: the
    // offset of 250 plus the 500 played above.
    call(more, "r", "start").op(op::Pop);
    call(more, "r", "stop").op(op::Pop);
    more.push("s").op(op::GetVariable).push("position").op(op::GetMember).op(op::Trace);
    call(more, "s", "stop", {"tone"}).op(op::Pop);
    const auto bytes = more.build();
    movie->scripts->runButtonActions(bytes, movie->player->root());
    EXPECT_EQ(movie->traces, (std::vector<std::string>{"250", "750", "750"}));
    // At 750 ms the tone still had a quarter of a second to go, and 300 frames are under 7 ms. The
    // silence after them therefore comes from the stop, not from the sound's end.
    soundtest::render(mixer, 300);
    EXPECT_EQ(soundtest::peak(soundtest::render(mixer, 100)), 0.0);
}

TEST(AvmSound, LoadSoundReportsFailureThroughOnLoad) {
    ActionAssembler a;
    newSound(a, "s", false);
    a.push("s").op(op::GetVariable).push("onLoad");
    a.defineFunction("", {"ok"},
                     ActionAssembler()
                         .push("loaded ")
                         .push("ok")
                         .op(op::GetVariable)
                         .op(op::Add2)
                         .op(op::Trace));
    a.op(op::SetMember);
    // The handler is already in place when the load is asked for, and the failure must have been
    // reported by the time load() returns, without a tick.
    call(a, "s", "loadSound", {"music.mp3", false}).op(op::Pop);
    auto movie = load(a);
    EXPECT_EQ(movie->traces, std::vector<std::string>{"loaded false"});
}

}  // namespace
