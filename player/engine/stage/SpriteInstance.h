#pragma once
// A running timeline: the main movie or one placed sprite. It owns its display list (depth to
// child), its current frame and playing flag, and applies its frames' tags as it moves.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/Limits.h"
#include "stage/DirtyArea.h"
#include "stage/DisplayObject.h"
#include "stage/Drawing.h"

namespace swf {

// A frame script or a clip's load or unload event waiting to run: the interpreter takes these
// after each step. A placed sprite queues its load before its first frame's scripts; a removed
// one queues its unload where the removal happens, so before the frame scripts of that step.
struct QueuedScript {
    enum class Kind : uint8_t { Init, Frame, ClipEvent };
    Kind kind = Kind::Frame;
    std::weak_ptr<SpriteInstance> clip;            // the timeline the script runs in
    const ActionBlock* actions = nullptr;          // for Frame
    const InitActionBlock* initActions = nullptr;  // for Init
    uint32_t event = 0;                            // for ClipEvent: a clip_event mask
    // For unload: the removed clip, kept alive until its handlers ran.
    std::shared_ptr<SpriteInstance> removedClip;
};

// Where the pointer stands with a button, or with a clip that takes the pointer like one.
enum class ButtonState : uint8_t { Idle, OverUp, OverDown, OutDown };

class TimelineSound;
class TextField;

// What all timelines of one player share. Owned by the Player.
struct TimelineContext {
    explicit TimelineContext(const Movie& m) : movie(m) {}
    const Movie& movie;
    // The main timeline's frame the dictionary is read at: ids bind to the definitions in force
    // there (see Movie::character).
    int dictionaryFrame = 0;
    const Character* character(uint16_t id) const { return movie.character(id, dictionaryFrame); }
    bool changed = false;  // something visible changed since the last look
    // Where it changed, for drawing only that again (see DirtyArea).
    DirtyArea dirty;
    // The main timeline: objects under it are on the stage.
    const DisplayObject* root = nullptr;
    std::vector<QueuedScript> scripts;
    std::set<uint16_t> initActionsRun;
    size_t liveObjects = 0;
    TimelineSound* sound = nullptr;  // null: the timelines play no sound
    // A user changed a field's text; a field's scroll position changed. For the script host.
    std::function<void(TextField&field)> textEdited, textScrolled;
    // Says once, on stderr, that a limit left something out.
    void reportLimit(const std::string& message);
    std::set<std::string> limitsReported;
    static constexpr size_t kMaxLiveObjects = limits::kDisplayObjects;
    static constexpr int kMaxNesting = limits::kNesting;
};

class SpriteInstance : public DisplayObject {
public:
    // `character` is null for the main timeline. Shows frame 1 at once.
    SpriteInstance(const Character* character, const TimelineDef& timeline,
                   TimelineContext& context, int nesting);
    ~SpriteInstance() override;

    // Applies frame 1 and queues its scripts; done once, right after the instance is made.
    void start();

    const TimelineDef& timeline() const { return timeline_; }
    int currentFrame() const { return currentFrame_; }  // 0-based
    int frameCount() const { return static_cast<int>(timeline_.frames.size()); }
    bool playing() const { return playing_; }
    void play() { playing_ = true; }
    void stop();
    // Whether passing the last frame goes back to the first (sprites always do).
    void setLoop(bool loop) { loop_ = loop; }

    // Shows `frame` (0-based, clamped): its display list as the tags of frames 1..frame build it,
    // and queues that frame's scripts. Going to the current frame does nothing. Returns the
    // frames and display tags walked on the way, what the seek cost: going back rebuilds from
    // the first frame, going forward applies every frame in between.
    size_t gotoFrame(int frame);
    size_t gotoAndPlay(int frame) {
        const size_t steps = gotoFrame(frame);
        play();
        return steps;
    }
    size_t gotoAndStop(int frame) {
        const size_t steps = gotoFrame(frame);
        stop();
        return steps;
    }
    // Returns false when no frame carries the label.
    bool gotoLabel(std::string_view label);
    size_t nextFrame();  // one frame on, and stop
    size_t prevFrame();  // one frame back, and stop

    // One tick: this timeline moves on if playing, then the children that were already there.
    void advance();
    // True when this timeline or one below it would change on a tick.
    bool animating() const;

    const std::map<int, std::shared_ptr<DisplayObject>>& children() const { return children_; }
    DisplayObject* childAt(int depth) const;
    // The first child with this instance name (ASCII case ignored unless `caseSensitive`).
    DisplayObject* childNamed(std::string_view name, bool caseSensitive = false) const;
    // Resolves a target path relative to this clip: slash ("/a/b", "../c", "a/b") or dotted
    // ("_root.a.b", "_parent.c", "a.b") notation, "_levelN" names the main timeline for N = 0.
    DisplayObject* find(std::string_view path, bool caseSensitive = false);

    // Script-made children: places an instance of `characterId` at `depth`, replacing what is
    // there. Returns null when the character is unknown.
    DisplayObject* placeCharacter(uint16_t characterId, int depth, std::string name);
    // Places an object made elsewhere (a script's text field) at `depth`, replacing what is
    // there; null when the display object limit is reached.
    DisplayObject* placeObject(std::shared_ptr<DisplayObject> object, int depth, std::string name);
    // An empty clip of one frame (createEmptyMovieClip), placed like placeCharacter.
    SpriteInstance* placeEmptyClip(int depth, std::string name);
    void removeChild(int depth);
    // Moves the child at `from` to `to` (swapping with what is there).
    void swapDepths(int from, int to);

    Bounds localBounds() const override;
    Bounds drawnBounds() const override;
    // The same box without the width of strokes (getRect).
    Bounds localRect() const;

    // What scripts drew into this clip, drawn beneath its children; null before any drawing.
    const Drawing* drawing() const { return drawing_.get(); }
    // The drawing to change: the clip counts as changed.
    Drawing& editDrawing();

    // A clip with button-like handlers follows the pointer through these states too.
    ButtonState pointerState() const { return pointerState_; }
    void setPointerState(ButtonState state) { pointerState_ = state; }

    // The clip this one was over when a drag of it ended; null before any drop, over nothing,
    // or once that clip is gone.
    std::shared_ptr<SpriteInstance> dropTarget() const { return dropTarget_.lock(); }
    void setDropTarget(std::weak_ptr<SpriteInstance> target) { dropTarget_ = std::move(target); }

private:
    // Each returns the frames and display tags it walked.
    size_t enterFrame(int frame);
    void applyDisplayTag(const DisplayTag& tag);
    void applyPlace(const PlaceObject& p);
    size_t rebuildTo(int frame);
    std::shared_ptr<DisplayObject> instantiate(uint16_t characterId);
    void attach(std::shared_ptr<DisplayObject> child, int depth);
    void detach(int depth);
    void queueScripts(int frame);
    void queueEvent(const std::shared_ptr<SpriteInstance>& clip, uint32_t event);
    void queueUnload(const std::shared_ptr<SpriteInstance>& clip, int nesting);
    bool hasAncestorTimeline(const TimelineDef& def) const;
    bool hasAncestorCharacter(const Character& character) const;

    const TimelineDef& timeline_;
    int nesting_;
    int currentFrame_ = 0;
    bool playing_ = true;
    bool loop_ = true;
    ButtonState pointerState_ = ButtonState::Idle;
    std::weak_ptr<SpriteInstance> dropTarget_;
    std::map<int, std::shared_ptr<DisplayObject>> children_;
    std::unique_ptr<Drawing> drawing_;
};

}  // namespace swf
