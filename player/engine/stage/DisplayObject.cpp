/*
 * Holds the placement and script properties of one displayed object and reports each visible
 * change to the shared dirty area. A setter returns early if nothing differs, otherwise calls
 * invalidate() while the old value still stands, then assigns and marks the context changed.
 * Positions on the stage come from climbing the parent chain, and an object counts as on the stage
 * only if that climb ends at the context's root. Script scale and rotation are not stored but read
 * from the matrix and written back into it.
 */
#include "stage/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "model/Morph.h"
#include "model/Text.h"
#include "stage/DirtyArea.h"
#include "stage/SpriteInstance.h"

namespace swf {

DisplayObject::DisplayObject(Kind kind, const Character* character, TimelineContext& context)
    : context_(context), kind_(kind), character_(character) {}

void DisplayObject::markChanged() {
    context_.changed = true;
}

// Adds the before-area from the current matrix and bounds, so it must run before the change. The
// after-area is worked out when the tracked object is collected.
void DisplayObject::invalidate() {
    context_.changed = true;
    DirtyArea& dirty = context_.dirty;
    if (dirty.all() || dirtyPending_) return;
    // A timeline holding this one that already changed covers it, before and after.
    Matrix toStage = matrix_;
    const DisplayObject* top = this;
    for (const SpriteInstance* p = parent_; p; p = p->parent_) {
        if (p->dirtyPending_) return;
        // The parent's matrix goes on the left, so the child's applies first.
        toStage = p->matrix_ * toStage;
        top = p;
    }
    auto self = weak_from_this();
    // Not owned yet (still being made): placing it tracks it.
    if (self.expired()) return;
    // An object off the stage has no before-area, but it is still tracked since it may be on the
    // stage by the time of collection.
    if (top == context_.root) dirty.add(toStage.apply(drawnBounds()));
    // Set before track(), which may overflow into addAll() and clear the flag again. The other way
    // round, the object would stay pending without being in the list.
    dirtyPending_ = true;
    dirty.track(std::move(self));
}

std::optional<Bounds> DisplayObject::stageDrawnBounds() const {
    Matrix toStage = matrix_;
    const DisplayObject* top = this;
    for (const SpriteInstance* p = parent_; p; p = p->parent_) {
        toStage = p->matrix_ * toStage;
        top = p;
    }
    // A removed object has no parent, so the climb ends at the object itself and gives no area.
    if (top != context_.root) return std::nullopt;
    return toStage.apply(drawnBounds());
}

Bounds DisplayObject::drawnBounds() const {
    if (!character_) return {};
    const Character& c = *character_;
    if (kind_ == Kind::Shape && c.shape) return c.shape->bounds;
    if (c.morph) {
        // Every ratio lies between the two ends.
        Bounds b = c.morph->startBounds;
        b.add(c.morph->endBounds);
        return b;
    }
    if (c.text) {
        // The declared bounds, with the text's own matrix applied too: files differ on which
        // space they give them in.
        Bounds b = c.text->bounds;
        b.add(c.text->matrix.apply(c.text->bounds));
        return b;
    }
    if (c.editText) return c.editText->bounds;
    return {};
}

void DisplayObject::setMatrix(const Matrix& m) {
    if (m == matrix_) return;
    // Must come before the assignment: afterwards the old position would be lost and never
    // redrawn.
    invalidate();
    matrix_ = m;
    markChanged();
}

void DisplayObject::setColorTransform(const ColorTransform& cx) {
    if (cx == colorTransform_) return;
    invalidate();
    colorTransform_ = cx;
    markChanged();
}

void DisplayObject::setRatio(uint16_t ratio) {
    if (ratio == ratio_) return;
    invalidate();
    ratio_ = ratio;
    markChanged();
}

void DisplayObject::setClipDepth(uint16_t depth) {
    if (depth == clipDepth_) return;
    // What the mask cuts changes on every depth it reaches: no area says that in short.
    if (stageDrawnBounds()) context_.dirty.addAll();
    markChanged();
    clipDepth_ = depth;
    markChanged();
}

void DisplayObject::setBlendMode(BlendMode mode) {
    if (mode == blendMode_) return;
    invalidate();
    blendMode_ = mode;
    markChanged();
}

void DisplayObject::setName(std::string name) {
    name_ = std::move(name);
}

void DisplayObject::setVisible(bool visible) {
    if (visible == visible_) return;
    invalidate();
    visible_ = visible;
    markChanged();
}

void DisplayObject::setClipActions(std::span<const ClipAction> actions) {
    clipActions_ = actions;
    clipEvents_ = 0;
    // The union lets a caller test for an event without walking the handlers.
    for (const ClipAction& a : actions) clipEvents_ |= a.events;
}

Matrix DisplayObject::stageMatrix() const {
    Matrix m = matrix_;
    for (const SpriteInstance* p = parent_; p; p = p->parent()) m = p->matrix() * m;
    return m;
}

// A mask that was destroyed or removed from its display list counts as none.
std::shared_ptr<DisplayObject> DisplayObject::scriptMask() const {
    auto mask = scriptMask_.lock();
    return mask && !mask->removed() ? mask : nullptr;
}

void DisplayObject::setScriptMask(const std::shared_ptr<DisplayObject>& mask) {
    // The old mask's back link is cleared only if it still points here, as the mask may since have
    // gone to another object.
    if (auto old = scriptMask_.lock(); old && old->masking_.lock().get() == this)
        old->masking_.reset();
    scriptMask_ = mask;
    if (mask) {
        // A mask serves one object at a time: the one it served before shows whole again.
        if (auto before = mask->masking_.lock(); before && before.get() != this)
            before->scriptMask_.reset();
        // Both links are weak, so a mask and its target never keep each other alive.
        mask->masking_ = weak_from_this();
    }
    // The mask stops showing and cuts this object: no area says that in short.
    context_.dirty.addAll();
    markChanged();
}

bool DisplayObject::isScriptMask() const {
    auto target = masking_.lock();
    // Both directions must agree: a back link alone does not make this object a mask.
    return target && !target->removed() && target->scriptMask_.lock().get() == this;
}

void DisplayObject::setX(double pixels) {
    Matrix m = matrix_;
    // 20 twips make a pixel, and positions are kept to whole twips: 10.52 becomes 210 and reads
    // back as 10.5.
    m.tx = std::round(pixels * 20.0);
    setMatrix(m);
}

void DisplayObject::setY(double pixels) {
    Matrix m = matrix_;
    m.ty = std::round(pixels * 20.0);
    setMatrix(m);
}

double DisplayObject::xScale() const {
    // The length of the transformed x axis, so never negative.
    return std::hypot(matrix_.a, matrix_.b) * 100.0;
}

double DisplayObject::yScale() const {
    const double s = std::hypot(matrix_.c, matrix_.d) * 100.0;
    // Mirroring is reported on the y scale. With a = -1 and d = 1 the scales read 100 and -100 and
    // the rotation 180, from which setScaleAndRotation rebuilds the same matrix.
    return matrix_.determinant() < 0 ? -s : s;
}

double DisplayObject::rotation() const {
    return std::atan2(matrix_.b, matrix_.a) * 180.0 / std::numbers::pi;
}

// Takes factors, not percent, and rebuilds the four linear entries; tx and ty stay as they are.
void DisplayObject::setScaleAndRotation(double xScale, double yScale, double radians) {
    Matrix m = matrix_;
    const double c = std::cos(radians), s = std::sin(radians);
    m.a = xScale * c;
    m.b = xScale * s;
    m.c = -yScale * s;
    m.d = yScale * c;
    setMatrix(m);
}

void DisplayObject::setXScale(double percent) {
    // The y scale and rotation are read from the matrix and passed back, so that only the x scale
    // is meant to change.
    setScaleAndRotation(percent / 100.0, yScale() / 100.0, rotation() * std::numbers::pi / 180.0);
}

void DisplayObject::setYScale(double percent) {
    setScaleAndRotation(xScale() / 100.0, percent / 100.0, rotation() * std::numbers::pi / 180.0);
}

void DisplayObject::setRotation(double degrees) {
    setScaleAndRotation(xScale() / 100.0, yScale() / 100.0, degrees * std::numbers::pi / 180.0);
}

void DisplayObject::setAlpha(double percent) {
    ColorTransform cx = colorTransform_;
    // Changes only the alpha multiplier; the other colour terms are kept.
    cx.aMul = percent / 100.0;
    setColorTransform(cx);
}

void DisplayObject::setWidth(double pixels) {
    const double current = width();
    // Without a width there is no ratio to scale by, and the division would be by zero. Otherwise
    // 50 pixels at 100 percent set to 75 gives 150 percent.
    if (current <= 0) return;
    setXScale(xScale() * pixels / current);
}

void DisplayObject::setHeight(double pixels) {
    const double current = height();
    if (current <= 0) return;
    setYScale(yScale() * pixels / current);
}

std::string DisplayObject::targetPath() const {
    if (!parent_) return "/";
    const std::string up = parent_->targetPath();
    // The root's "/" is dropped before joining, so its child is "/clip" and not "//clip".
    return (up == "/" ? "" : up) + "/" + name_;
}

std::string DisplayObject::dottedPath() const {
    if (!parent_) return "_level0";
    return parent_->dottedPath() + "." + name_;
}

Bounds DisplayObject::localBounds() const {
    // Only shapes have bounds here; other kinds give empty ones unless a subclass overrides this.
    if (kind_ == Kind::Shape && character_ && character_->shape) return character_->shape->bounds;
    return {};
}

}  // namespace swf
