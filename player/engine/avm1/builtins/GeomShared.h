#pragma once
// What the geometry classes (flash.geom) and Color share: classes inside a package object,
// members read as numbers, accessors, and the geometry objects made from engine values.
#include <string_view>

#include "avm1/builtins/Builtins.h"
#include "model/Geometry.h"

namespace swf::avm::builtins {

// The package the geometry classes live in, as scripts name it.
inline constexpr std::string_view kGeomPackage = "flash.geom";

// The prototypes of the geometry classes as flash.geom holds them now, for natives that make
// instances of them.
struct GeomProtos {
    ObjectPtr point, rectangle, matrix, colorTransform, transform;
};
GeomProtos geomProtos(Interpreter& vm);

// `package.name` (e.g. "flash.geom" "Point"): a constructor whose `new` runs `construct` on the
// fresh object, with `proto` as its prototype; the package objects are made as needed.
std::shared_ptr<FunctionObject> packageClass(Interpreter& vm, std::string_view package,
                                             std::string_view name, const ObjectPtr& proto,
                                             NativeFn construct);
// A member that reads and writes through natives (like addProperty), hidden from enumeration.
void accessor(Interpreter& vm, const ObjectPtr& on, std::string_view name, NativeFn get,
              NativeFn set = nullptr);

// The member as a number; `fallback` when it is undefined.
double numberOf(Interpreter& vm, const Value& object, std::string_view name, double fallback = 0);
// An argument as a number; `fallback` when it is absent or undefined.
double numberArg(Interpreter& vm, std::span<const Value> args, size_t i, double fallback = 0);

// Script objects of the geometry classes from engine values (pixels; a matrix's translation in
// pixels, a colour transform's offsets in 0..255 units), and back.
Value makePoint(Interpreter& vm, double x, double y);
Value makeRectangle(Interpreter& vm, double x, double y, double width, double height);
Value makeMatrix(Interpreter& vm, const Matrix& pixels);
Matrix matrixOf(Interpreter& vm, const Value& object);
Value makeColorTransform(Interpreter& vm, const ColorTransform& cx);
ColorTransform colorTransformOf(Interpreter& vm, const Value& object);

// A clip's matrix in pixels (translation / 20) and back to twips.
Matrix toPixels(const Matrix& twips);
Matrix toTwips(const Matrix& pixels);

// "12", "0.5", "-3": numbers as toString writes them.
std::string numberText(double n);

}  // namespace swf::avm::builtins
