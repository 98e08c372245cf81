// MovieClip.prototype's drawing methods: lineStyle, lineGradientStyle, beginFill,
// beginGradientFill, moveTo, lineTo, curveTo, endFill, clear. They draw into the clip's Drawing
// (stage/Drawing.h), which the renderer draws beneath the clip's children and hit tests see like
// any shape, beginBitmapFill with a script's BitmapData. Script coordinates are pixels; the
// drawing keeps twips.
#include <cmath>
#include <numbers>
#include <utility>

#include "avm1/builtins/BitmapData.h"
#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/ClipAccess.h"
#include "avm1/builtins/GeomShared.h"

namespace swf::avm::builtins {

namespace {

// A gradient's square spans this many pixels before its matrix.
constexpr double kGradientBoxPixels = 1638.4;

double number(Interpreter& vm, const Value& v, double fallback) {
    if (v.isUndefined()) return fallback;
    const double n = vm.toNumber(v);
    return std::isfinite(n) ? n : fallback;
}

double member(Interpreter& vm, const Value& o, std::string_view name, double fallback = 0) {
    return number(vm, vm.getMember(o, name), fallback);
}

Point pointArg(Interpreter& vm, std::span<const Value> args, size_t i) {
    return {number(vm, arg(args, i), 0) * 20.0, number(vm, arg(args, i + 1), 0) * 20.0};
}

// An RGB number and an alpha percentage.
Rgba colorOf(Interpreter& vm, const Value& rgb, const Value& alpha) {
    const auto c = static_cast<uint32_t>(toInt32(number(vm, rgb, 0)));
    const double a = std::clamp(number(vm, alpha, 100), 0.0, 100.0);
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
            static_cast<uint8_t>(std::lround(a * 2.55))};
}

// A gradient matrix as scripts give it: {matrixType: "box", x, y, w, h, r}, a 3x3 matrix
// {a, b, d, e, g, h}, or a geometry Matrix {a, b, c, d, tx, ty}; in pixels, taking the
// gradient's 1638.4-pixel square onto the drawing. The result maps gradient space (twips) onto
// the drawing's twips.
Matrix gradientMatrix(Interpreter& vm, const Value& m) {
    Matrix out;
    if (!m.isObject()) return out;
    if (vm.toString(vm.getMember(m, "matrixType")) == "box") {
        const double w = member(vm, m, "w"), h = member(vm, m, "h"), r = member(vm, m, "r");
        const double sx = w / kGradientBoxPixels, sy = h / kGradientBoxPixels;
        // As Matrix.createGradientBox makes it: the scale, then the rotation.
        out = {std::cos(r) * sx, std::sin(r) * sy,           -std::sin(r) * sx,
               std::cos(r) * sy, member(vm, m, "x") + w / 2, member(vm, m, "y") + h / 2};
    } else if (vm.hasMember(m, "tx")) {
        out = {member(vm, m, "a", 1), member(vm, m, "b"),  member(vm, m, "c"),
               member(vm, m, "d", 1), member(vm, m, "tx"), member(vm, m, "ty")};
    } else {
        out = {member(vm, m, "a", 1), member(vm, m, "b"), member(vm, m, "d"),
               member(vm, m, "e", 1), member(vm, m, "g"), member(vm, m, "h")};
    }
    // Pixels to twips around it: the gradient's own units are a twentieth of a pixel.
    out.tx *= 20.0;
    out.ty *= 20.0;
    return out;
}

std::vector<Value> elementsOf(const Value& v) {
    if (auto* a = dynamic_cast<ArrayObject*>(v.asObject())) return a->elements;
    return {};
}

// beginGradientFill's and lineGradientStyle's arguments from `type` on; nullopt when they do
// not make a gradient.
std::optional<FillStyle> gradientFill(Interpreter& vm, std::span<const Value> args) {
    const std::string type = vm.toString(arg(args, 0));
    const auto colors = elementsOf(arg(args, 1));
    const auto alphas = elementsOf(arg(args, 2));
    const auto ratios = elementsOf(arg(args, 3));
    if ((type != "linear" && type != "radial") || colors.empty() ||
        colors.size() != alphas.size() || colors.size() != ratios.size())
        return std::nullopt;
    FillStyle f;
    f.kind = type == "linear" ? FillStyle::Kind::Linear : FillStyle::Kind::Radial;
    for (size_t i = 0; i < colors.size() && i < 15; ++i) {
        const double ratio = std::clamp(number(vm, ratios[i], 0), 0.0, 255.0) / 255.0;
        f.gradient.stops.push_back({ratio, colorOf(vm, colors[i], alphas[i])});
    }
    f.matrix = gradientMatrix(vm, arg(args, 4));
    const std::string spread = vm.toString(arg(args, 5));
    f.gradient.spread = spread == "reflect"  ? SpreadMode::Reflect
                        : spread == "repeat" ? SpreadMode::Repeat
                                             : SpreadMode::Pad;
    if (vm.toString(arg(args, 6)) == "linearRGB")
        f.gradient.interpolation = Interpolation::LinearRgb;
    const double focal = std::clamp(number(vm, arg(args, 7), 0), -1.0, 1.0);
    if (f.kind == FillStyle::Kind::Radial && focal != 0) {
        f.kind = FillStyle::Kind::Focal;
        f.gradient.focalPoint = focal;
    }
    return f;
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit).
std::optional<LineStyle> lineStyleOf(Interpreter& vm, std::span<const Value> args) {
    if (args.empty() || args[0].isUndefined()) return std::nullopt;
    LineStyle s;
    // Thickness 0 is a hairline: the renderer draws it one pixel wide at any scale.
    s.width = std::clamp(number(vm, args[0], 0), 0.0, 255.0) * 20.0;
    s.color = colorOf(vm, arg(args, 1), arg(args, 2));
    s.pixelHinting = toBoolean(arg(args, 3), vm.version());
    const std::string noScale = vm.toString(arg(args, 4));
    s.noHScale = noScale == "none" || noScale == "horizontal";
    s.noVScale = noScale == "none" || noScale == "vertical";
    const std::string caps = vm.toString(arg(args, 5));
    s.startCap = s.endCap = caps == "none"     ? CapStyle::None
                            : caps == "square" ? CapStyle::Square
                                               : CapStyle::Round;
    const std::string joint = vm.toString(arg(args, 6));
    s.join = joint == "miter"   ? JoinStyle::Miter
             : joint == "bevel" ? JoinStyle::Bevel
                                : JoinStyle::Round;
    s.miterLimit = std::clamp(number(vm, arg(args, 7), 3), 1.0, 255.0);
    return s;
}

// A drawing method: `fn` changes the clip's drawing.
NativeFn drawing(std::function<void(Interpreter&, Drawing&, std::span<const Value>)> fn) {
    return onSprite([fn = std::move(fn)](Interpreter& vm, SpriteInstance& s, const Value&,
                                         std::span<const Value> args) {
        fn(vm, s.editDrawing(), args);
        return Value();
    });
}

}  // namespace

void installDrawing(Interpreter& vm) {
    const ObjectPtr& proto = vm.protos().clip;
    method(vm, proto, "lineStyle",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               d.lineStyle(lineStyleOf(vm, args));
           }));
    // lineGradientStyle(type, colors, alphas, ratios, matrix, ...) paints the current line
    // style's strokes with a gradient.
    method(vm, proto, "lineGradientStyle",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               auto style = d.currentLineStyle();
               if (!style) return;
               auto fill = gradientFill(vm, args);
               style->fill = fill ? std::make_shared<const FillStyle>(*fill) : nullptr;
               d.lineStyle(style);
           }));
    method(vm, proto, "beginFill",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               if (args.empty() || args[0].isUndefined()) {
                   d.endFill();
                   return;
               }
               FillStyle f;
               f.color = colorOf(vm, args[0], arg(args, 1));
               d.beginFill(f);
           }));
    method(vm, proto, "beginGradientFill",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               if (auto fill = gradientFill(vm, args))
                   d.beginFill(*fill);
               else
                   d.endFill();
           }));
    // beginBitmapFill(bitmap, matrix, repeat = true, smoothing = false); the matrix takes the
    // bitmap's pixels onto the clip's.
    method(
        vm, proto, "beginBitmapFill",
        onSprite([](Interpreter& vm, SpriteInstance& s, const Value&, std::span<const Value> args) {
            Drawing& d = s.editDrawing();
            auto* bitmap = dynamic_cast<BitmapDataObject*>(arg(args, 0).asObject());
            if (!bitmap || !bitmap->pixels) {
                d.endFill();
                return Value();
            }
            FillStyle f;
            f.kind = FillStyle::Kind::Bitmap;
            f.bitmap = bitmap->pixels;
            if (arg(args, 1).isObject()) f.matrix = matrixOf(vm, args[1]);
            // Image pixels onto twips.
            f.matrix = Matrix{20, 0, 0, 20, 0, 0} * f.matrix;
            f.bitmapRepeat = arg(args, 2).isUndefined() || toBoolean(args[2], vm.version());
            f.bitmapSmooth = toBoolean(arg(args, 3), vm.version());
            d.beginFill(f);
            bitmap->drawnBy(s);
            return Value();
        }));
    method(vm, proto, "endFill",
           drawing([](Interpreter&, Drawing& d, std::span<const Value>) { d.endFill(); }));
    method(vm, proto, "moveTo",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               d.moveTo(pointArg(vm, args, 0));
           }));
    method(vm, proto, "lineTo",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               d.lineTo(pointArg(vm, args, 0));
           }));
    method(vm, proto, "curveTo",
           drawing([](Interpreter& vm, Drawing& d, std::span<const Value> args) {
               if (args.size() < 4) return;
               d.curveTo(pointArg(vm, args, 0), pointArg(vm, args, 2));
           }));
    method(vm, proto, "clear",
           drawing([](Interpreter&, Drawing& d, std::span<const Value>) { d.clear(); }));
}

}  // namespace swf::avm::builtins
