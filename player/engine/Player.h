#pragma once
// The engine's face to the component: one loaded movie, its playback state, and drawing through a
// Renderer. No widget code: the component in player/ owns the timer and the window.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "MovieFile.h"

namespace swf {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Affine transform: x' = a*x + c*y + tx; y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// What the engine draws with. The component implements it over its painting library.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Fills the whole drawing area.
    virtual void clear(Rgba color) = 0;
};

class Player {
public:
    // Reads a whole movie file. Throws MovieError when it is not a readable movie.
    static std::unique_ptr<Player> load(std::span<const uint8_t> fileBytes);

    const MovieFile& file() const { return file_; }
    const RectTwips& stage() const { return file_.stage; }
    Rgba background() const { return background_; }
    // Frames per second to tick at; a stored rate of 0 plays at 12.
    double frameRate() const;

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    void setLoop(bool loop) { loop_ = loop; }
    int currentFrame() const { return currentFrame_; }  // 0-based
    int frameCount() const { return frameCount_; }

    // One frame tick. Returns true when what is shown changed and needs drawing again.
    bool tick();
    // Draws the current frame; `stageToDevice` maps twips to device pixels.
    void render(Renderer& renderer, const Matrix& stageToDevice) const;

    // Commands the movie sends to its host (command, args).
    std::function<void(const std::string&, const std::string&)> onCommand;

private:
    explicit Player(MovieFile file);

    MovieFile file_;
    Rgba background_;
    int frameCount_ = 1;
    int currentFrame_ = 0;
    bool playing_ = false;
    bool loop_ = true;
};

}  // namespace swf
