#pragma once
// Draws a timeline's display list through a Renderer: back to front, each child under its
// parent's matrix and colour transform, masks bracketing the depths they clip.
#include "render/RedrawArea.h"
#include "render/Renderer.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"

namespace swf {

// Draws the player's current frame over its background colour; `stageToDevice` maps the movie's
// twips to device pixels.
void renderFrame(const Player& player, Renderer& renderer, const Matrix& stageToDevice);
// The same within `area` only: the renderer is clipped to it, and shapes and texts that do not
// touch it are not drawn. Masks are drawn whole (what they cut reaches beyond them).
void renderFrame(const Player& player, Renderer& renderer, const Matrix& stageToDevice,
                 const RedrawArea& area);

// The yellow frame around a button or clip that took the focus by the keyboard, when the movie
// shows it (_focusrect).
void drawFocusRect(const Player& player, Renderer& renderer, const Matrix& stageToDevice);

// `stageToDevice` maps the movie's twips to device pixels. With an area, what does not touch it
// is skipped (the caller clips the renderer).
void renderDisplayList(const SpriteInstance& root, Renderer& renderer, const Matrix& stageToDevice,
                       const RedrawArea* area = nullptr);

// One object as it draws in its own coordinates, taken to the device by `toDevice`.
void renderObject(const DisplayObject& object, Renderer& renderer, const Matrix& toDevice,
                  const ColorTransform& cx);

// The stroke to hand the renderer for `style` drawn under `toDevice`.
Stroke strokeFor(const LineStyle& style, const Matrix& toDevice, const Matrix& stageToDevice);

}  // namespace swf
