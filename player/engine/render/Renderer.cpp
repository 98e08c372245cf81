/*
 * Empty default bodies for the path calls, so a renderer may override either alone.
 */
#include "render/Renderer.h"

namespace swf {

void Renderer::fillPath(const Path&, const Matrix&, const FillStyle&, const ColorTransform&) {}

void Renderer::strokePath(const Path&, const Matrix&, const Stroke&, const ColorTransform&) {}

}  // namespace swf
