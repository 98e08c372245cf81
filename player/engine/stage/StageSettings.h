#pragma once
// What the movie's scripts ask of the window showing them (through the Stage and Mouse objects)
// and what that window tells the scripts back: kept by the Player, followed by the component.
#include <optional>
#include <string>

namespace swf {

struct StageSettings {
    // The scale mode a script chose (0 show all, 1 no border, 2 exact fit, 3 no scale); none
    // leaves the component's own.
    std::optional<int> scaleMode;
    // Where the stage sits in a larger view: any of 'T', 'B', 'L', 'R'; empty centres it.
    std::string align;
    // Whether the component's right-click menu shows its built-in items.
    bool showMenu = true;
    bool pointerHidden = false;
    // "LOW" draws without antialiasing; "MEDIUM", "HIGH" and "BEST" with it.
    std::string quality = "HIGH";
    // The component's view in pixels; 0 before it said.
    int viewWidth = 0, viewHeight = 0;
    // Screen size in pixels, for System.capabilities; 0 when unknown.
    int screenWidth = 0, screenHeight = 0;
};

}  // namespace swf
