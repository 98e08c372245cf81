/*
 * Answers whether a stage point falls on something by carrying the point back into the local space
 * of each candidate and testing it against fills or a box there. characterContains walks
 * definitions, objectContains walks live display objects, and both recurse into children with the
 * matrices multiplied on the way down. MaskedChildren tests one sprite's mask layers up front, and
 * admit then uses those results to tell which children the point can reach.
 */
#include "stage/HitTest.h"

#include <cmath>
#include <variant>

#include "model/Morph.h"
#include "model/Path.h"
#include "model/Text.h"
#include "stage/ButtonInstance.h"
#include "stage/TextField.h"

namespace swf {
namespace {

constexpr int kMaxHitNesting = 8;

// A matrix that scales an axis to zero has determinant 0 and no inverse. NaN passes the comparison
// with 0, so isfinite has to refuse it.
bool invertible(const Matrix& m) {
    const double det = m.determinant();
    return det != 0 && std::isfinite(det);
}

bool boxContains(const Bounds& b, const Matrix& toStage, Point stagePoint) {
    if (b.empty || !invertible(toStage)) return false;
    // Testing in local space keeps the box exact under rotation and skew, where a box around it on
    // the stage would be too large. Points on the edges count as inside.
    const Point local = toStage.inverted().apply(stagePoint);
    return local.x >= b.xMin && local.x <= b.xMax && local.y >= b.yMin && local.y <= b.yMax;
}

bool shapeContains(const Shape& shape, const Matrix& toStage, Point stagePoint) {
    if (!invertible(toStage)) return false;
    const Point local = toStage.inverted().apply(stagePoint);
    const Bounds& b = shape.bounds;
    // A cheap way out before the fills are walked. Empty bounds rule nothing out, so the fills
    // still decide.
    if (!b.empty && (local.x < b.xMin || local.x > b.xMax || local.y < b.yMin || local.y > b.yMax))
        return false;
    for (const ShapeLayer& layer : shape.layers)
        for (const FillPath& f : layer.fills)
            if (pathContains(f.path, local)) return true;
    return false;
}

// Text, edit text and morph shapes take the pointer on their whole box.
bool otherContains(const Character& c, const Matrix& toStage, Point stagePoint) {
    if (c.text) return boxContains(c.text->bounds, toStage, stagePoint);
    if (c.editText) return boxContains(c.editText->bounds, toStage, stagePoint);
    // The box is that of the morph's start, however far the morph has run.
    if (c.morph) return boxContains(c.morph->startBounds, toStage, stagePoint);
    return false;
}

}  // namespace

bool characterContains(const Movie& movie, int frame, uint16_t id, const Matrix& toStage,
                       Point stagePoint, int nesting) {
    const Character* c = movie.character(id, frame);
    // The limit also ends the recursion when a sprite or button contains itself. Nesting starts at
    // 0, so levels 0 to 8 are searched.
    if (!c || nesting > kMaxHitNesting) return false;
    if (c->kind == Character::Kind::Shape && c->shape)
        return shapeContains(*c->shape, toStage, stagePoint);
    if (c->kind == Character::Kind::Sprite && c->sprite) {
        // A sprite in a button's hit state counts with what its first frame places.
        for (const DisplayTag& tag : c->sprite->frames.front().displayTags) {
            const auto* place = std::get_if<PlaceObject>(&tag);
            // A placement without a character id names nothing to test.
            if (!place || !place->characterId) continue;
            // The child's matrix applies first and the parent's after it, which takes the child's
            // space to the stage. A missing matrix counts as identity.
            const Matrix m = toStage * place->matrix.value_or(Matrix{});
            if (characterContains(movie, frame, *place->characterId, m, stagePoint, nesting + 1))
                return true;
        }
        return false;
    }
    if (c->kind == Character::Kind::Button && c->button) {
        for (const ButtonRecord& rec : c->button->records)
            if ((rec.states & ButtonRecord::Hit) &&
                characterContains(movie, frame, rec.characterId, toStage * rec.matrix, stagePoint,
                                  nesting + 1))
                return true;
        return false;
    }
    return otherContains(*c, toStage, stagePoint);
}

// The visibility of `object` itself is not looked at, only that of the children below it.
bool objectContains(const DisplayObject& object, const Matrix& toStage, Point stagePoint,
                    int nesting) {
    if (nesting > TimelineContext::kMaxNesting) return false;
    if (const auto* button = dynamic_cast<const ButtonInstance*>(&object))
        return button->hitTest(stagePoint, toStage);
    if (object.kind() == DisplayObject::Kind::Sprite) {
        const auto& sprite = static_cast<const SpriteInstance&>(object);
        if (const Drawing* drawing = sprite.drawing();
            drawing && shapeContains(drawing->shape(), toStage, stagePoint))
            return true;
        // Children with a clip depth are masks, which shape what others show and do not take the
        // pointer themselves.
        for (const auto& [depth, child] : sprite.children())
            if (child->visible() && child->clipDepth() == 0 &&
                objectContains(*child, toStage * child->matrix(), stagePoint, nesting + 1))
                return true;
        return false;
    }
    // A field holds its box as it stands now, whether the file or a script made it.
    if (const auto* field = dynamic_cast<const TextField*>(&object))
        return boxContains(field->localBounds(), toStage, stagePoint);
    const Character* c = object.character();
    if (!c) return false;
    if (object.kind() == DisplayObject::Kind::Shape && c->shape)
        return shapeContains(*c->shape, toStage, stagePoint);
    return otherContains(*c, toStage, stagePoint);
}

// The mask layers are tested here once, so the result describes the sprite at this moment and for
// this point; build a new one when either changes.
MaskedChildren::MaskedChildren(const SpriteInstance& sprite, const Matrix& spriteToStage,
                               Point stagePoint)
    : point_(stagePoint) {
    for (const auto& [depth, child] : sprite.children())
        if (child->clipDepth() > 0)
            layers_.push_back({depth, child->clipDepth(),
                               objectContains(*child, spriteToStage * child->matrix(), point_)});
}

bool MaskedChildren::admit(int depth, const DisplayObject& child) const {
    // A mask at depth 5 with clip depth 8 covers depths 6, 7 and 8, not its own. Where several
    // masks cover a child, one that misses the point is enough to refuse it.
    for (const Layer& layer : layers_)
        if (depth > layer.depth && depth <= layer.clipDepth && !layer.holdsPoint) return false;
    const auto mask = child.scriptMask();
    // A script's mask need not be a child of this sprite, so it is tested through its own stage
    // matrix.
    return !mask || objectContains(*mask, mask->stageMatrix(), point_);
}

}  // namespace swf
