/*
 * Assembles the demo as a single frame: the scene and buttons are placed first, then the start
 * script is added, and the caller's hook runs last before the frame is closed.
 */
#include "DemoMovie.h"

#include "ActionAssembler.h"
#include "Buttons.h"
#include "DemoLayout.h"
#include "Scene.h"

namespace demo {

builder::MovieBuilder makeDemoMovie(
    const std::function<void(builder::MovieBuilder&)>& addToFirstFrame) {
    builder::MovieBuilder movie(
        {.version = 6, .width = kStageWidth, .height = kStageHeight, .frameRate = kFrameRate});
    movie.setBackground({0x0c, 0x16, 0x2a});
    addScene(movie);
    addButtonRow(movie);
    // One frame that stays: the scene moves inside its sprites.
    builder::ActionAssembler start;
    // Gives the status line a text to show until a button sets the same variable.
    start.push(kStatusVariable).push("(none yet)").op(builder::op::SetVariable);
    start.op(builder::op::Stop);
    builder::addDoAction(movie, start);
    if (addToFirstFrame) addToFirstFrame(movie);
    movie.showFrame();
    return movie;
}

}  // namespace demo
