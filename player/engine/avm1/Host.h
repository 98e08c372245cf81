#pragma once
// What the interpreter needs from the timeline, and what it tells the program around it.
// The timeline glue implements Clip for each sprite instance (and each level root) and Host for
// the whole movie; the interpreter never sees display-list types.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Mixer.h"
#include "audio/SoundBank.h"
#include "avm1/Value.h"
#include "model/Sound.h"

namespace swf::avm {

// Property indices of GetProperty / SetProperty, also reachable by name ("_x", ...).
enum class ClipProperty {
    X = 0,
    Y,
    XScale,
    YScale,
    CurrentFrame,
    TotalFrames,
    Alpha,
    Visible,
    Width,
    Height,
    Rotation,
    Target,
    FramesLoaded,
    Name,
    DropTarget,
    Url,
    HighQuality,
    FocusRect,
    SoundBufTime,
    Quality,
    XMouse,
    YMouse
};
inline constexpr int kClipPropertyCount = 22;

// A rectangle in pixels: left and right x, top and bottom y.
struct PixelRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// One timeline instance: the main timeline of a level or a sprite instance.
class Clip {
public:
    virtual ~Clip() = default;

    // The parent timeline; null for the root of a level.
    virtual std::shared_ptr<Clip> parent() const = 0;
    // A child instance by its instance name; `caseSensitive` follows the file version.
    virtual std::shared_ptr<Clip> child(std::string_view name, bool caseSensitive) const = 0;
    // The instance name ("" for a level root).
    virtual std::string name() const = 0;
    // The level number, meaningful for level roots.
    virtual int level() const { return 0; }

    // Frames are 1-based.
    virtual int currentFrame() const = 0;
    virtual int totalFrames() const = 0;
    virtual int framesLoaded() const { return totalFrames(); }
    // The frame carrying `label`, or 0 when there is none.
    virtual int frameOfLabel(std::string_view label) const = 0;
    // Go to a frame (clamped by the timeline) and set the playing flag.
    virtual void gotoFrame(int frame, bool play) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void nextFrame() = 0;
    virtual void prevFrame() = 0;

    // Properties the timeline owns: position, scale, alpha, visibility, size, rotation, name,
    // drop target, url, mouse. Frames and target paths are answered by the interpreter.
    virtual Value getProperty(ClipProperty p) const = 0;
    virtual void setProperty(ClipProperty p, const Value& v) = 0;

    // The DoAction lists of a frame, for the Call action. The spans must stay valid while the
    // movie is loaded.
    virtual std::vector<std::span<const uint8_t>> frameActions(int /*frame*/) const { return {}; }

    // Geometry for hitTest, in stage pixels: the box around what the clip draws, and whether a
    // point falls on what it draws. A clip with nothing on stage has no box and holds no point.
    virtual std::optional<PixelRect> stageBounds() const { return std::nullopt; }
    virtual bool stageContains(double /*x*/, double /*y*/) const { return false; }

    // A child that is not a timeline (a text field), by instance name, as its script object;
    // null when there is none.
    virtual std::shared_ptr<class Object> childObject(std::string_view /*name*/,
                                                      bool /*caseSensitive*/) const {
        return nullptr;
    }

    // The script object standing for this clip; made and owned by the interpreter.
    std::shared_ptr<class Object> scriptObject;
    // The class registered for its symbol was constructed on it already (attachMovie does so at
    // once), so its load does not construct it again.
    bool classConstructed = false;
};

struct DragBounds {
    double left = 0, top = 0, right = 0, bottom = 0;  // parent pixels
};

// Flags of GetURL2 (and GetURL with a level target), for loads the host may support.
enum class LoadKind { Window, Movie, Variables };
enum class SendVars { None, Get, Post };

// The movie around the interpreter.
class Host {
public:
    virtual ~Host() = default;

    // The root of `_levelN`; null when that level is empty.
    virtual std::shared_ptr<Clip> level(int n) = 0;

    // trace() output, one call per trace.
    virtual void trace(const std::string& text) = 0;
    // A URL request whose URL starts with "FSCommand:" (any case): command = the rest of the
    // URL, args = the target, both as sent. Called at the request itself, during the action.
    virtual void command(const std::string& command, const std::string& args) = 0;
    // A URL request for an "http:", "https:" or "mailto:" address.
    virtual void openUrl(const std::string& url, const std::string& window) = 0;
    // loadMovie / loadVariables and similar; not supported unless the host says otherwise.
    virtual void load(LoadKind, const std::string& /*url*/, const std::string& /*target*/,
                      SendVars) {}

    // duplicateMovieClip: the copy, or null when none was made.
    virtual std::shared_ptr<Clip> cloneSprite(Clip& source, const std::string& name, int depth) = 0;
    virtual void removeSprite(Clip& clip) = 0;
    virtual void startDrag(Clip& clip, bool lockCenter, std::optional<DragBounds> bounds) = 0;
    virtual void endDrag() = 0;
    virtual void toggleQuality() {}
    virtual void stopSounds() {}
    // For the Sound object: the movie's mixer and decoded sounds (null when the host plays no
    // sound), the sound character exported under `name`, and the group whose transform a
    // clip's sounds follow.
    virtual audio::Mixer* mixer() { return nullptr; }
    virtual audio::SoundBank* soundBank() { return nullptr; }
    virtual const SoundDef* exportedSound(const std::string& /*name*/) { return nullptr; }
    virtual const void* soundGroup(Clip& clip) { return &clip; }
    // Sound objects with a sound playing, for their onSoundComplete.
    std::vector<std::weak_ptr<class Object>> playingSounds;

    // Milliseconds since the movie started playing (GetTime).
    virtual double elapsedMs() = 0;

    // A script stopped by a limit (budget, recursion, malformed code). The default writes the
    // line to stderr.
    virtual void scriptStopped(const std::string& reason);
};

}  // namespace swf::avm
