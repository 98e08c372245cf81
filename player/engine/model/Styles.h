#pragma once
// Fill and line styles of shapes, as read from the file and handed to the renderer.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Geometry.h"

namespace swf {

class EncodedBitmap;

enum class SpreadMode : uint8_t { Pad, Reflect, Repeat };
enum class Interpolation : uint8_t { Rgb, LinearRgb };

struct GradientStop {
    double ratio = 0;  // 0..1
    Rgba color;
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    std::vector<GradientStop> stops;  // sorted by ratio, at least one
    SpreadMode spread = SpreadMode::Pad;
    Interpolation interpolation = Interpolation::Rgb;
    double focalPoint = 0;  // -1..1, focal gradients only
};

// Gradient space spans -16384..16384 on each axis; `matrix` maps it into shape space.
inline constexpr double kGradientHalfSize = 16384.0;

struct FillStyle {
    enum class Kind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
    Kind kind = Kind::Solid;
    Rgba color;
    Gradient gradient;
    Matrix matrix;  // gradient or bitmap space to shape space
    uint16_t bitmapId = 0;
    bool bitmapRepeat = true;
    bool bitmapSmooth = true;
    std::shared_ptr<const EncodedBitmap> bitmap;  // null when bitmapId names no bitmap
};

enum class CapStyle : uint8_t { Round, None, Square };
enum class JoinStyle : uint8_t { Round, Bevel, Miter };

struct LineStyle {
    double width = 20;  // twips
    Rgba color;
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;  // multiple of the width
    bool noHScale = false;
    bool noVScale = false;
    bool pixelHinting = false;
    bool noClose = false;
    // A stroke painted with a fill (gradient or bitmap) instead of `color`.
    std::shared_ptr<const FillStyle> fill;
};

}  // namespace swf
