#pragma once
// Display-list tags for movies built in code: PlaceObject (1, 2, 3), RemoveObject (1, 2), and
// sprites (DefineSprite) with timelines of their own.
//
//   builder::SpriteBuilder spin;
//   spin.place(builder::Place::add(1, square));
//   spin.showFrame();
//   spin.place(builder::Place::change(1).withMatrix(builder::Matrix::rotate(0.5)));
//   spin.showFrame();
//   uint16_t id = movie.defineSprite(spin);
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SwfWriter.h"

namespace builder {

// Events of a clip action record, as one 32-bit word (version 5 files keep the low 16 bits).
namespace clip_event {
enum : uint32_t {
    Load = 0x1,
    EnterFrame = 0x2,
    Unload = 0x4,
    MouseMove = 0x8,
    MouseDown = 0x10,
    MouseUp = 0x20,
    KeyDown = 0x40,
    KeyUp = 0x80,
    Data = 0x100,
    Initialize = 0x200,
    Press = 0x400,
    Release = 0x800,
    ReleaseOutside = 0x1000,
    RollOver = 0x2000,
    RollOut = 0x4000,
    DragOver = 0x8000,
    DragOut = 0x10000,
    KeyPress = 0x20000,
    Construct = 0x40000,
};
}  // namespace clip_event

// One handler of a placed sprite: its events, the key of a KeyPress record, and the action
// bytes (the end byte 0 included by the caller, as ActionAssembler::build gives them).
struct ClipActionRecord {
    uint32_t events = 0;
    std::vector<uint8_t> actions;
    uint8_t keyCode = 0;
};

// What a PlaceObject tag says; only the fields set are written.
//   movie.place(Place::add(1, square).withMatrix(Matrix::translate(200, 0)).named("a"));
//   movie.place(Place::add(2, clip).onClipEvent(clip_event::Load, script.build()));
struct Place {
    static Place add(uint16_t depth, uint16_t character) {
        Place p;
        p.depth = depth, p.character = character;
        return p;
    }
    static Place change(uint16_t depth) {
        Place p;
        p.depth = depth, p.move = true;
        return p;
    }
    static Place replace(uint16_t depth, uint16_t character) {
        Place p = change(depth);
        p.character = character;
        return p;
    }
    Place& withMatrix(const Matrix& m) { return matrix = m, *this; }
    Place& withColor(const ColorTransform& cx) { return colorTransform = cx, *this; }
    Place& withRatio(uint16_t r) { return ratio = r, *this; }
    Place& named(std::string n) { return name = std::move(n), *this; }
    Place& maskingUpTo(uint16_t depth) { return clipDepth = depth, *this; }
    Place& withBlend(uint8_t mode) { return blendMode = mode, *this; }
    Place& onClipEvent(uint32_t events, std::vector<uint8_t> actions, uint8_t keyCode = 0) {
        clipActions.push_back({events, std::move(actions), keyCode});
        return *this;
    }
    // Event flags are 16 bits wide in version 5 files, 32 bits from version 6.
    Place& clipEventsFor(uint8_t swfVersion) { return clipEventVersion = swfVersion, *this; }

    uint16_t depth = 1;
    std::optional<uint16_t> character;  // with `move`: replace the instance there
    bool move = false;                  // change the instance already at `depth`
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;  // makes the instance a mask up to this depth
    std::optional<uint8_t> blendMode;   // written as PlaceObject3 when set
    std::vector<ClipActionRecord> clipActions;
    uint8_t clipEventVersion = 6;
};

// Tag bodies.
std::vector<uint8_t> placeObjectBody(const Place& p);  // PlaceObject2, or PlaceObject3 if needed
uint16_t placeObjectCode(const Place& p);
std::vector<uint8_t> placeObject1Body(uint16_t character, uint16_t depth, const Matrix& m,
                                      const std::optional<ColorTransform>& cx = std::nullopt);

// The control tags shared by the main timeline and sprites.
class TimelineWriter {
public:
    virtual ~TimelineWriter() = default;
    virtual void rawTag(uint16_t code, const std::vector<uint8_t>& body,
                        bool forceLong = false) = 0;
    virtual void showFrame() = 0;

    void place(const Place& p) { rawTag(placeObjectCode(p), placeObjectBody(p)); }
    void remove(uint16_t depth) {
        rawTag(28, {static_cast<uint8_t>(depth), static_cast<uint8_t>(depth >> 8)});
    }
    void frameLabel(const std::string& label);
    // A DoAction tag with the given action bytes (the end byte 0 included by the caller).
    void doAction(const std::vector<uint8_t>& actions) { rawTag(12, actions); }
};

class SpriteBuilder : public TimelineWriter {
public:
    void rawTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLong = false) override;
    void showFrame() override;
    int frameCount() const { return frames_; }
    // DefineSprite body for `id`: id, frame count, the tags and End.
    std::vector<uint8_t> body(uint16_t id) const;
    int declaredFrameCount = -1;

private:
    std::vector<uint8_t> tags_;
    int frames_ = 0;
};

}  // namespace builder
