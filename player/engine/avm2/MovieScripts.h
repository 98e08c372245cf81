#pragma once
// Runs the scripts of a movie for the second machine, frame by frame: the ABC blocks a frame
// carries are loaded when the frame is first reached, the class bound to the root by SymbolClass
// is constructed (its constructor is the movie's entry), and the root's frame scripts run when
// their frame is entered. Uncaught script errors are reported and playback goes on.
#include <memory>
#include <string>

#include "avm2/Machine.h"
#include "model/Movie.h"

namespace swf::avm2 {

class MovieScripts {
public:
    explicit MovieScripts(std::shared_ptr<const Movie> movie);

    // Enters `frame` (0-based) of the main timeline.
    void enterFrame(int frame);
    // Runs the timers that are due, each an entry point of its own.
    void runTimers();
    // Frees what the scripts no longer reach (called between frames).
    void collectGarbage();

    Machine& machine() { return machine_; }
    Object* root() const { return root_; }
    bool isPlaying() const;

private:
    void loadFrame(int frame);
    void constructRoot();
    // Runs `run`, reporting a script error that nothing caught.
    template <typename Run>
    void guarded(const char* what, Run run);

    std::shared_ptr<const Movie> movie_;
    Machine machine_;
    int loadedFrames_ = 0;
    std::string rootClassName_;
    Object* root_ = nullptr;
    bool rootFailed_ = false;
};

}  // namespace swf::avm2
