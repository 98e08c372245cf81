// Clip action records as the movie reader keeps them: flags as wide as the file version says,
// the key code of key-press records, and damaged records dropped while the movie plays on.
#include <gtest/gtest.h>

#include "avm_clip_support.h"

namespace {

using builder::ActionAssembler;
using builder::Place;
namespace op = builder::op;
namespace ev = builder::clip_event;
using buttontest::traceOf;

// The reference points into the movie, which must outlive it. A movie with no frame or no display
// tag, or whose first tag is of another kind, throws here and fails the test instead of reading
// something else.
const swf::PlaceObject& firstPlacement(const swf::Movie& movie) {
    return std::get<swf::PlaceObject>(movie.root().frames.at(0).displayTags.at(0));
}

// The events are written with the builder's constants and expected in the reader's own, so a bit
// that the two sides number differently shows up as a mismatch.
struct RoundTrip {
    const char* name;
    uint8_t version;
    uint32_t events;
    uint8_t keyCode;
    uint32_t expectedEvents;
};

class ClipActionRecords : public testing::TestWithParam<RoundTrip> {};

TEST_P(ClipActionRecords, ReadBackWithTheirEventsKeysAndActions) {
    const RoundTrip& c = GetParam();
    builder::MovieBuilder m({.version = c.version});
    // The two action blocks differ in length, so a reader that took a wrong size for the first
    // would not find the second intact.
    const std::vector<uint8_t> first = traceOf("first").build(), second = {0x07, 0x00};
    m.place(Place::add(1, cliptest::squareClip(m, 10))
                .clipEventsFor(c.version)
                .onClipEvent(c.events, first, c.keyCode)
                .onClipEvent(ev::Unload, second));
    m.showFrame();
    const auto movie = swf::Movie::read(swf::MovieFile::parse(m.build()));
    // Damage is ruled out first, and the count is asserted before indexing, so that a dropped
    // record stops the test here instead of reading past the end of the list below.
    ASSERT_EQ(movie->damage(), "");
    const auto& actions = firstPlacement(*movie).clipActions;
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].events, c.expectedEvents);
    // Records without a key press must report key code 0, the value those cases pass in.
    EXPECT_EQ(actions[0].keyCode, c.keyCode);
    EXPECT_EQ(std::vector<uint8_t>(actions[0].actions.begin(), actions[0].actions.end()), first);
    // Checking the second record also proves that the first was consumed to its exact end,
    // including the extra key byte in the key-press case.
    EXPECT_EQ(actions[1].events, swf::clip_event::kUnload);
    EXPECT_EQ(std::vector<uint8_t>(actions[1].actions.begin(), actions[1].actions.end()), second);
}

// Version 5 has two bytes of flags and version 6 and later have four. The drag-out, key-press and
// construct flags lie beyond the first two bytes, so these cases fail if the wide flags are cut to
// sixteen bits.
INSTANTIATE_TEST_SUITE_P(
    Versions, ClipActionRecords,
    testing::Values(RoundTrip{"Version5SixteenBitFlags", 5, ev::Load | ev::MouseUp, 0,
                              swf::clip_event::kLoad | swf::clip_event::kMouseUp},
                    RoundTrip{"Version6WideFlags", 6, ev::EnterFrame | ev::DragOut, 0,
                              swf::clip_event::kEnterFrame | swf::clip_event::kDragOut},
                    RoundTrip{"Version6KeyPressWithItsKey", 6, ev::KeyPress, 'k',
                              swf::clip_event::kKeyPress},
                    RoundTrip{"Version7Construct", 7, ev::Construct | ev::Press, 0,
                              swf::clip_event::kConstruct | swf::clip_event::kPress}),
    [](const auto& info) { return std::string(info.param.name); });

// A placement with two load handlers, its body cut short or spoiled; the movie still loads and
// plays, and the records that are whole still run.
struct Damage {
    const char* name;
    uint8_t version;
    // Spoils the PlaceObject2 body; `recordsAt` is where the first record starts.
    std::function<void(std::vector<uint8_t>& body, size_t recordsAt)> spoil;
    // Trace lines in order. Each case ends with "frame 1", which shows that the timeline's own
    // script still ran after the damaged placement.
    std::vector<std::string> expected;
};

class DamagedClipActions : public testing::TestWithParam<Damage> {};

TEST_P(DamagedClipActions, AreDroppedAndTheRestRuns) {
    const Damage& c = GetParam();
    builder::MovieBuilder m({.version = c.version});
    const uint16_t clip = cliptest::squareClip(m, 10);
    // Kept without handlers so that its body can be measured to find where the records of the full
    // placement begin.
    const Place plain = Place::add(1, clip).named("a");
    Place place = plain;
    place.clipEventsFor(c.version)
        .onClipEvent(ev::Load, traceOf("first").build())
        .onClipEvent(ev::Load, traceOf("second").build());
    std::vector<uint8_t> body = builder::placeObjectBody(place);
    const size_t flagBytes = c.version >= 6 ? 4 : 2;
    // The plain placement's body without its flags byte, then the reserved word and all flags.
    const size_t recordsAt = builder::placeObjectBody(plain).size() + 2 + flagBytes;
    c.spoil(body, recordsAt);
    // The body goes in as a raw tag after it has been spoiled, so the damage stays inside this one
    // placement and the tags that follow can still be found.
    m.rawTag(26, body);
    builder::addDoAction(m, traceOf("frame 1"));
    m.showFrame();

    buttontest::Running run(m);
    EXPECT_EQ(run.take(), (std::vector<std::string>{c.expected}));
    // Losing handlers must not lose the clip: it is still placed under its name.
    ASSERT_NE(run.player->root().childNamed("a"), nullptr);
}

// n must not exceed the body's size, or the unsigned subtraction wraps round to a huge length.
void cut(std::vector<uint8_t>& body, size_t n) {
    body.resize(body.size() - n);
}

// In version 6 the end flag takes 4 bytes, so cutting 4 leaves both records whole, while cutting 6
// also takes 2 bytes from the second record's actions. In version 5 the end flag takes 2, so a cut
// of 4 does the same damage. A record starts with its flags and then a 4-byte size, so at + 4 + 2
// stops halfway through the first size, and at - 2 stops halfway through the union of all flags
// before the records.
INSTANTIATE_TEST_SUITE_P(
    Spoils, DamagedClipActions,
    testing::Values(
        Damage{"Whole", 6, [](auto&, size_t) {}, {"first", "second", "frame 1"}},
        Damage{"EndFlagMissing",
               6,
               [](auto& b, size_t) { cut(b, 4); },
               {"first", "second", "frame 1"}},
        Damage{"LastRecordCutShort", 6, [](auto& b, size_t) { cut(b, 6); }, {"first", "frame 1"}},
        Damage{"LastRecordCutShortInVersion5",
               5,
               [](auto& b, size_t) { cut(b, 4); },
               {"first", "frame 1"}},
        Damage{"CutInsideTheFirstSizeField",
               6,
               [](auto& b, size_t at) { b.resize(at + 4 + 2); },
               {"frame 1"}},
        Damage{
            "CutInsideTheFlagsUnion", 6, [](auto& b, size_t at) { b.resize(at - 2); }, {"frame 1"}},
        Damage{"FirstSizePastTheEnd",
               6,
               [](auto& b, size_t at) { b[at + 4] = b[at + 5] = b[at + 6] = b[at + 7] = 0xFF; },
               {"frame 1"}},
        Damage{"KeyPressRecordWithoutItsKey",
               6,
               [](auto& b, size_t at) {
                   b[at + 2] = 0x02;  // the first record becomes a key-press record ...
                   // Keeps only the 4 flag bytes and 4 size bytes of the first record. With the
                   // size set to 0 there is no room for the key code that the new flag calls for,
                   // so the record must be dropped.
                   b.resize(at + 8);  // ... of size 0
                   b[at + 4] = b[at + 5] = b[at + 6] = b[at + 7] = 0;
               },
               {"frame 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
