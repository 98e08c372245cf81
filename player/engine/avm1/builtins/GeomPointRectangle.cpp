// flash.geom.Point and flash.geom.Rectangle: plain objects with numeric members (x, y; x, y,
// width, height) and methods that read those members, so scripts may change them freely.
#include <cmath>

#include "avm1/builtins/GeomShared.h"

namespace swf::avm::builtins {

namespace {

// A working copy of a script rectangle's four members. Scripts can store any number, so w and h
// may be negative or NaN; the edges are derived from them on each call.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    // Written as negated tests so that a NaN size counts as empty; `w <= 0` would be false for NaN
    // and let it through.
    bool empty() const { return !(w > 0) || !(h > 0); }
};

// Takes a snapshot: later writes to the script object do not show in it, which lets setters
// compute from the old edges. Arguments are read the same way, by member name and not by class.
Rect rectOf(Interpreter& vm, const Value& r) {
    return {numberOf(vm, r, "x"), numberOf(vm, r, "y"), numberOf(vm, r, "width"),
            numberOf(vm, r, "height")};
}

// For methods that answer with a new rectangle; those that change the receiver use setRect
// instead.
Value make(Interpreter& vm, const Rect& r) {
    return makeRectangle(vm, r.x, r.y, r.w, r.h);
}

// Takes a finished Rect, so all four values are computed before the first member is overwritten.
void setRect(Interpreter& vm, const Value& self, const Rect& r) {
    vm.setMember(self, "x", r.x);
    vm.setMember(self, "y", r.y);
    vm.setMember(self, "width", r.w);
    vm.setMember(self, "height", r.h);
}

// Looks only at the x and y members, so any object that has them serves as a point.
Point pointOf(Interpreter& vm, const Value& p) {
    return {numberOf(vm, p, "x"), numberOf(vm, p, "y")};
}

void installPoint(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    auto ctor = packageClass(vm, kGeomPackage, "Point", proto,
                             [](Interpreter& vm, const Value& self, std::span<const Value> args) {
                                 vm.setMember(self, "x", numberArg(vm, args, 0));
                                 vm.setMember(self, "y", numberArg(vm, args, 1));
                                 return self;
                             });
    // Computed from x and y on each read, and given no setter. A point at (3, 4) has length 5.
    accessor(vm, proto, "length", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        const Point p = pointOf(vm, self);
        return Value(std::hypot(p.x, p.y));
    });
    method(vm, proto, "add", [](Interpreter& vm, const Value& self, std::span<const Value> args) {
        const Point a = pointOf(vm, self), b = pointOf(vm, arg(args, 0));
        return makePoint(vm, a.x + b.x, a.y + b.y);
    });
    method(vm, proto, "subtract",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Point a = pointOf(vm, self), b = pointOf(vm, arg(args, 0));
               return makePoint(vm, a.x - b.x, a.y - b.y);
           });
    method(vm, proto, "equals",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               // The object test comes first so that args[0] is not read from an empty argument
               // list.
               return Value(arg(args, 0).isObject() && pointOf(vm, self) == pointOf(vm, args[0]));
           });
    method(vm, proto, "clone", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        const Point p = pointOf(vm, self);
        return makePoint(vm, p.x, p.y);
    });
    method(vm, proto, "offset",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               // Changes this point and returns undefined, where add leaves both operands alone
               // and returns a new point.
               const Point p = pointOf(vm, self);
               vm.setMember(self, "x", p.x + numberArg(vm, args, 0));
               vm.setMember(self, "y", p.y + numberArg(vm, args, 1));
               return Value();
           });
    // normalize(length) scales the point to that distance from the origin.
    method(vm, proto, "normalize",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               const Point p = pointOf(vm, self);
               const double now = std::hypot(p.x, p.y);
               // A point at the origin has no direction to scale along, and dividing by its length
               // would give NaN; it stays where it is.
               if (now == 0) return Value();
               // One factor for both members keeps the direction: (3, 4) normalized to 10 has
               // length 5, so k = 2 and the result is (6, 8). A negative length points it the
               // opposite way.
               const double k = numberArg(vm, args, 0) / now;
               vm.setMember(self, "x", p.x * k);
               vm.setMember(self, "y", p.y * k);
               return Value();
           });
    method(vm, proto, "toString", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        return Value("(x=" + vm.toString(vm.getMember(self, "x")) +
                     ", y=" + vm.toString(vm.getMember(self, "y")) + ")");
    });
    // The remaining functions take all their points as arguments, so they go on the constructor
    // and not on the prototype.
    const ObjectPtr statics = ctor;
    method(vm, statics, "distance", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const Point a = pointOf(vm, arg(args, 0)), b = pointOf(vm, arg(args, 1));
        return Value(std::hypot(a.x - b.x, a.y - b.y));
    });
    // interpolate(a, b, f): a when f is 1, b when f is 0.
    method(vm, statics, "interpolate",
           [](Interpreter& vm, const Value&, std::span<const Value> args) {
               const Point a = pointOf(vm, arg(args, 0)), b = pointOf(vm, arg(args, 1));
               const double f = numberArg(vm, args, 2);
               // Starts from b and moves towards a: with a.x = 0, b.x = 8 and f = 0.25 the result
               // is 8 - 8 * 0.25 = 6. `f` is not clamped, so 2 goes past a to -8.
               return makePoint(vm, b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f);
           });
    method(vm, statics, "polar", [](Interpreter& vm, const Value&, std::span<const Value> args) {
        const double length = numberArg(vm, args, 0), angle = numberArg(vm, args, 1);
        // The angle is in radians from the positive x axis; a length of 2 at a quarter turn lands
        // at about (0, 2).
        return makePoint(vm, length * std::cos(angle), length * std::sin(angle));
    });
}

void installRectangle(Interpreter& vm) {
    ObjectPtr proto = vm.newObject();
    packageClass(vm, kGeomPackage, "Rectangle", proto,
                 [](Interpreter& vm, const Value& self, std::span<const Value> args) {
                     // Negative sizes are stored as given; such a rectangle then counts as empty.
                     setRect(vm, self,
                             {numberArg(vm, args, 0), numberArg(vm, args, 1),
                              numberArg(vm, args, 2), numberArg(vm, args, 3)});
                     return self;
                 });
    // The edges: moving the left or top edge keeps the opposite one where it is.
    accessor(
        vm, proto, "left",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            return Value(rectOf(vm, self).x);
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            Rect r = rectOf(vm, self);
            const double x = numberArg(vm, args, 0);
            // The width takes up the difference: x = 10 and width = 20 with left set to 15 gives
            // width 15, and the right edge stays at 30. Setting left past the right edge makes the
            // width negative, so the rectangle becomes empty.
            setRect(vm, self, {x, r.y, r.right() - x, r.h});
            return Value();
        });
    accessor(
        vm, proto, "top",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            return Value(rectOf(vm, self).y);
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            Rect r = rectOf(vm, self);
            const double y = numberArg(vm, args, 0);
            // The same on the vertical axis: y = 5 and height = 10 with top set to 0 gives height
            // 15, and the bottom stays at 15.
            setRect(vm, self, {r.x, y, r.w, r.bottom() - y});
            return Value();
        });
    accessor(
        vm, proto, "right",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            return Value(rectOf(vm, self).right());
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            // Only the width is written, so the left edge stays: with x = 10, setting right to 30
            // gives width 20.
            vm.setMember(self, "width", numberArg(vm, args, 0) - rectOf(vm, self).x);
            return Value();
        });
    accessor(
        vm, proto, "bottom",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            return Value(rectOf(vm, self).bottom());
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            // Only the height changes: with y = 5, setting bottom to 25 gives height 20.
            vm.setMember(self, "height", numberArg(vm, args, 0) - rectOf(vm, self).y);
            return Value();
        });
    accessor(
        vm, proto, "topLeft",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            const Rect r = rectOf(vm, self);
            return makePoint(vm, r.x, r.y);
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            const Rect r = rectOf(vm, self);
            const Point p = pointOf(vm, arg(args, 0));
            // Both far edges come from the snapshot taken before the move. For x = 10, y = 5,
            // width = 20, height = 10, a new corner at (12, 8) gives a size of 18 by 7, and the
            // opposite corner stays at (30, 15).
            setRect(vm, self, {p.x, p.y, r.right() - p.x, r.bottom() - p.y});
            return Value();
        });
    accessor(
        vm, proto, "bottomRight",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            const Rect r = rectOf(vm, self);
            return makePoint(vm, r.right(), r.bottom());
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            const Rect r = rectOf(vm, self);
            const Point p = pointOf(vm, arg(args, 0));
            // The origin stays and the size becomes the distance to the new corner: from (10, 5)
            // to (40, 25) is 30 by 20.
            setRect(vm, self, {r.x, r.y, p.x - r.x, p.y - r.y});
            return Value();
        });
    accessor(
        vm, proto, "size",
        [](Interpreter& vm, const Value& self, std::span<const Value>) {
            const Rect r = rectOf(vm, self);
            return makePoint(vm, r.w, r.h);
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            const Point p = pointOf(vm, arg(args, 0));
            // The point's x and y are used as width and height; the top left corner does not move.
            vm.setMember(self, "width", p.x);
            vm.setMember(self, "height", p.y);
            return Value();
        });

    // Wraps a rectangle method so that the receiver is already read into a Rect when `fn` runs;
    // self is passed as well for methods that write back. `vm` and `proto` are captured by
    // reference and used only during installation, while the function that is stored owns `fn`.
    const auto rectFn =
        [&vm, &proto](
            const char* name,
            std::function<Value(Interpreter&, Rect, const Value&, std::span<const Value>)> fn) {
            method(vm, proto, name,
                   [fn = std::move(fn)](Interpreter& vm, const Value& self,
                                        std::span<const Value> args) {
                       return fn(vm, rectOf(vm, self), self, args);
                   });
        };
    rectFn("clone", [](Interpreter& vm, Rect r, const Value&, std::span<const Value>) {
        return make(vm, r);
    });
    rectFn("isEmpty", [](Interpreter&, Rect r, const Value&, std::span<const Value>) {
        return Value(r.empty());
    });
    rectFn("setEmpty", [](Interpreter& vm, Rect, const Value& self, std::span<const Value>) {
        // The empty braces give zero for all four members, so the position is reset along with the
        // size.
        setRect(vm, self, {});
        return Value();
    });
    rectFn("contains", [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
        const double x = numberArg(vm, args, 0), y = numberArg(vm, args, 1);
        // The left and top edges belong to the rectangle, the right and bottom ones do not: from 0
        // to 10, 0 is inside and 10 is not. Rectangles side by side therefore never share a point,
        // and an empty one contains nothing.
        return Value(x >= r.x && x < r.right() && y >= r.y && y < r.bottom());
    });
    rectFn("containsPoint", [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
        const Point p = pointOf(vm, arg(args, 0));
        // The same half-open test as contains, with the coordinates taken from a point.
        return Value(p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom());
    });
    rectFn("containsRectangle",
           [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
               const Rect o = rectOf(vm, arg(args, 0));
               // Far edges may coincide here, since neither rectangle includes its own, so a
               // rectangle that is not empty contains itself. An empty argument is never
               // contained, wherever it lies.
               return Value(!o.empty() && o.x >= r.x && o.y >= r.y && o.right() <= r.right() &&
                            o.bottom() <= r.bottom());
           });
    rectFn("equals", [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
        // Tested before args[0] is read, so a call without arguments answers false.
        if (!arg(args, 0).isObject()) return Value(false);
        const Rect o = rectOf(vm, args[0]);
        // Compares members exactly, not areas: two empty rectangles at different positions are
        // unequal, and a NaN member makes the answer false.
        return Value(o.x == r.x && o.y == r.y && o.w == r.w && o.h == r.h);
    });
    rectFn("inflate", [](Interpreter& vm, Rect r, const Value& self, std::span<const Value> args) {
        const double dx = numberArg(vm, args, 0), dy = numberArg(vm, args, 1);
        // The size grows by twice the amount because both sides move, which keeps the centre: x =
        // 10, width = 20 and dx = 5 give x = 5 and width 30. Negative amounts shrink it, and dx =
        // -10 would leave width 0.
        setRect(vm, self, {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy});
        return Value();
    });
    rectFn("inflatePoint",
           [](Interpreter& vm, Rect r, const Value& self, std::span<const Value> args) {
               const Point d = pointOf(vm, arg(args, 0));
               // As inflate, with the point's x and y as the two amounts.
               setRect(vm, self, {r.x - d.x, r.y - d.y, r.w + 2 * d.x, r.h + 2 * d.y});
               return Value();
           });
    rectFn("offset", [](Interpreter& vm, Rect r, const Value& self, std::span<const Value> args) {
        setRect(vm, self, {r.x + numberArg(vm, args, 0), r.y + numberArg(vm, args, 1), r.w, r.h});
        return Value();
    });
    rectFn("offsetPoint",
           [](Interpreter& vm, Rect r, const Value& self, std::span<const Value> args) {
               const Point d = pointOf(vm, arg(args, 0));
               // Moves the rectangle by the point's x and y and keeps its size.
               setRect(vm, self, {r.x + d.x, r.y + d.y, r.w, r.h});
               return Value();
           });
    // The overlap of two rectangles; an empty one at the origin when they do not overlap.
    rectFn("intersection", [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
        const Rect o = rectOf(vm, arg(args, 0));
        const double x = std::max(r.x, o.x), y = std::max(r.y, o.y);
        // The later of the near edges and the earlier of the far ones: 0 to 10 with 6 to 20 gives
        // x = 6 and width 4. Apart, 0 to 10 with 15 to 20 gives width 10 - 15 = -5, which the
        // emptiness test catches, as it does the 0 of edges that merely touch.
        const Rect out{x, y, std::min(r.right(), o.right()) - x,
                       std::min(r.bottom(), o.bottom()) - y};
        return make(vm, out.empty() ? Rect{} : out);
    });
    rectFn("intersects", [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
        const Rect o = rectOf(vm, arg(args, 0));
        // Strict comparisons keep this in step with intersection: touching edges do not count, and
        // neither does a rectangle whose width or height is zero or negative.
        return Value(std::max(r.x, o.x) < std::min(r.right(), o.right()) &&
                     std::max(r.y, o.y) < std::min(r.bottom(), o.bottom()));
    });
    // The smallest rectangle around both; an empty one counts for nothing.
    rectFn("union", [](Interpreter& vm, Rect r, const Value&, std::span<const Value> args) {
        const Rect o = rectOf(vm, arg(args, 0));
        // Without these two tests an empty rectangle would still stretch the result to its
        // position. If both are empty, the result is a copy of the argument.
        if (r.empty()) return make(vm, o);
        if (o.empty()) return make(vm, r);
        const double x = std::min(r.x, o.x), y = std::min(r.y, o.y);
        // Any gap between the two is covered as well: 0 to 10 with 20 to 25 gives x = 0 and width
        // 25.
        return make(
            vm, {x, y, std::max(r.right(), o.right()) - x, std::max(r.bottom(), o.bottom()) - y});
    });
    method(vm, proto, "toString", [](Interpreter& vm, const Value& self, std::span<const Value>) {
        // The labels are w and h although the members are width and height. Values are read
        // directly, not through rectOf, so one that is not a number prints as the script left it.
        std::string out = "(x=" + vm.toString(vm.getMember(self, "x"));
        out += ", y=" + vm.toString(vm.getMember(self, "y"));
        out += ", w=" + vm.toString(vm.getMember(self, "width"));
        out += ", h=" + vm.toString(vm.getMember(self, "height")) + ")";
        return Value(out);
    });
}

}  // namespace

// Neither step uses what the other creates: Rectangle's corner and size accessors call makePoint
// when a script reads them, not during installation.
void installGeomPointRectangle(Interpreter& vm) {
    installPoint(vm);
    installRectangle(vm);
}

}  // namespace swf::avm::builtins
