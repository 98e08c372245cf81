#pragma once
// The right-click menu as a movie's scripts shape it (ContextMenu): items of its own, shown
// above the component's built-in ones, and which built-in ones stay.
#include <string>
#include <vector>

namespace swf {

struct MovieMenuItem {
    std::string caption;
    bool separatorBefore = false;
    bool enabled = true;
};

struct MovieMenu {
    std::vector<MovieMenuItem> items;
    bool play = true;
    bool loop = true;
};

}  // namespace swf
