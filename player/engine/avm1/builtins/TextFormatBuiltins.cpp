// TextFormat: a bag of character and paragraph settings, every member null until set, and
// getTextExtent, the size a text takes in the format.
#include <cmath>

#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/TextFormatValues.h"
#include "stage/TextCodec.h"
#include "stage/TextFieldLayout.h"

namespace swf::avm::builtins {

namespace {

// The constructor's arguments in order.
constexpr std::string_view kArgumentOrder[] = {
    "font",   "size",  "color",      "bold",        "italic", "underline", "url",
    "target", "align", "leftMargin", "rightMargin", "indent", "leading"};
// These three are not constructor arguments, so fill sets them to null however many arguments it
// gets.
constexpr std::string_view kOtherMembers[] = {"blockIndent", "bullet", "tabStops"};

// Goes the opposite way to the align parsing in toTextFormat, and the words must match there or a
// format would not survive a round trip. Left has no case of its own and comes out of the default.
std::string alignName(TextAlign a) {
    switch (a) {
        case TextAlign::Right:
            return "right";
        case TextAlign::Center:
            return "center";
        case TextAlign::Justify:
            return "justify";
        default:
            return "left";
    }
}

// Writes all 16 members on every call: the 13 positional ones from args, then the other three. An
// undefined argument is stored as null, and arguments past the thirteenth are ignored. Values go
// in unconverted; toTextFormat converts them when the object is read. With the arguments "Arial"
// and 12, font and size are set and the other 14 members are null.
void fill(Interpreter& vm, const ObjectPtr& o, std::span<const Value> args) {
    for (size_t i = 0; i < std::size(kArgumentOrder); ++i) {
        const Value v = arg(args, i);
        o->put(kArgumentOrder[i], v.isUndefined() ? Value(Null{}) : v);
    }
    for (auto name : kOtherMembers) o->put(name, Value(Null{}));
    (void)vm;
}

// Turns an unset optional into null, the value toTextFormat reads back as unset.
template <typename T>
Value opt(const std::optional<T>& v) {
    return v ? Value(*v) : Value(Null{});
}

}  // namespace

// Reads members by name, so any object will do. A value that is not an object gives a format with
// nothing set. Each helper below writes its target only when the member is neither null nor
// undefined, which keeps "not given" distinct from zero, false or an empty string.
TextFormat toTextFormat(Interpreter& vm, const Value& object) {
    TextFormat f;
    if (!object.isObject()) return f;
    const auto get = [&](std::string_view name) {
        Value v = vm.getMember(object, name);
        return v.isNullish() ? std::optional<Value>() : std::optional<Value>(v);
    };
    // A value that converts to NaN or an infinity counts as not given, so layout never receives it
    // from these members.
    const auto number = [&](std::string_view name, std::optional<double>& into) {
        if (auto v = get(name)) {
            const double n = vm.toNumber(*v);
            if (std::isfinite(n)) into = n;
        }
    };
    // Truthiness depends on the version the interpreter is running, hence the extra argument.
    const auto flag = [&](std::string_view name, std::optional<bool>& into) {
        if (auto v = get(name)) into = toBoolean(*v, vm.version());
    };
    const auto text = [&](std::string_view name, std::optional<std::string>& into) {
        if (auto v = get(name)) into = vm.toString(*v);
    };
    text("font", f.font);
    number("size", f.size);
    // Only the low 24 bits are kept: 0xFF336699 becomes 0x336699, and -1 becomes 0xFFFFFF.
    if (auto v = get("color")) f.color = toUint32(vm.toNumber(*v)) & 0xFFFFFF;
    flag("bold", f.bold);
    flag("italic", f.italic);
    flag("underline", f.underline);
    flag("bullet", f.bullet);
    text("url", f.url);
    text("target", f.target);
    // The match is exact and case-sensitive: "Center" or an unknown word leaves align unset and
    // does not fall back to left.
    if (auto v = get("align")) {
        const std::string a = vm.toString(*v);
        if (a == "left")
            f.align = TextAlign::Left;
        else if (a == "right")
            f.align = TextAlign::Right;
        else if (a == "center")
            f.align = TextAlign::Center;
        else if (a == "justify")
            f.align = TextAlign::Justify;
    }
    number("leftMargin", f.leftMargin);
    number("rightMargin", f.rightMargin);
    number("indent", f.indent);
    number("leading", f.leading);
    number("blockIndent", f.blockIndent);
    // Anything but a real array is ignored. An empty array still sets tabStops, to an empty list,
    // which is different from leaving it unset.
    if (auto v = get("tabStops")) {
        if (auto* a = dynamic_cast<ArrayObject*>(v->asObject())) {
            std::vector<double> stops;
            for (const Value& e : a->elements) stops.push_back(vm.toNumber(e));
            f.tabStops = stops;
        }
    }
    return f;
}

// The prototype is looked up on the global object at each call, so the result follows whatever
// TextFormat is at that moment. If that or its prototype is not an object, the plain object
// prototype is used.
Value fromTextFormat(Interpreter& vm, const TextFormat& f) {
    const Value ctor = vm.global()->getOwnValue("TextFormat");
    const Value proto = ctor.isObject() ? ctor.object()->getOwnValue("prototype") : Value();
    ObjectPtr o = vm.newObject(proto.isObject() ? proto.object() : vm.protos().object);
    // Gives the new object the same members, in the same order, as a constructed one; the puts
    // below then overwrite the nulls.
    fill(vm, o, {});
    o->put("font", opt(f.font));
    o->put("size", opt(f.size));
    o->put("color", f.color ? Value(static_cast<double>(*f.color)) : Value(Null{}));
    o->put("bold", opt(f.bold));
    o->put("italic", opt(f.italic));
    o->put("underline", opt(f.underline));
    o->put("bullet", opt(f.bullet));
    o->put("url", opt(f.url));
    o->put("target", opt(f.target));
    o->put("align", f.align ? Value(alignName(*f.align)) : Value(Null{}));
    o->put("leftMargin", opt(f.leftMargin));
    o->put("rightMargin", opt(f.rightMargin));
    o->put("indent", opt(f.indent));
    o->put("leading", opt(f.leading));
    o->put("blockIndent", opt(f.blockIndent));
    if (f.tabStops) {
        std::vector<Value> stops(f.tabStops->begin(), f.tabStops->end());
        o->put("tabStops", Value(ObjectPtr(vm.newArray(std::move(stops)))));
    } else {
        o->put("tabStops", Value(Null{}));
    }
    return Value(o);
}

// Registers the class with two functions that share fill: the first makes an object of its own and
// returns it, the second fills the self it is handed.
void installTextFormat(Interpreter& vm) {
    const ObjectPtr proto = vm.newObject();
    makeClass(
        vm, "TextFormat", proto,
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            const Value ctor = vm.global()->getOwnValue("TextFormat");
            ObjectPtr o = vm.newObject(ctor.object()->getOwnValue("prototype").object());
            fill(vm, o, args);
            return Value(o);
        },
        [](Interpreter& vm, const Value& self, std::span<const Value> args) {
            fill(vm, self.object(), args);
            return self;
        });
    // getTextExtent(text[, width]): the text laid out in this format on one line, or wrapped
    // at `width`.
    method(vm, proto, "getTextExtent",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               // Layout needs a complete format, so the object's set members are laid over the
               // defaults.
               TextFormat f = TextFormat::defaults();
               f.apply(toTextFormat(vm, self));
               const std::u32string text = toUtf32(vm.toString(arg(args, 0)));
               LayoutOptions o;
               const Value width = arg(args, 1);
               // Only an undefined width turns wrapping off; null still wraps, at whatever it
               // converts to. Without wrapping, the huge width keeps a long line from reaching the
               // edge.
               o.wordWrap = !width.isUndefined();
               o.multiline = true;
               o.width = o.wordWrap ? vm.toNumber(width) : 1e9;
               // Layout takes one format per character. The text is UTF-32 by now, so size()
               // counts code points and the two lengths agree.
               const FieldLayout l =
                   layoutField(text, std::vector<TextFormat>(text.size(), f), f, o);
               const FontFace face = faceOf(f);
               ObjectPtr r = vm.newObject();
               r->put("width", l.textWidth);
               r->put("height", l.textHeight);
               // The field sizes add the gutter twice, once for each opposite edge.
               r->put("textFieldWidth", l.textWidth + 2 * kFieldGutter);
               r->put("textFieldHeight", l.textHeight + 2 * kFieldGutter);
               // Ascent and descent come from the font face, not from the laid out text, so they
               // do not depend on what the text says.
               r->put("ascent", deviceFontMetrics().ascent(face));
               r->put("descent", deviceFontMetrics().descent(face));
               return Value(r);
           });
}

}  // namespace swf::avm::builtins
