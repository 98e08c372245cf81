// flash.geom.Matrix and flash.geom.ColorTransform: numeric members (a, b, c, d, tx, ty; the
// multipliers and offsets) and the methods that combine them. A matrix takes (x, y) to
// (a x + c y + tx, b x + d y + ty); concat, rotate, scale and translate apply their change after
// what the matrix does already.
#include <cmath>

#include "avm1/builtins/GeomShared.h"

namespace swf::avm::builtins {

namespace {

// A gradient's square spans this many pixels before its matrix.
constexpr double kGradientBoxPixels = 1638.4;

// The members are the matrix's only state: methods read them with matrixOf and write them back
// here, so values a script assigns directly count in the next call.
void setMatrix(Interpreter& vm, const Value& self, const Matrix& m) {
    vm.setMember(self, "a", m.a);
    vm.setMember(self, "b", m.b);
    vm.setMember(self, "c", m.c);
    vm.setMember(self, "d", m.d);
    vm.setMember(self, "tx", m.tx);
    vm.setMember(self, "ty", m.ty);
}

// Takes (1, 0) to (cos, sin). With y pointing down the screen, a positive angle turns clockwise: a
// quarter turn takes (1, 0) to (0, 1).
Matrix rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// rotate(radians), then scale(sx, sy), then the translation, on the identity.
Matrix box(double sx, double sy, double radians, double tx, double ty) {
    // In a product the right-hand matrix acts first, so this rotates and then scales. With sx = 2,
    // sy = 1 and a quarter turn, (0, 1) turns to (-1, 0) and is stretched to (-2, 0). The
    // translation is assigned afterwards so that neither step alters it.
    Matrix m = Matrix::scaling(sx, sy) * rotation(radians);
    m.tx = tx;
    m.ty = ty;
    return m;
}

// A method that replaces the matrix by what `fn` makes of it.
NativeFn changing(std::function<Matrix(Interpreter&, const Matrix&, std::span<const Value>)> fn) {
    // The new matrix is worked out in full from a copy before any member is written, so `fn` never
    // sees a half-changed one. Scripts get undefined back: these methods change the object in
    // place.
    return [fn = std::move(fn)](Interpreter& vm, const Value& self, std::span<const Value> args) {
        setMatrix(vm, self, fn(vm, matrixOf(vm, self), args));
        return Value();
    };
}

void installMatrix(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    packageClass(
        vm, kGeomPackage, "Matrix", proto,
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            // The two diagonal members, a and d, fall back to 1, so leaving them out keeps the
            // size unchanged.
            setMatrix(vm, self,
                      {numberArg(vm, args, 0, 1), numberArg(vm, args, 1), numberArg(vm, args, 2),
                       numberArg(vm, args, 3, 1), numberArg(vm, args, 4), numberArg(vm, args, 5)});
            return self;
        });
    method(vm, proto, "clone", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        return makeMatrix(vm, matrixOf(vm, self));
    });
    method(vm, proto, "identity",
           changing([](Interpreter&, const Matrix&, std::span<const Value>) { return Matrix{}; }));
    // A matrix that collapses the plane onto a line or a point cannot be undone: it becomes the
    // matrix that collapses everything onto the origin.
    method(vm, proto, "invert", changing([](Interpreter&, const Matrix& m, std::span<const Value>) {
               // The determinant is a d - b c, which inversion divides by. NaN or infinite members
               // take the same way out as a zero determinant, such as that of a matrix scaled by 0
               // along one axis.
               const double det = m.determinant();
               if (det == 0 || !std::isfinite(det)) return Matrix{0, 0, 0, 0, 0, 0};
               return m.inverted();
           }));
    method(vm, proto, "concat",
           changing([](Interpreter& vm, const Matrix& m, std::span<const Value> args) {
               // The argument stands on the left so that it acts after m. With m moving by 10 in x
               // and an argument that doubles, tx becomes 20; the other order would leave it at
               // 10.
               return matrixOf(vm, arg(args, 0)) * m;
           }));
    method(vm, proto, "rotate",
           changing([](Interpreter& vm, const Matrix& m, std::span<const Value> args) {
               // The turn is about the origin, not about the matrix's own position, so the
               // translation turns as well: tx = 10, ty = 0 becomes 0, 10 after a quarter turn.
               return rotation(numberArg(vm, args, 0)) * m;
           }));
    method(vm, proto, "scale",
           changing([](Interpreter& vm, const Matrix& m, std::span<const Value> args) {
               // A missing factor is 1 and leaves its axis alone. The translation is scaled too:
               // tx = 10 scaled by 2 becomes 20.
               return Matrix::scaling(numberArg(vm, args, 0, 1), numberArg(vm, args, 1, 1)) * m;
           }));
    method(vm, proto, "translate",
           changing([](Interpreter& vm, const Matrix& m, std::span<const Value> args) {
               // Acting last, the shift is not touched by the scale already in m: a matrix that
               // doubles moves by 5 for translate(5, 0), not by 10.
               return Matrix::translation(numberArg(vm, args, 0), numberArg(vm, args, 1)) * m;
           }));
    method(vm, proto, "createBox",
           changing([](Interpreter& vm, const Matrix&, std::span<const Value> args) {
               // The previous matrix is discarded, not combined. The rotation is the third
               // argument, ahead of the translation.
               return box(numberArg(vm, args, 0, 1), numberArg(vm, args, 1, 1),
                          numberArg(vm, args, 2), numberArg(vm, args, 3), numberArg(vm, args, 4));
           }));
    // The matrix beginGradientFill wants to spread a gradient over a w by h box at (tx, ty).
    method(vm, proto, "createGradientBox",
           changing([](Interpreter& vm, const Matrix&, std::span<const Value> args) {
               // The gradient square is centred on its own origin, so half the size is added to
               // move that centre to the middle of the box. For w = 200 and tx = 50 the scale is
               // 200 / 1638.4, about 0.122, and the centre lands at 150, covering 50 to 250 when
               // not rotated.
               const double w = numberArg(vm, args, 0), h = numberArg(vm, args, 1);
               return box(w / kGradientBoxPixels, h / kGradientBoxPixels, numberArg(vm, args, 2),
                          numberArg(vm, args, 3) + w / 2, numberArg(vm, args, 4) + h / 2);
           }));
    method(vm, proto, "transformPoint",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               // The argument needs only x and y members. The result is a new point and the
               // argument is not changed.
               const Point p = matrixOf(vm, self).apply(
                   Point{numberOf(vm, arg(args, 0), "x"), numberOf(vm, arg(args, 0), "y")});
               return makePoint(vm, p.x, p.y);
           });
    method(vm, proto, "deltaTransformPoint",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               Matrix m = matrixOf(vm, self);
               // Drops the shift, so that a distance or direction is scaled and turned but not
               // moved. `m` is a local copy, and the script's matrix keeps its tx and ty.
               m.tx = m.ty = 0;
               const Point p =
                   m.apply(Point{numberOf(vm, arg(args, 0), "x"), numberOf(vm, arg(args, 0), "y")});
               return makePoint(vm, p.x, p.y);
           });
    method(vm, proto, "toString", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        std::string out = "(";
        const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
        // The text holds only the opening bracket before the first member, so the size test puts
        // commas between members alone. Values are read unconverted and print as the script left
        // them.
        for (const char* n : names)
            out += std::string(out.size() > 1 ? ", " : "") + n + "=" +
                   vm.toString(vm.getMember(self, n));
        return Value(out + ")");
    });
}

// The order is shared with the values in setColorTransform, which pairs the two by index, and it
// is also the order toString prints.
constexpr const char* kColorMembers[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                         "alphaMultiplier", "redOffset",       "greenOffset",
                                         "blueOffset",      "alphaOffset"};

void setColorTransform(Interpreter& vm, const Value& self, const ColorTransform& cx) {
    const double values[] = {cx.rMul, cx.gMul, cx.bMul, cx.aMul,
                             cx.rAdd, cx.gAdd, cx.bAdd, cx.aAdd};
    for (size_t i = 0; i < 8; ++i) vm.setMember(self, kColorMembers[i], values[i]);
}

void installColorTransform(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    packageClass(vm, kGeomPackage, "ColorTransform", proto,
                 [](Interpreter& vm, const Value& self, std::span<const Value> args) {
                     // The four multipliers fall back to 1, so channels whose arguments are left
                     // out are not darkened.
                     setColorTransform(vm, self,
                                       {numberArg(vm, args, 0, 1), numberArg(vm, args, 1, 1),
                                        numberArg(vm, args, 2, 1), numberArg(vm, args, 3, 1),
                                        numberArg(vm, args, 4), numberArg(vm, args, 5),
                                        numberArg(vm, args, 6), numberArg(vm, args, 7)});
                     return self;
                 });
    // rgb: the offsets as one 0xRRGGBB colour; setting it makes every colour that colour.
    accessor(
        vm, proto, "rgb",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            const ColorTransform cx = colorTransformOf(vm, self);
            // Scripts may set offsets outside a byte. Clamping before the cast avoids converting a
            // negative double to unsigned, and stops a large one spilling into the next channel:
            // offsets 300, 0, -5 read as 0xFF0000.
            const auto channel = [](double v) {
                return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
            };
            return Value(static_cast<double>(channel(cx.rAdd) << 16 | channel(cx.gAdd) << 8 |
                                             channel(cx.bAdd)));
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            const auto rgb = static_cast<uint32_t>(toInt32(numberArg(vm, args, 0)));
            ColorTransform cx = colorTransformOf(vm, self);
            // With zero multipliers nothing of the source colour remains, and the offsets alone
            // decide it: 0xFF8000 gives 255, 128, 0. The alpha pair is kept, so transparency
            // survives.
            cx.rMul = cx.gMul = cx.bMul = 0;
            cx.rAdd = (rgb >> 16) & 0xFF;
            cx.gAdd = (rgb >> 8) & 0xFF;
            cx.bAdd = rgb & 0xFF;
            setColorTransform(vm, self, cx);
            return Value();
        });
    // concat(second): the result applies `second` first, then this transform.
    method(vm, proto, "concat",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               // The argument acts first here, unlike in Matrix.concat. If this transform is red x
               // 2 + 10 and the argument is red x 3 + 5, a red of v becomes 2(3v + 5) + 10 = 6v +
               // 20.
               setColorTransform(vm, self,
                                 colorTransformOf(vm, self) * colorTransformOf(vm, arg(args, 0)));
               return Value();
           });
    method(vm, proto, "toString", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        std::string out = "(";
        for (const char* n : kColorMembers)
            out += std::string(out.size() > 1 ? ", " : "") + n + "=" +
                   vm.toString(vm.getMember(self, n));
        return Value(out + ")");
    });
}

}  // namespace

void installGeomMatrix(Interpreter& vm) {
    installMatrix(vm);
    installColorTransform(vm);
}

}  // namespace swf::avm::builtins
