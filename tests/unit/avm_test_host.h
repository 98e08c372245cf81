#pragma once
// A small timeline and host for interpreter tests: clips with names, children, frames and labels
// that record what scripts ask of them, and a host that records traces, commands and URLs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "avm1/Interpreter.h"
#include "format/BitReader.h"
#include "model/MovieFile.h"

namespace avmtest {

using swf::avm::Clip;
using swf::avm::ClipProperty;
using swf::avm::Value;

// One instance is shared by the clips of a tree and their host, so lines from different clips stay
// in the order they happened.
struct Log {
    std::vector<std::string> lines;
};

// A clip must be owned by a shared_ptr before add() is called on it. Otherwise weak_from_this() is
// empty and the child would pass for a root.
class FakeClip : public Clip, public std::enable_shared_from_this<FakeClip> {
public:
    FakeClip(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    // The parent owns the child and the child holds only a weak link back, so a tree frees itself
    // when its root goes. Names are not checked for duplicates: child() returns the one added
    // first.
    std::shared_ptr<FakeClip> add(const std::string& name, int frames = 1) {
        auto c = std::make_shared<FakeClip>(name, log_);
        c->parent_ = weak_from_this();
        c->frames = frames;
        children_.push_back(c);
        return c;
    }
    // Matches by address, not by name. A clip the test still holds lives on after this, with its
    // link to the parent unchanged.
    void removeChild(const FakeClip* c) {
        std::erase_if(children_, [&](auto& x) { return x.get() == c; });
    }

    std::shared_ptr<Clip> parent() const override { return parent_.lock(); }
    std::shared_ptr<Clip> child(std::string_view name, bool caseSensitive) const override {
        for (const auto& c : children_)
            if (swf::avm::sameName(c->name_, name, caseSensitive)) return c;
        return nullptr;
    }
    std::string name() const override { return name_; }
    int currentFrame() const override { return current; }
    int totalFrames() const override { return frames; }
    // A negative value means the whole clip has loaded. Set loaded to 0 or more to imitate a movie
    // that is still arriving.
    int framesLoaded() const override { return loaded < 0 ? frames : loaded; }
    int frameOfLabel(std::string_view label) const override {
        for (const auto& [l, f] : labels)
            if (swf::avm::sameName(l, label, false)) return f;
        // Frames count from 1, so 0 is free to mean that there is no such label.
        return 0;
    }
    void gotoFrame(int frame, bool play) override {
        current = std::clamp(frame, 1, frames);
        playing = play;
        // The log has the frame that was asked for, while current has the clamped one: frame 15 of
        // 10 logs "goto 15" and leaves current at 10.
        record("goto " + std::to_string(frame) + (play ? " play" : " stop"));
    }
    void play() override { playing = true, record("play"); }
    void stop() override { playing = false, record("stop"); }
    // This and prevFrame() only log the request; current does not move.
    void nextFrame() override { record("nextFrame"); }
    void prevFrame() override { record("prevFrame"); }
    Value getProperty(ClipProperty p) const override {
        auto it = props.find(static_cast<int>(p));
        // A property that was never set reads as the number 0.
        return it == props.end() ? Value(0.0) : it->second;
    }
    void setProperty(ClipProperty p, const Value& v) override {
        props[static_cast<int>(p)] = v;
        // Renaming also changes the name child() searches for and the path in later log lines.
        if (p == ClipProperty::Name && v.isString()) name_ = v.string();
    }
    std::vector<std::span<const uint8_t>> frameActions(int frame) const override {
        auto it = actions.find(frame);
        if (it == actions.end()) return {};
        // The span points into the vector held in actions, so that entry must not be changed while
        // the interpreter is running it.
        return {std::span<const uint8_t>(it->second)};
    }

    // "path: what" lines in the shared log.
    void record(const std::string& what) const {
        std::string path;
        // Climbs until a clip without a parent, whose own name is left out. A clip b inside a
        // inside the root logs as "/a/b: play", and the root itself as "/: play".
        for (const FakeClip* c = this; c && c->parent_.lock(); c = c->parent_.lock().get())
            path = "/" + c->name_ + path;
        if (path.empty()) path = "/";
        log_->lines.push_back(path + ": " + what);
    }

    int frames = 1;
    int current = 1;
    int loaded = -1;
    bool playing = true;
    std::map<std::string, int> labels;
    std::map<int, Value> props;
    std::map<int, std::vector<uint8_t>> actions;

private:
    std::string name_;
    std::shared_ptr<Log> log_;
    std::weak_ptr<FakeClip> parent_;
    std::vector<std::shared_ptr<FakeClip>> children_;
};

class FakeHost : public swf::avm::Host {
public:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::map<int, std::shared_ptr<FakeClip>> levels;
    std::vector<std::string> traces;
    std::vector<std::pair<std::string, std::string>> commands;
    std::vector<std::pair<std::string, std::string>> urls;
    std::vector<std::string> stopped;
    // Order of commands, traces and URLs together, to check that commands arrive at once.
    std::vector<std::string> events;

    std::shared_ptr<Clip> level(int n) override {
        auto it = levels.find(n);
        return it == levels.end() ? nullptr : it->second;
    }
    void trace(const std::string& text) override {
        traces.push_back(text);
        events.push_back("trace " + text);
    }
    void command(const std::string& c, const std::string& a) override {
        commands.emplace_back(c, a);
        // Only the command's name goes into events; its argument is kept in commands.
        events.push_back("command " + c);
    }
    void openUrl(const std::string& url, const std::string& window) override {
        urls.emplace_back(url, window);
        events.push_back("url " + url);
    }
    std::shared_ptr<Clip> cloneSprite(Clip& source, const std::string& name, int depth) override {
        // The casts here and below rely on the clips a test uses being FakeClips. No copy is made:
        // the request is logged and the script's clone does not come into being.
        static_cast<FakeClip&>(source).record("clone as " + name + " at " + std::to_string(depth));
        return nullptr;
    }
    void removeSprite(Clip& clip) override { static_cast<FakeClip&>(clip).record("remove"); }
    void startDrag(Clip& clip, bool lock, std::optional<swf::avm::DragBounds> b) override {
        static_cast<FakeClip&>(clip).record(
            std::string("drag") + (lock ? " locked" : "") +
            (b ? " bounded " + std::to_string(int(b->left)) + "," + std::to_string(int(b->top)) +
                     "," + std::to_string(int(b->right)) + "," + std::to_string(int(b->bottom))
               : ""));
    }
    void endDrag() override { log->lines.push_back("endDrag"); }
    double elapsedMs() override { return now; }
    double now = 1234.5;  // the clock scripts and timers see
    void scriptStopped(const std::string& reason) override { stopped.push_back(reason); }
};

// A clock for the time budget that moves one second each time it is read.
inline swf::avm::Limits::Clock steppingClock() {
    // The count is shared by the copies of the returned function, so they advance one clock. The
    // first reading is 1 second and the next 2, so a time budget runs out after a set number of
    // readings without any waiting.
    auto seconds = std::make_shared<int>(0);
    return [seconds] {
        return std::chrono::steady_clock::time_point(std::chrono::seconds(++*seconds));
    };
}

// An interpreter with a root timeline named "" on _level0.
struct Harness {
    explicit Harness(int version = 6, swf::avm::Limits limits = {}) : vm(host, version, limits) {
        root = std::make_shared<FakeClip>("", host.log);
        root->frames = 10;
        host.levels[0] = root;
    }
    bool run(const builder::ActionAssembler& a) { return vm.runActions(a.build(), root); }
    // The root timeline's variable, as text.
    std::string var(const std::string& name) {
        return vm.toString(vm.getMember(vm.clipObject(root), name));
    }
    Value value(const std::string& name) { return vm.getMember(vm.clipObject(root), name); }
    std::string traceText() const {
        std::string out;
        // The bar is added only once there is text before it, so an empty first trace leaves no
        // mark: "" and "x" give "x".
        for (const auto& t : host.traces) out += (out.empty() ? "" : "|") + t;
        return out;
    }

    // The host must stay declared before vm, which is constructed with a reference to it and
    // destroyed first.
    FakeHost host;
    swf::avm::Interpreter vm;
    std::shared_ptr<FakeClip> root;
};

// The DoAction bodies of each frame of a movie's main timeline (sprite timelines are left out).
inline std::vector<std::vector<std::vector<uint8_t>>> frameScripts(const swf::MovieFile& file,
                                                                   int maxFrames) {
    std::vector<std::vector<std::vector<uint8_t>>> frames(1);
    swf::BitReader r(file.body);
    r.seek(file.tagsOffset);
    // One more entry than maxFrames means that many frames are closed. With maxFrames 2 the walk
    // ends when the second frame's end opens a third entry, which is empty and dropped below.
    while (!r.atEnd() && static_cast<int>(frames.size()) <= maxFrames) {
        const uint16_t header = r.u16();
        // The upper ten bits are the tag code and the lower six its length, with 0x3F meaning that
        // a 32-bit length follows. A header of 0x0301 is code 12 with one byte of body.
        const uint16_t code = header >> 6;
        uint32_t length = header & 0x3F;
        if (length == 0x3F) length = r.u32();
        // A tag that claims more bytes than are left ends the walk, and the frames read so far are
        // still returned.
        if (length > r.remaining()) break;
        const auto body = r.take(length);
        if (code == 0) break;
        if (code == 12) frames.back().emplace_back(body.begin(), body.end());
        // The first two bytes of this tag are the id of a sprite, so the actions start after them.
        if (code == 59 && body.size() >= 2)
            frames.back().emplace_back(body.begin() + 2, body.end());
        if (code == 1) frames.emplace_back();
    }
    // Only the last entry is dropped when empty. Earlier frames without scripts keep their place,
    // so index 0 stays the first frame.
    if (frames.back().empty()) frames.pop_back();
    return frames;
}

}  // namespace avmtest
