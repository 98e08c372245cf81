/*
 * Walks a sprite tree depth-first and turns it into renderer calls, multiplying matrices and
 * colour transforms on the way down. The private Walk class holds what the recursion shares: the
 * renderer, the stage matrix, an optional area for skipping objects, and a flag that is set while
 * a mask's shape is being drawn. Its children() handles order and masks, its object() handles
 * skipping, blending and the choice of drawing routine, and the two call each other for nested
 * sprites. The frame functions clear first, then walk the root, and put the focus frame on top.
 */
#include "render/DisplayListRenderer.h"

#include "render/CharacterRenderer.h"
#include "render/ShapeDrawing.h"

#include <cmath>
#include <vector>

namespace swf {
namespace {

// One scale for both axes, from the change in area: stretching x by 2 and y by 8 gives sqrt(16) =
// 4. The absolute value keeps mirrored matrices positive.
double scaleOf(const Matrix& m) {
    return std::sqrt(std::abs(m.determinant()));
}

// With neither a positive factor nor a positive offset, no source alpha can come out above zero.
bool fullyTransparent(const ColorTransform& cx) {
    return cx.aMul <= 0 && cx.aAdd <= 0;
}

class Walk {
public:
    Walk(Renderer& renderer, const Matrix& stageToDevice, const RedrawArea* area)
        : renderer_(renderer), stageToDevice_(stageToDevice), area_(area) {}

    void children(const SpriteInstance& sprite, const Matrix& m, const ColorTransform& cx) {
        if (const Drawing* drawing = sprite.drawing(); drawing && !drawing->empty())
            drawShape(drawing->shape(), renderer_, m, cx, maskMode_, stageToDevice_,
                      sprite.context());
        std::vector<int> openMasks;  // clip depths of the masks in force, innermost last
        for (const auto& [depth, child] : sprite.children()) {
            // Relies on children arriving in ascending depth. A mask at depth 3 with clip depth 7
            // stays in force for depths 4 to 7 and is popped before depth 8 is drawn.
            while (!openMasks.empty() && depth > openMasks.back()) {
                renderer_.popMask();
                openMasks.pop_back();
            }
            // Tested before any mask is opened, so a hidden mask clips nothing. A script mask is
            // not drawn at its own place in the list; it is drawn where the object it masks is
            // reached.
            if (!child->visible() || child->isScriptMask()) continue;
            const Matrix childMatrix = m * child->matrix();
            if (child->clipDepth() > 0) {
                // A mask inside a mask's own content only adds to its shape.
                if (maskMode_) continue;
                renderer_.beginMask();
                maskMode_ = true;
                object(*child, childMatrix, cx);
                maskMode_ = false;
                renderer_.endMask();
                openMasks.push_back(child->clipDepth());
                continue;
            }
            // This mask covers a single child, so it is popped right after that child and never
            // enters openMasks.
            if (auto mask = child->scriptMask(); mask && !maskMode_) {
                renderer_.beginMask();
                maskMode_ = true;
                // The mask may sit elsewhere in the tree, so it is placed by its own stage matrix
                // and not under this parent's.
                object(*mask, stageToDevice_ * mask->stageMatrix(), cx);
                maskMode_ = false;
                renderer_.endMask();
                object(*child, childMatrix, cx * child->colorTransform());
                renderer_.popMask();
                continue;
            }
            object(*child, childMatrix, cx * child->colorTransform());
        }
        // Masks whose clip depth reaches past the last child are still open here; each beginMask
        // needs its popMask before the parent goes on drawing.
        for (size_t i = 0; i < openMasks.size(); ++i) renderer_.popMask();
    }

    void object(const DisplayObject& o, const Matrix& m, const ColorTransform& cx) {
        // Mask content skips this test and the layer below: a fully transparent mask still cuts by
        // its shape.
        if (!maskMode_ && fullyTransparent(cx)) return;
        const bool layered = !maskMode_ && o.blendMode() != BlendMode::Normal;
        // Must return before beginLayer, or the layer would stay open.
        if (outsideArea(o, m, layered)) return;
        if (layered) renderer_.beginLayer(o.blendMode());
        switch (o.kind()) {
            case DisplayObject::Kind::Shape:
                drawShape(*o.character()->shape, renderer_, m, cx, maskMode_, stageToDevice_,
                          o.context());
                break;
            case DisplayObject::Kind::Sprite:
                children(static_cast<const SpriteInstance&>(o), m, cx);
                break;
            case DisplayObject::Kind::Other:
                drawCharacter(o, renderer_, m, cx, maskMode_, stageToDevice_);
                break;
        }
        if (layered) renderer_.endLayer();
    }

private:
    // Outside the area being drawn again. A timeline's bounds take a walk of their own, so only
    // a blended one (drawn as a group) is tested whole; its children are tested one by one.
    bool outsideArea(const DisplayObject& o, const Matrix& m, bool layered) const {
        // A mask is never skipped for lying outside the area, since its absence would change what
        // the masked content shows.
        if (!area_ || maskMode_) return false;
        if (o.kind() == DisplayObject::Kind::Sprite && !layered) return false;
        return !area_->touches(m.apply(o.drawnBounds()));
    }

    Renderer& renderer_;
    Matrix stageToDevice_;
    const RedrawArea* area_;
    bool maskMode_ = false;
};

}  // namespace

Stroke strokeFor(const LineStyle& style, const Matrix& toDevice, const Matrix& stageToDevice) {
    Stroke s;
    s.color = style.color;
    s.startCap = style.startCap;
    s.endCap = style.endCap;
    s.join = style.join;
    s.miterLimit = style.miterLimit;
    // Borrowed from the style, which must outlive the returned stroke.
    s.fill = style.fill.get();
    const double scale = scaleOf(toDevice);
    s.width = style.width;
    // A collapsed matrix would make the divisions below divide by zero, so the style's width is
    // returned as it is.
    if (scale <= 0) return s;
    // No-scale strokes keep the width the stage gives them, whatever the clips around them do.
    if (style.noHScale || style.noVScale) s.width = style.width * scaleOf(stageToDevice) / scale;
    // Hairline minimum: width 20 at scale 0.02 would be 0.4 pixels, so it becomes 50, exactly one
    // pixel.
    if (s.width * scale < 1.0) s.width = 1.0 / scale;
    return s;
}

void renderDisplayList(const SpriteInstance& root, Renderer& renderer, const Matrix& stageToDevice,
                       const RedrawArea* area) {
    // The root's own matrix and colour transform are applied here because children() applies only
    // those of the children.
    Walk(renderer, stageToDevice, area)
        .children(root, stageToDevice * root.matrix(), root.colorTransform());
}

void renderObject(const DisplayObject& object, Renderer& renderer, const Matrix& toDevice,
                  const ColorTransform& cx) {
    // The object's own matrix is not applied; the caller includes it in `toDevice` if wanted. The
    // same matrix stands in for the stage's, so no-scale strokes follow it, and without an area
    // nothing is skipped for its position.
    Walk(renderer, toDevice, nullptr).object(object, toDevice, cx);
}

void renderFrame(const Player& player, Renderer& renderer, const Matrix& stageToDevice) {
    renderer.clear(player.background());
    renderDisplayList(player.root(), renderer, stageToDevice);
    drawFocusRect(player, renderer, stageToDevice);
}

void drawFocusRect(const Player& player, Renderer& renderer, const Matrix& stageToDevice) {
    if (!player.showsFocusRect()) return;
    const auto focus = player.focus();
    const Bounds b = focus->stageMatrix().apply(focus->localBounds());
    if (b.empty) return;
    const Path frame = Path::rectangle(b.xMin, b.yMin, b.xMax, b.yMax);
    Stroke s;
    s.color = {255, 255, 0, 255};
    s.join = JoinStyle::Miter;
    const double scale = scaleOf(stageToDevice);
    // Two device pixels at any scale: 40 twips at a scale of 0.05.
    s.width = scale > 0 ? 2.0 / scale : 40;
    renderer.strokePath(frame, stageToDevice, s, ColorTransform{});
}

void renderFrame(const Player& player, Renderer& renderer, const Matrix& stageToDevice,
                 const RedrawArea& area) {
    // Each rectangle gets a full pass with an area of its own, so objects touching only the other
    // rectangles are skipped, while one that spans two is drawn once in each.
    for (const PixelRect& rect : area.rects()) {
        const RedrawArea piece({rect});
        renderer.clipTo(rect);
        renderer.clear(player.background());
        renderDisplayList(player.root(), renderer, stageToDevice, &piece);
        drawFocusRect(player, renderer, stageToDevice);
    }
}

}  // namespace swf
