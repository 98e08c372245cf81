#pragma once
// The glue between the interpreter and the engine's timelines: each sprite instance is seen by
// scripts as a Clip, and the Player's queued frame scripts run through one Interpreter.
//
//   auto player = swf::Player::load(bytes);
//   swf::avm::TimelineHost scripts(*player);   // hooks player->onScripts
//   scripts.onTrace = ...; player->onCommand = ...;
//   scripts.runQueuedScripts();                  // frame 1's scripts, once the handlers are set
//   player->play(); player->tick(); ...          // each tick's queued scripts run in the tick
//
// Button condition actions reach the interpreter through Player::onButtonActions, clip events
// (clip actions of placements and handler functions such as onEnterFrame) through the Player's
// clip event hooks.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "avm1/Host.h"
#include "avm1/Interpreter.h"
#include "model/Geometry.h"
#include "stage/MovieMenu.h"

namespace swf {
class DisplayObject;
class Player;
class SpriteInstance;
class TextField;
}  // namespace swf

namespace swf::avm {

class TimelineHost : public Host {
public:
    // `limits` are the interpreter's; the fuzz targets run under sanitizers with a smaller budget.
    // Scripts run under the movie's ScriptLimits, or the default limits without that tag.
    explicit TimelineHost(Player& player);
    TimelineHost(Player& player, Limits limits);
    ~TimelineHost() override;

    Interpreter& interpreter() { return *vm_; }
    Player& player() { return player_; }
    // The Clip that stands for a sprite instance (one per instance, for as long as it lives).
    std::shared_ptr<Clip> clipFor(SpriteInstance& sprite);
    // The live instance a Clip of this host stands for; null once it is gone.
    static std::shared_ptr<SpriteInstance> instanceOf(Clip& clip);
    // Runs what the timelines queued (DoInitAction first, then load and unload events and
    // DoAction in the order they were queued), including the scripts of frames that those
    // scripts go to.
    void runQueuedScripts();
    // A tick's script step (TimelineEvents.cpp): enterFrame handlers of every clip on stage, then
    // the queued scripts. Clips placed by this tick's advance wait for their load event and
    // start their enterFrame with the next tick.
    void runTick();

    // trace() lines; stderr when unset.
    std::function<void(const std::string&)> onTrace;
    // Web URLs; ignored when unset.
    std::function<void(const std::string& url, const std::string& window)> onOpenUrl;

    std::shared_ptr<Clip> level(int n) override;
    void trace(const std::string& text) override;
    void command(const std::string& command, const std::string& args) override;
    void openUrl(const std::string& url, const std::string& window) override;
    std::shared_ptr<Clip> cloneSprite(Clip& source, const std::string& name, int depth) override;
    void removeSprite(Clip& clip) override;
    // Input glue (TimelineInput.cpp): drags follow the Player's pointer.
    void startDrag(Clip& clip, bool lockCenter, std::optional<DragBounds> bounds) override;
    void endDrag() override;
    void stopSounds() override;
    void toggleQuality() override;
    // _quality: "LOW", "MEDIUM", "HIGH" or "BEST" in any case; anything else is ignored.
    void setQuality(const std::string& quality);
    audio::Mixer* mixer() override;
    audio::SoundBank* soundBank() override;
    const SoundDef* exportedSound(const std::string& name) override;
    const void* soundGroup(Clip& clip) override;
    // A button's actions in the timeline holding it, then the frame scripts they queued.
    void runButtonActions(std::span<const uint8_t> actions, SpriteInstance& parent);
    double elapsedMs() override;
    // Where the Player's pointer is in `sprite`'s own coordinates (twips).
    Point pointerIn(const SpriteInstance& sprite) const;
    // The value an edit text bound to `name` (a variable of `clip`, or a path to one) shows.
    std::optional<std::string> textVariable(SpriteInstance& clip, const std::string& name);

    // Text fields and the focus (TimelineFields.cpp).
    // The script object standing for a text field (one per field for as long as it lives).
    ObjectPtr fieldObject(TextField& field);
    // The live field a script value stands for; null for anything else or a field gone.
    static std::shared_ptr<TextField> fieldOf(const Value& v);
    // The clip or field a script value stands for (an object or a target path), for the focus.
    std::shared_ptr<DisplayObject> displayObjectOf(const Value& v);
    // The script object of a clip or field; undefined for other display objects.
    Value scriptValueOf(DisplayObject* object);
    // Fields bound to variables show what the variables hold now; a bound variable that is
    // unset takes the field's text.
    void syncTextVariables();

private:
    // Clip events (TimelineEvents.cpp).
    // Runs `sprite`'s clip actions for `event` (key-press ones only for `keyCode`), then its
    // handler function; true when something ran.
    bool runClipEvent(SpriteInstance& sprite, uint32_t event, uint8_t keyCode = 0);
    // A placed clip's load: its initialize and construct records, the class registered for its
    // symbol, then its load records and onLoad.
    bool runLoad(SpriteInstance& sprite);
    // A mouse or key event for every clip on stage.
    void runInputEvent(uint32_t event, uint8_t keyCode);
    // The right-click menu (TimelineMenu.cpp): the ContextMenu of the clip under the pointer (or
    // of the nearest clip holding it that has one) as it opens, and the callback of the item
    // chosen; the items shown are kept until the next opening.
    MovieMenu menuOpening();
    void menuChosen(size_t index);
    std::vector<Value> menuItems_;
    // The clip whose menu is open: the first argument of its items' onSelect.
    Value menuOwner_;
    // An event of a broadcaster the global `name` holds (Mouse, Stage), heard by its listeners.
    void runBroadcast(std::string_view name, std::string_view event, std::vector<Value> args);
    // A button-like event of one clip.
    void runPointerEvent(SpriteInstance& sprite, uint32_t event);
    // Whether `sprite`'s script object has (or inherits) a member `name`; a clip no script has
    // touched yet can only inherit one.
    bool hasHandler(const SpriteInstance& sprite, std::string_view name);
    bool takesPointer(const SpriteInstance& sprite);
    // A clip's `name` member as a flag (enabled, useHandCursor): `otherwise` unless it is a
    // boolean the script set.
    bool clipFlag(const SpriteInstance& sprite, std::string_view name, bool otherwise);
    std::shared_ptr<SpriteInstance> hitAreaOf(const SpriteInstance& sprite);
    bool hasFrameHandlers();
    // Every clip on stage, each before the clips inside it, siblings by depth.
    std::vector<std::shared_ptr<SpriteInstance>> stageClips();
    // runQueuedScripts without starting a new action budget.
    void drainQueue();
    void hookFields();
    void unhookFields();
    void fieldEdited(TextField& field);
    void fieldScrolled(TextField& field);
    void focusChanged(DisplayObject* lost, DisplayObject* gained);
    void keyChanged(bool down);
    // Calls `name(args)` on each listener of `broadcaster` (its _listeners array).
    void broadcast(const Value& broadcaster, std::string_view name, std::vector<Value> args);
    std::vector<TextField*> stageFields();

    Player& player_;
    std::unique_ptr<Interpreter> vm_;
    std::map<const SpriteInstance*, std::shared_ptr<Clip>> clips_;
    struct FieldEntry {
        std::weak_ptr<TextField> field;
        ObjectPtr object;
        std::optional<std::string> shownVariable;  // the variable's value the field last took
    };
    std::map<const TextField*, FieldEntry> fields_;
    size_t purgeClipsAt_ = 64;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace swf::avm
