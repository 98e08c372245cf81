/*
 * Draws a shape layer by layer, fills before strokes within each, so a later layer covers the
 * strokes of an earlier one. Bitmap fills named by id are bound just before each renderer call.
 */
#include "render/ShapeDrawing.h"

#include "render/DisplayListRenderer.h"

namespace swf {

const FillStyle& boundFill(const FillStyle& fill, const TimelineContext& context,
                           FillStyle& scratch) {
    // A script's bitmap fill carries its bitmap; a file's names it by id.
    if (fill.kind != FillStyle::Kind::Bitmap || fill.bitmap) return fill;
    // Binds a copy so the shape's own style keeps only the id and is looked up afresh on the next
    // draw.
    scratch = fill;
    const Character* c = context.character(fill.bitmapId);
    scratch.bitmap = c ? c->bitmap : nullptr;
    return scratch;
}

void drawShape(const Shape& shape, Renderer& renderer, const Matrix& toDevice,
               const ColorTransform& cx, bool maskMode, const Matrix& stageToDevice,
               const TimelineContext& context) {
    // One scratch serves all fills and strokes; each binding is overwritten by the next, so it
    // holds only for the renderer call it is passed to.
    FillStyle bound;
    for (const ShapeLayer& layer : shape.layers) {
        for (const FillPath& f : layer.fills)
            renderer.fillPath(f.path, toDevice, boundFill(f.style, context, bound), cx);
        if (maskMode || toDevice.determinant() == 0) continue;
        for (const StrokePath& st : layer.strokes) {
            Stroke stroke = strokeFor(st.style, toDevice, stageToDevice);
            if (stroke.fill) stroke.fill = &boundFill(*stroke.fill, context, bound);
            renderer.strokePath(st.path, toDevice, stroke, cx);
        }
    }
}

}  // namespace swf
