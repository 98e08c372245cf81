#pragma once
// Which stage points fall on what is placed: a character as its definition draws it (button hit
// areas), or a live display object as it stands now (clips that take the pointer).
#include <cstdint>
#include <vector>

#include "model/Geometry.h"
#include "model/Movie.h"
#include "stage/DisplayObject.h"
#include "stage/SpriteInstance.h"

namespace swf {

// Whether `stagePoint` (twips) falls in a fill of character `id` drawn through `toStage`, with
// ids bound as the main timeline's frame `frame` has them. Sprites count with what their first
// frame places; text and morphs with their boxes.
bool characterContains(const Movie& movie, int frame, uint16_t id, const Matrix& toStage,
                       Point stagePoint, int nesting = 0);

// Whether `stagePoint` falls on `object` as it stands: its visible children for a sprite (masks
// left out), the hit area for a button, the fills for a shape.
bool objectContains(const DisplayObject& object, const Matrix& toStage, Point stagePoint,
                    int nesting = 0);

// Where the masks of one sprite's children let the pointer through: a child under a mask layer
// (a clip depth) or given a mask by a script (setMask) takes the pointer only where its masks
// draw, as it shows only there.
class MaskedChildren {
public:
    MaskedChildren(const SpriteInstance& sprite, const Matrix& spriteToStage, Point stagePoint);
    // Whether the point reaches `child`, placed at `depth` of the sprite.
    bool admit(int depth, const DisplayObject& child) const;

private:
    struct Layer {
        int depth, clipDepth;
        bool holdsPoint;
    };
    std::vector<Layer> layers_;
    Point point_;
};

}  // namespace swf
