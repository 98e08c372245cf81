/*
 * Turns timeline steps into script runs. Entering a frame loads the blocks of the frames up to it
 * that are not loaded yet, then constructs the root if there is none, then calls the root's script
 * for that frame; each step builds on the one before. Scripts are entered through `guarded`, so a
 * script error in one run ends in a warning and later runs still start.
 */
#include "avm2/MovieScripts.h"

#include <new>
#include <string>

namespace swf::avm2 {

MovieScripts::MovieScripts(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {}

template <typename Run>
void MovieScripts::guarded(const char* what, Run run) {
    try {
        machine_.startScriptClock();
        run();
    } catch (const ScriptException& e) {
        std::string text;
        // Turning the thrown value into text can run script again, which may throw in turn.
        try {
            text = toUtf8(*machine_.toString(e.value));
        } catch (const ScriptException&) {
            text = "an error that cannot be shown";
        }
        machine_.warningSink(std::string("Uncaught error in ") + what + ": " + text);
    } catch (const VerifyError& e) {
        machine_.warningSink(std::string("ABC block rejected in ") + what + ": " + e.what());
    } catch (const std::bad_alloc&) {
        // Past the script's own handlers, which only meet the machine's errors.
        machine_.warningSink(std::string("script stopped in ") + what + ": out of memory");
    }
}

void MovieScripts::loadFrame(int frame) {
    const auto& frames = movie_->root().frames;
    // With loadedFrames_ at 1, entering frame 3 loads 1, 2 and 3; going back loads nothing. The
    // counter moves before the blocks load, so a rejected block is not tried again.
    while (loadedFrames_ <= frame && loadedFrames_ < static_cast<int>(frames.size())) {
        const FrameDef& f = frames[loadedFrames_++];
        for (const auto& block : f.abcBlocks)
            guarded("a DoABC block", [&] { machine_.load(block.bytes, block.lazy()); });
        for (const auto& binding : f.symbolBindings) {
            if (binding.characterId == 0)
                rootClassName_ = binding.className;
            else if (!movie_->character(binding.characterId))
                machine_.warningSink("SymbolClass binds " + binding.className +
                                     " to missing character " +
                                     std::to_string(binding.characterId));
        }
    }
}

void MovieScripts::constructRoot() {
    if (root_ || rootFailed_ || rootClassName_.empty()) return;
    // Set in advance and cleared only on success, so a missing class or an error caught by
    // `guarded` rules out later attempts.
    rootFailed_ = true;
    guarded("the document class", [&] {
        const Value cls = machine_.definitionByName(fromUtf8(rootClassName_));
        if (!cls.isObject()) {
            machine_.warningSink("The document class " + rootClassName_ + " is not defined.");
            return;
        }
        // The root exists before its constructor runs, so frame scripts registered inside it
        // have their clip.
        const Value object = machine_.construct(cls, {});
        root_ = object.asObject();
        rootFailed_ = false;
    });
}

void MovieScripts::enterFrame(int frame) {
    loadFrame(frame);
    constructRoot();
    if (!root_) return;
    if (const Value* script = machine_.frameScripts.find(root_, frame)) {
        // Copied because the script may change its own table entry while it runs.
        const Value function = *script;
        guarded("a frame script", [&] { machine_.call(function, Value::object(root_), {}); });
    }
}

bool MovieScripts::isPlaying() const {
    return !root_ || machine_.frameScripts.isPlaying(root_);
}

void MovieScripts::runTimers() {
    machine_.timers.runDue([&](const Value& function, std::span<const Value> args) {
        // Guarded one by one, so a script error in one timer does not hold back the others that
        // are due.
        guarded("a timer", [&] { machine_.call(function, Value(), args); });
    });
}

void MovieScripts::collectGarbage() {
    machine_.collectGarbage([&](Marker& m) { m.mark(root_); });
}

}  // namespace swf::avm2
