#pragma once
// What reading one movie has built so far, held to the limits of model/Limits.h: tags of all
// timelines, and the path segments of all outlines (shapes, glyphs, static text, morph shapes).
#include <cstddef>

#include "model/Path.h"
#include "model/Shape.h"

namespace swf {

class ReadBudget {
public:
    // Each counts more in and throws LimitError, naming the limit, once the movie passes it.
    void addTag();
    void addEdges(size_t edges);

private:
    size_t tags_ = 0;
    size_t edges_ = 0;
};

// Line and curve segments of a path, and of all paths of a shape.
size_t segmentCount(const Path& path);
size_t segmentCount(const Shape& shape);

}  // namespace swf
