// A placed button: shows the characters of its current state as its children and answers
// whether a stage point falls on its hit area.
#include <map>

#include "stage/ButtonInstance.h"
#include "stage/HitTest.h"

namespace swf {
namespace {

// A button shows what its state says, not what frames say: its own timeline is one empty frame.
const TimelineDef& emptyTimeline() {
    // One static timeline serves every button and outlives them all.
    static const TimelineDef timeline{0, 1, std::vector<FrameDef>(1)};
    return timeline;
}

// OutDown shares the Over characters with OverUp, so the Down characters show only in OverDown.
// The last return covers values outside the enum.
uint8_t recordFlagFor(ButtonInstance::State state) {
    switch (state) {
        case ButtonInstance::State::Idle:
            return ButtonRecord::Up;
        case ButtonInstance::State::OverDown:
            return ButtonRecord::Down;
        case ButtonInstance::State::OverUp:
        case ButtonInstance::State::OutDown:
            return ButtonRecord::Over;
    }
    return ButtonRecord::Up;
}

}  // namespace

// def is held by reference and must outlive the button. Setting the state here gives a new button
// its Up children at once.
ButtonInstance::ButtonInstance(const Character* character, const ButtonDef& def,
                               TimelineContext& context, int nesting)
    : SpriteInstance(character, emptyTimeline(), context, nesting), def_(def) {
    setState(State::Idle);
}

// Works by difference: lists the record wanted at each depth, removes the children that do not
// match, then places what is missing and updates the rest.
void ButtonInstance::setState(State state) {
    state_ = state;
    const uint8_t flag = recordFlagFor(state);
    std::map<int, const ButtonRecord*> wanted;
    // emplace keeps the first record when two of the same state share a depth.
    for (const ButtonRecord& rec : def_.records)
        if (rec.states & flag) wanted.emplace(rec.depth, &rec);
    // Depths are gathered first, because removing a child while walking the children would disturb
    // the walk.
    std::vector<int> gone;
    for (const auto& [depth, child] : children()) {
        auto it = wanted.find(depth);
        if (it == wanted.end() || it->second->characterId != child->characterId())
            gone.push_back(depth);
    }
    for (int depth : gone) removeChild(depth);
    for (const auto& [depth, rec] : wanted) {
        DisplayObject* child = childAt(depth);
        if (!child) child = placeCharacter(rec->characterId, depth, "");
        // A character that could not be placed leaves its depth empty; the other records still go
        // ahead.
        if (!child) continue;
        // Kept children need this too: the same character may have another matrix or colour in the
        // new state.
        child->setMatrix(rec->matrix);
        child->setColorTransform(rec->colorTransform);
    }
}

// The spans are views of the definition's action data, not copies, so they are valid only as long
// as that data.
std::vector<std::span<const uint8_t>> ButtonInstance::actionsFor(uint16_t transition) const {
    std::vector<std::span<const uint8_t>> out;
    for (const ButtonAction& a : def_.actions)
        if (a.conditions & transition) out.push_back(a.actions);
    return out;
}

std::vector<std::span<const uint8_t>> ButtonInstance::actionsForKey(uint8_t keyCode) const {
    std::vector<std::span<const uint8_t>> out;
    // Key code 0 matches nothing, not even a record whose own keyCode is 0.
    for (const ButtonAction& a : def_.actions)
        if (keyCode != 0 && a.keyCode == keyCode) out.push_back(a.actions);
    return out;
}

// Goes by the Hit records alone, whatever state is showing, so the active area does not move as
// the button changes look. The record's matrix applies first, then toStage.
bool ButtonInstance::hitTest(Point stagePoint, const Matrix& toStage) const {
    for (const ButtonRecord& rec : def_.records)
        if ((rec.states & ButtonRecord::Hit) &&
            characterContains(context_.movie, context_.dictionaryFrame, rec.characterId,
                              toStage * rec.matrix, stagePoint))
            return true;
    return false;
}

// Gives null for a null character or one that is not a button. The instance refers to the
// character's definition, so the character must outlive it.
std::shared_ptr<DisplayObject> makeButtonInstance(const Character* character,
                                                  TimelineContext& context, int nesting) {
    if (!character || !character->button) return nullptr;
    return std::make_shared<ButtonInstance>(character, *character->button, context, nesting);
}

}  // namespace swf
