#pragma once
// What the Player remembers of the pointer between input calls: where it is, whether the left
// button is down, which button it is over or holds, and the clip a script drags. "Button" here is
// a button instance or a clip with button-like handlers: both go through the same states.
#include <memory>
#include <optional>

#include "model/Geometry.h"

namespace swf {

class SpriteInstance;

struct PointerState {
    Point position;  // stage twips
    bool down = false;
    // The button under the pointer in the Over or (for menu buttons) Down state.
    std::weak_ptr<SpriteInstance> hot;
    // The push button the press started on; it follows the pointer until the release.
    std::weak_ptr<SpriteInstance> captured;

    std::weak_ptr<SpriteInstance> dragged;
    bool lockCenter = false;
    Point dragOffset;                  // clip position minus pointer, parent twips
    std::optional<Bounds> dragBounds;  // parent twips
};

}  // namespace swf
