/*
 * Puts script classes into package objects and carries geometry values between engine structs and
 * script objects. packageClass hangs a constructor on a package path such as flash.geom; the make
 * functions later walk the same path through geomProtos to find the prototype for a new instance.
 * That lookup is repeated per call and its result is not stored. The other way, matrixOf and
 * colorTransformOf read members through numberOf, whose fallback fills the gaps. makeMatrix and
 * matrixOf do no unit conversion, so callers holding twips apply toPixels before the one and
 * toTwips after the other.
 */
#include "avm1/builtins/GeomShared.h"

#include <vector>

namespace swf::avm::builtins {

namespace {

// The dot-separated parts of a package name, in order.
std::vector<std::string_view> packageParts(std::string_view package) {
    // The parts are views into the caller's text and must not outlive it. "flash.geom" gives
    // "flash", then "geom". An empty name gives no parts, so packageObject then returns the global
    // object itself.
    std::vector<std::string_view> parts;
    while (!package.empty()) {
        const size_t dot = package.find('.');
        // Without a dot, find gives npos and substr(0, npos) takes the whole rest; the line below
        // then empties package, which ends the loop.
        parts.push_back(package.substr(0, dot));
        package = dot == std::string_view::npos ? std::string_view{} : package.substr(dot + 1);
    }
    return parts;
}

ObjectPtr packageObject(Interpreter& vm, std::string_view package) {
    ObjectPtr at = vm.global();
    for (const std::string_view part : packageParts(package)) {
        // An object already at this step is reused, so classes installed earlier in the same
        // package stay reachable. A value that is not an object is replaced with a new object.
        Value next = at->getOwnValue(part);
        if (!next.isObject()) {
            next = Value(vm.newObject());
            at->put(part, next, DontEnum);
        }
        at = next.object();
    }
    return at;
}

// Looked up as a script would, so a class a script replaced is the one used; nothing is made.
ObjectPtr protoIn(Interpreter& vm, std::string_view name) {
    // Starts from the global object and reads each step with getMember, unlike packageObject,
    // which looks at own values and fills in what is absent. If the last step yields no object as
    // prototype, the plain Object prototype stands in, so callers still get something to build on.
    Value ctor(vm.global());
    for (const std::string_view part : packageParts(kGeomPackage)) ctor = vm.getMember(ctor, part);
    ctor = vm.getMember(ctor, name);
    const Value proto = vm.getMember(ctor, "prototype");
    return proto.isObject() ? proto.object() : vm.protos().object;
}

}  // namespace

GeomProtos geomProtos(Interpreter& vm) {
    // The initialisers follow the field order of GeomProtos; a change to one needs the same change
    // in the other. Making one point also looks up the other four classes.
    return {protoIn(vm, "Point"), protoIn(vm, "Rectangle"), protoIn(vm, "Matrix"),
            protoIn(vm, "ColorTransform"), protoIn(vm, "Transform")};
}

std::shared_ptr<FunctionObject> packageClass(Interpreter& vm, std::string_view package,
                                             std::string_view name, const ObjectPtr& proto,
                                             NativeFn construct) {
    // Called without new, the class does nothing and returns undefined.
    auto ctor =
        vm.newNative([](Interpreter&, const Value&, std::span<const Value>) { return Value(); },
                     std::move(construct));
    ctor->put("prototype", Value(proto), DontEnum | DontDelete);
    proto->put("constructor", Value(ObjectPtr(ctor)), DontEnum);
    packageObject(vm, package)->put(name, Value(ObjectPtr(ctor)), DontEnum);
    return ctor;
}

void accessor(Interpreter& vm, const ObjectPtr& on, std::string_view name, NativeFn get,
              NativeFn set) {
    // The put makes the slot that find returns below, where the getter and setter are attached.
    // With an empty set the property has no setter.
    on->put(name, Value(), DontEnum);
    Property* p = on->find(name);
    p->getter = vm.newNative(std::move(get));
    if (set) p->setter = vm.newNative(std::move(set));
}

double numberOf(Interpreter& vm, const Value& object, std::string_view name, double fallback) {
    const Value v = vm.getMember(object, name);
    // Undefined alone takes the fallback; null and text go through toNumber, which can give NaN.
    return v.isUndefined() ? fallback : vm.toNumber(v);
}

double numberArg(Interpreter& vm, std::span<const Value> args, size_t i, double fallback) {
    const Value v = arg(args, i);
    return v.isUndefined() ? fallback : vm.toNumber(v);
}

Value makePoint(Interpreter& vm, double x, double y) {
    // The members are put straight on the object, so the script's Point constructor does not run.
    ObjectPtr p = vm.newObject(geomProtos(vm).point);
    p->put("x", x);
    p->put("y", y);
    return Value(p);
}

Value makeRectangle(Interpreter& vm, double x, double y, double width, double height) {
    ObjectPtr r = vm.newObject(geomProtos(vm).rectangle);
    r->put("x", x);
    r->put("y", y);
    r->put("width", width);
    r->put("height", height);
    return Value(r);
}

Value makeMatrix(Interpreter& vm, const Matrix& m) {
    ObjectPtr o = vm.newObject(geomProtos(vm).matrix);
    o->put("a", m.a);
    o->put("b", m.b);
    o->put("c", m.c);
    o->put("d", m.d);
    o->put("tx", m.tx);
    o->put("ty", m.ty);
    return Value(o);
}

Matrix matrixOf(Interpreter& vm, const Value& o) {
    // The fallbacks form the identity matrix: an object holding just tx = 10 reads as {1, 0, 0, 1,
    // 10, 0}.
    return {numberOf(vm, o, "a", 1), numberOf(vm, o, "b"),  numberOf(vm, o, "c"),
            numberOf(vm, o, "d", 1), numberOf(vm, o, "tx"), numberOf(vm, o, "ty")};
}

Value makeColorTransform(Interpreter& vm, const ColorTransform& cx) {
    ObjectPtr o = vm.newObject(geomProtos(vm).colorTransform);
    o->put("redMultiplier", cx.rMul);
    o->put("greenMultiplier", cx.gMul);
    o->put("blueMultiplier", cx.bMul);
    o->put("alphaMultiplier", cx.aMul);
    o->put("redOffset", cx.rAdd);
    o->put("greenOffset", cx.gAdd);
    o->put("blueOffset", cx.bAdd);
    o->put("alphaOffset", cx.aAdd);
    return Value(o);
}

ColorTransform colorTransformOf(Interpreter& vm, const Value& o) {
    // Missing multipliers count as 1 and missing offsets as 0, so an empty object leaves colours
    // unchanged.
    return {numberOf(vm, o, "redMultiplier", 1),  numberOf(vm, o, "greenMultiplier", 1),
            numberOf(vm, o, "blueMultiplier", 1), numberOf(vm, o, "alphaMultiplier", 1),
            numberOf(vm, o, "redOffset"),         numberOf(vm, o, "greenOffset"),
            numberOf(vm, o, "blueOffset"),        numberOf(vm, o, "alphaOffset")};
}

Matrix toPixels(const Matrix& m) {
    // A twip is a twentieth of a pixel. The translation alone is a length, so a to d pass through:
    // tx = 210 becomes 10.5 and a scale of 2 stays 2.
    return {m.a, m.b, m.c, m.d, m.tx / 20.0, m.ty / 20.0};
}

Matrix toTwips(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, m.tx * 20.0, m.ty * 20.0};
}

std::string numberText(double n) {
    return numberToString(n);
}

}  // namespace swf::avm::builtins
