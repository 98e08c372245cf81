#pragma once
// One entry of a display list: an instance of a character placed at a depth, with its own
// matrix, colour transform and the properties scripts read and write.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "model/Geometry.h"
#include "model/Movie.h"
#include "model/Timeline.h"

namespace swf {

class DirtyArea;
class SpriteInstance;
struct TimelineContext;

// Timeline content sits below this file depth; scripts place their clips at or above it.
inline constexpr int kScriptDepthBase = 16384;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind : uint8_t { Shape, Sprite, Other };

    DisplayObject(Kind kind, const Character* character, TimelineContext& context);
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    // The character this is an instance of; null for the main timeline.
    const Character* character() const { return character_; }
    uint16_t characterId() const { return character_ ? character_->id : 0; }
    int depth() const { return depth_; }
    // The timeline whose display list holds this object; null for the main timeline and once
    // the object is removed.
    SpriteInstance* parent() const { return parent_; }
    bool removed() const { return removed_; }
    // What every timeline of this player shares: the movie, the script queue.
    TimelineContext& context() const { return context_; }
    // Placed by a timeline's tags (as opposed to created by a script).
    bool placedByTimeline() const { return depth_ < kScriptDepthBase; }

    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& cx);
    uint16_t ratio() const { return ratio_; }
    void setRatio(uint16_t ratio);
    // Non-zero: this object is a mask for the depths above it up to this depth.
    uint16_t clipDepth() const { return clipDepth_; }
    void setClipDepth(uint16_t depth);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    const std::string& name() const { return name_; }
    void setName(std::string name);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // The handlers its placement gave it (sprites only); they point into the movie.
    std::span<const ClipAction> clipActions() const { return clipActions_; }
    void setClipActions(std::span<const ClipAction> actions);
    // The union of the events of clipActions().
    uint32_t clipEvents() const { return clipEvents_; }
    // This object's coordinates to the stage's (twips): its matrix after its parents'.
    Matrix stageMatrix() const;

    // The object a script made this one's mask (setMask): this shows only where the mask draws.
    // The mask is drawn for that only, not in its own place. Null when there is none.
    std::shared_ptr<DisplayObject> scriptMask() const;
    void setScriptMask(const std::shared_ptr<DisplayObject>& mask);
    // This object serves a script as another one's mask.
    bool isScriptMask() const;

    // Script properties, in the units scripts use: pixels, percent and degrees.
    double x() const { return matrix_.tx / 20.0; }
    void setX(double pixels);
    double y() const { return matrix_.ty / 20.0; }
    void setY(double pixels);
    double xScale() const;
    void setXScale(double percent);
    double yScale() const;
    void setYScale(double percent);
    double rotation() const;
    void setRotation(double degrees);
    double alpha() const { return colorTransform_.aMul * 100.0; }
    void setAlpha(double percent);
    double width() const { return boundsInParent().width() / 20.0; }
    void setWidth(double pixels);
    double height() const { return boundsInParent().height() / 20.0; }
    void setHeight(double pixels);
    // Slash path from the main timeline: "/", "/clip", "/clip/inner".
    std::string targetPath() const;
    // Dotted path: "_level0", "_level0.clip.inner".
    std::string dottedPath() const;

    // Bounds in the object's own coordinates (twips), strokes included.
    virtual Bounds localBounds() const;
    Bounds boundsInParent() const { return matrix_.apply(localBounds()); }

    // What this object draws, in its own coordinates (twips), whether shown or not: a shape's,
    // a text's or a morph's declared bounds, a timeline's children's. Anything that draws more
    // (script drawing) must answer for it here.
    virtual Bounds drawnBounds() const;
    // drawnBounds() on the stage (twips); none when the object is not on the stage.
    std::optional<Bounds> stageDrawnBounds() const;

    // Call before changing how this object draws, from outside the setters (which call it):
    // the area it covers now and, once the change is collected, the area it covers then are
    // drawn again. Cheap when the object or a timeline holding it already changed this round.
    void invalidate();

protected:
    // Something visible changed; the setters call invalidate() first.
    void markChanged();
    TimelineContext& context_;

private:
    friend class SpriteInstance;
    friend class DirtyArea;
    void setScaleAndRotation(double xScale, double yScale, double rotationRadians);

    Kind kind_;
    const Character* character_;
    SpriteInstance* parent_ = nullptr;
    int depth_ = 0;
    bool removed_ = false;
    Matrix matrix_;
    ColorTransform colorTransform_;
    uint16_t ratio_ = 0;
    uint16_t clipDepth_ = 0;
    BlendMode blendMode_ = BlendMode::Normal;
    std::string name_;
    bool visible_ = true;
    // Tracked by the player's dirty area since the last time it was collected.
    bool dirtyPending_ = false;
    std::span<const ClipAction> clipActions_;
    uint32_t clipEvents_ = 0;
    std::weak_ptr<DisplayObject> scriptMask_;
    std::weak_ptr<DisplayObject> masking_;  // whom this one masks
};

}  // namespace swf
