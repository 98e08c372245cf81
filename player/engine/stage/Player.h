#pragma once
// The engine's face to the component: one loaded movie and its playback state (render/ draws it).
// No widget code: the component in player/ owns the timer and the window.
//
// A tick is a short list of steps: advance every playing timeline, hand the script step to the
// script host (enterFrame handlers, then the queued load/unload events and frame scripts),
// report whether anything visible changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/Geometry.h"
#include "model/Movie.h"
#include "model/MovieFile.h"
#include "stage/Keyboard.h"
#include "stage/MovieMenu.h"
#include "stage/PointerState.h"
#include "stage/SpriteInstance.h"
#include "stage/StageSettings.h"
#include "stage/TextField.h"
#include "stage/TimelineSound.h"

namespace swf {

// What to draw into a bitmap: an object in its own coordinates (twips), or a bitmap's pixels.
struct BitmapDrawing {
    const DisplayObject* object = nullptr;
    std::shared_ptr<const EncodedBitmap> bitmap;
    Matrix toPixels;  // the source's units to the target's pixels
    ColorTransform cx;
    std::optional<Bounds> clip;  // target pixels; none draws anywhere on the target
    bool smooth = false;
};

class Player {
public:
    // Reads a whole movie file. Throws MovieError when it is not a readable movie; a movie
    // damaged after its first frame loads and plays up to the damage (see `damage`).
    static std::unique_ptr<Player> load(std::span<const uint8_t> fileBytes);
    // The same, taking over the buffer (an uncompressed movie is then not copied).
    static std::unique_ptr<Player> load(std::vector<uint8_t>&& fileBytes);
    // The same, sharing the bytes (a mapped file, say) instead of copying an uncompressed movie.
    static std::unique_ptr<Player> load(const SharedBytes& fileBytes);
    ~Player();

    const MovieFile& file() const { return movie_->file(); }
    const Movie& movie() const { return *movie_; }
    // For a script host that keeps the movie's blocks for as long as it runs.
    const std::shared_ptr<const Movie>& sharedMovie() const { return movie_; }
    const RectTwips& stage() const { return movie_->file().stage; }
    Rgba background() const { return movie_->background(); }
    // Frames per second to tick at; a stored rate of 0 plays at 12.
    double frameRate() const;
    // Why reading stopped early; empty when the whole file was read.
    const std::string& damage() const { return movie_->damage(); }

    // Starts the movie's clock: from now on ticks move every timeline that plays. Whether the
    // main timeline plays stays as its own scripts left it (a stop() on frame 1 stays a stop).
    void start();
    // The user's Play and Stop: start the clock and resume the main timeline, or halt both.
    // A stopped movie ignores ticks.
    void play();
    void stop();
    // The main timeline is playing and the movie is started.
    bool playing() const { return running_ && root_->playing(); }
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    int currentFrame() const { return root_->currentFrame(); }  // 0-based
    int frameCount() const { return root_->frameCount(); }
    // Shows a frame of the main timeline (0-based) without changing whether it plays.
    void gotoFrame(int frame);

    // One frame tick. Returns true when what is shown changed and needs drawing again. While the
    // main timeline's streamed sound plays, a tick moves it to the frame the sound has reached:
    // it may wait or move several frames.
    bool tick();

    // The sound: the output pulls `mixer()->render`; the rate is the output's and is set before
    // playing (sounds already decoded are dropped).
    static constexpr int kDefaultSoundRate = 44100;
    const std::shared_ptr<audio::Mixer>& mixer() const { return mixer_; }
    void setSoundRate(int rate);
    TimelineSound& sound() { return *sound_; }
    // The stopAllSounds action: every sound stops, streams too (until their timelines restart
    // them at a block).
    void stopAllSounds() { sound_->stopAll(); }
    // False when further ticks cannot change anything until something from outside does (the
    // component may stop its timer then).
    bool needsTicks() const;

    // For the script interpreter: the main timeline, scripts queued by the last steps (frame 1's
    // scripts are queued at load), and a way to say something visible changed.
    SpriteInstance& root() { return *root_; }
    const SpriteInstance& root() const { return *root_; }
    std::vector<QueuedScript> takeQueuedScripts();
    const std::vector<QueuedScript>& queuedScripts() const { return context_.scripts; }
    // Asks for drawing again without naming an area: display objects report their own changes
    // (their setters, placing, removing) and edit texts bound to variables are compared when the
    // area is taken, so this is enough after scripts ran.
    void markChanged() { context_.changed = true; }

    // Redrawing only what changed. What the setters of display objects cannot see (script
    // drawing, typing into a text field) calls DisplayObject::invalidate() before the change,
    // or one of these with stage twips. takeDirtyArea() ends the round: the area to draw again
    // since the last call (the whole stage the first time).
    void invalidate(const Bounds& stageRect);
    void invalidateAll();
    DirtyArea takeDirtyArea();
    // Called at the end of each tick's advance step: the tick's script step.
    std::function<void(Player&)> onScripts;

    // Draws a display object or a bitmap into a script's bitmap (BitmapData.draw). Whoever owns
    // a renderer sets it (the component does); without it scripts cannot draw into bitmaps.
    std::function<void(Bitmap& target, const BitmapDrawing&)> drawIntoBitmap;

    // Commands the movie sends to its host (command, args).
    std::function<void(const std::string&, const std::string&)> onCommand;

    // Pointer and keyboard input (PlayerInput.cpp). Positions are stage twips. Each call returns
    // true when what is shown changed and needs drawing again.
    bool pointerMove(double x, double y);
    bool pointerDown();
    bool pointerUp();
    // The wheel turned by `delta` lines (positive away from the user): onWheel hears it.
    bool pointerWheel(int delta);
    std::function<void(int delta)> onWheel;
    // A key goes down, by its button key code (1 = left arrow ... 19 = escape, 32-126 = the
    // character): keyDown and keyPress clip events, then button key conditions.
    bool keyPress(int keyCode);
    // The key goes up again: keyUp clip events.
    bool keyRelease(int keyCode);
    Point pointer() const;
    // The innermost clip holding the topmost thing drawn under the pointer; null over what the
    // main timeline draws itself or over nothing.
    std::shared_ptr<SpriteInstance> clipUnderPointer() const;
    // The pointer is over a button that reacts to it (the component shows a hand cursor).
    bool pointerOverButton() const;
    // Moves `clip` with the pointer until endDrag; `bounds` limits its position (parent twips).
    // A drag started again replaces the one before.
    void startDrag(SpriteInstance& clip, bool lockCenter, std::optional<Bounds> bounds);
    // Ends the drag; the dragged clip's drop target becomes the clip under the pointer.
    void endDrag();
    // What scripts set on the stage and what the component tells them (StageSettings.h).
    const StageSettings& stageSettings() const { return stageSettings_; }
    // A script's change: the component hears it through onStageSettings.
    void changeStageSettings(const std::function<void(StageSettings&)>& change);
    std::function<void()> onStageSettings;
    // The component's view in pixels and the scale mode it shows the stage with; a new size
    // under the no-scale mode (3) reaches onViewResized.
    void setViewSize(int width, int height, int scaleMode);
    std::function<void()> onViewResized;
    void setScreenSize(int width, int height) {
        stageSettings_.screenWidth = width, stageSettings_.screenHeight = height;
    }
    // The right-click menu is about to open: what the scripts put in it (their menu's onSelect
    // runs first). chooseMenuItem(i) runs the callback of item i of that menu; true when what is
    // shown changed.
    MovieMenu openMenu() { return onMenuOpening ? onMenuOpening() : MovieMenu{}; }
    bool chooseMenuItem(size_t index) {
        if (onMenuChosen) onMenuChosen(index);
        return std::exchange(context_.changed, false);
    }
    std::function<MovieMenu()> onMenuOpening;
    std::function<void(size_t index)> onMenuChosen;
    // Runs a button's action list with the timeline that holds the button.
    std::function<void(std::span<const uint8_t> actions, SpriteInstance& parent)> onButtonActions;

    // Clip events (clip_event masks), for the script host. Mouse and key events reach every clip
    // that handles them, wherever the pointer is; `keyCode` is set for key events.
    std::function<void(uint32_t event, uint8_t keyCode)> onInputEvent;
    // A button-like event (press, release, roll over ...) of one clip.
    std::function<void(SpriteInstance& clip, uint32_t event)> onClipEvent;
    // Whether a clip has button-like handlers: such a clip takes the pointer on its own content
    // like a button does, and what lies inside it no longer does.
    std::function<bool(const SpriteInstance& clip)> clipTakesPointer;
    // The clip whose drawing takes the pointer for such a clip (its hitArea); null for its own.
    std::function<std::shared_ptr<SpriteInstance>(const SpriteInstance& clip)> clipHitArea;
    // Whether the pointer turns into a hand over such a clip (useHandCursor).
    std::function<bool(const SpriteInstance& clip)> clipShowsHand;
    // Whether some clip on stage handles enterFrame: then ticks matter while nothing plays.
    std::function<bool()> hasFrameHandlers;

    // The keyboard by key codes and the focus (PlayerKeys.cpp). keyDown and keyUp come before
    // keyPress and keyRelease of the same key; characters typed come with typeText. Each returns
    // true when what is shown changed.
    bool keyDown(int keyCode);
    bool keyUp(int keyCode);
    // Characters typed (a key's character, or what an input method commits): into the focused
    // input field.
    bool typeText(std::u32string_view text);
    const KeyboardState& keyboard() const { return keyboard_; }
    // The object holding the keyboard focus: a text field, a button or a clip; null for none.
    std::shared_ptr<DisplayObject> focus() const;
    // Gives `object` the focus (null takes it away); onFocusChange hears every change.
    void setFocus(const std::shared_ptr<DisplayObject>& object);
    // Tab and shift-tab: the next or previous object in tab order takes the focus.
    bool tabFocus(bool backward);
    // The focused field's selected text; cutSelection removes it when the field is editable.
    std::u32string selectedText() const;
    std::u32string cutSelection();
    // The caret blinks in the focused input field; true when that changed what is shown.
    bool blinkCaret();
    // Whether a focused button or clip shows its yellow frame (the movie's _focusrect), and
    // whether the focus came by the keyboard (only then is the frame shown).
    bool showsFocusRect() const;
    void setFocusRect(bool on) { focusRect_ = on; }
    bool focusRect() const { return focusRect_; }
    std::function<void(DisplayObject* lost, DisplayObject* gained)> onFocusChange;
    // A key goes down or up, for the script's key listeners (after the keyboard state changed).
    std::function<void(bool down)> onKey;
    // How an object takes part in tab order, as scripts set it: unset members follow the
    // object's kind (input fields, buttons and clips with button handlers take part).
    struct TabSetting {
        std::optional<bool> enabled;
        std::optional<int> index;
    };
    std::function<TabSetting(const DisplayObject&)> tabSetting;

private:
    explicit Player(std::shared_ptr<const Movie> movie);
    // Pointer presses and drags on selectable fields (PlayerKeys.cpp).
    bool fieldPointerDown();
    void fieldPointerMove();
    bool editFocused(int keyCode);

    std::shared_ptr<const Movie> movie_;
    std::shared_ptr<audio::Mixer> mixer_;
    std::unique_ptr<TimelineSound> sound_;
    TimelineContext context_;
    std::shared_ptr<SpriteInstance> root_;
    bool running_ = false;
    bool loop_ = true;
    bool redefinesCharacters_ = false;
    PointerState pointer_;
    StageSettings stageSettings_;
    KeyboardState keyboard_;
    std::weak_ptr<DisplayObject> focus_;
    std::weak_ptr<TextField> selecting_;  // the field a press started selecting in
    bool focusByKeyboard_ = false;
    bool focusRect_ = true;
};

}  // namespace swf
