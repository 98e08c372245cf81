#pragma once
// Draws a timeline's display list through a Renderer: back to front, each child under its
// parent's matrix and colour transform, masks bracketing the depths they clip.
#include "render/Renderer.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"

namespace swf {

// Draws the player's current frame over its background colour; `stageToDevice` maps the movie's
// twips to device pixels.
void renderFrame(const Player& player, Renderer& renderer, const Matrix& stageToDevice);

// The yellow frame around a button or clip that took the focus by the keyboard, when the movie
// shows it (_focusrect).
void drawFocusRect(const Player& player, Renderer& renderer, const Matrix& stageToDevice);

// `stageToDevice` maps the movie's twips to device pixels.
void renderDisplayList(const SpriteInstance& root, Renderer& renderer, const Matrix& stageToDevice);

// The stroke to hand the renderer for `style` drawn under `toDevice`.
Stroke strokeFor(const LineStyle& style, const Matrix& toDevice, const Matrix& stageToDevice);

}  // namespace swf
