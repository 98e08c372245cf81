/*
 * Keeps running totals of tags and outline edges for one movie and throws LimitError when either
 * passes its limit; the segmentCount overloads measure a path or a whole shape in segments.
 */
#include "format/ReadBudget.h"

#include <algorithm>
#include <string>

#include "model/Limits.h"
#include "model/MovieError.h"

namespace swf {

void ReadBudget::addTag() {
    if (++tags_ > limits::kTimelineRecords)
        throw LimitError("the movie passes the limit of " +
                         std::to_string(limits::kTimelineRecords) + " tags");
}

void ReadBudget::addEdges(size_t edges) {
    // Compares with the room left, since a sum could wrap for a huge count; edges_ never exceeds
    // the limit, so the subtraction cannot wrap either.
    if (edges > limits::kMovieEdges - edges_)
        throw LimitError("the movie's outlines pass the limit of " +
                         std::to_string(limits::kMovieEdges) + " edges");
    edges_ += edges;
}

size_t segmentCount(const Path& path) {
    return static_cast<size_t>(std::count_if(path.verbs().begin(), path.verbs().end(), [](auto v) {
        return v == Path::Verb::Line || v == Path::Verb::Quad;
    }));
}

size_t segmentCount(const Shape& shape) {
    size_t n = 0;
    for (const ShapeLayer& layer : shape.layers) {
        // An outline that is both filled and stroked counts once for each path.
        for (const FillPath& f : layer.fills) n += segmentCount(f.path);
        for (const StrokePath& s : layer.strokes) n += segmentCount(s.path);
    }
    return n;
}

}  // namespace swf
