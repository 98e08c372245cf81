#pragma once
// What a script draws into a clip with the drawing methods: fills and lines in the order they
// were drawn, kept as a shape the renderer draws beneath the clip's children and hit tests look
// at like any shape of the file. Coordinates are twips in the clip's own space.
#include <memory>
#include <optional>
#include <vector>

#include "model/Shape.h"

namespace swf {

class Drawing {
public:
    // Strokes from here on use `style`; nullopt draws none.
    void lineStyle(std::optional<LineStyle> style);
    const std::optional<LineStyle>& currentLineStyle() const { return line_; }
    // Starts a fill at the pen (ending the one before); what follows until endFill outlines it.
    void beginFill(const FillStyle& fill);
    // Closes the fill back to where it started, the closing edge stroked too.
    void endFill();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control, Point p);
    // Forgets everything drawn, and the styles; the pen goes back to the origin.
    void clear();

    bool empty() const { return layers_.empty(); }
    // The drawing as a shape (an open fill closed); made again after each change, so its paths
    // are new ones that renderers have not cached.
    const Shape& shape() const;
    // The box around the outlines, without (rect) or with (bounds) the strokes' width.
    Bounds rect() const;
    Bounds bounds() const { return shape().bounds; }

private:
    ShapeLayer& layer();
    StrokePath& stroke();
    void closeFillContour();
    void changed() { shape_.reset(); }

    std::vector<ShapeLayer> layers_;
    bool fillOpen_ = false;
    bool strokeOpen_ = false;  // the last layer's last stroke takes the current line style
    std::optional<LineStyle> line_;
    Point pen_, fillStart_;
    mutable std::shared_ptr<const Shape> shape_;
};

// The box around a path's points, curves by their real extent rather than their control points.
Bounds exactBounds(const Path& path);
// The box around a shape's outlines, strokes counted without their width.
Bounds shapeRect(const Shape& shape);

}  // namespace swf
