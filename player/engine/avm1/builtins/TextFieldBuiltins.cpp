// TextField: the members of text fields (accessors on TextField.prototype that read and write
// the field on stage), their methods, MovieClip.createTextField and TextField.getFontList.
// Fields from the file and fields scripts make are the same objects.
#include <algorithm>
#include <cmath>

#include "avm1/TimelineHost.h"
#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/TextFormatValues.h"
#include "stage/Player.h"
#include "stage/SpriteInstance.h"
#include "stage/TextCodec.h"
#include "stage/TextField.h"

namespace swf::avm::builtins {

namespace {

using Getter = std::function<Value(Interpreter&, TextField&)>;
using Setter = std::function<void(Interpreter&, TextField&, const Value&)>;

// Lets scripts read and change text fields on stage through accessors and methods on one shared
// prototype. The properties hold no values of their own: accessor and onField find the TextField
// behind self on each call and answer undefined when there is none. Settings in FieldOptions are
// changed by copying the options, editing the copy and handing it back through setOptions. Script
// numbers pass through number or index, so that NaN, infinities and values out of range do not
// reach a cast or the field. installTextField also adds createTextField to the clip prototype,
// which makes a field, places it in a sprite and returns its script object.
TimelineHost* stageHost(Interpreter& vm) {
    return dynamic_cast<TimelineHost*>(&vm.host());
}

// Creates the property on the prototype and then attaches both natives to it; put has to run
// before find. get and set are moved into the natives, which outlive this call. A null set is
// allowed and is what makes a member read-only.
void accessor(Interpreter& vm, const ObjectPtr& proto, std::string_view name, Getter get,
              Setter set) {
    proto->put(name, Value(), DontEnum);
    Property* p = proto->find(name);
    p->getter = vm.newNative(
        [get = std::move(get)](Interpreter& vm, const Value& self, std::span<const Value>) {
            auto field = TimelineHost::fieldOf(self);
            return field ? get(vm, *field) : Value();
        });
    // Members without a setter ignore writes instead of taking a value of their own.
    p->setter = vm.newNative(
        [set = std::move(set)](Interpreter& vm, const Value& self, std::span<const Value> args) {
            auto field = TimelineHost::fieldOf(self);
            if (field && set) set(vm, *field, arg(args, 0));
            return Value();
        });
}

// A setting of FieldOptions, read and written as a boolean.
void flag(Interpreter& vm, const ObjectPtr& proto, std::string_view name,
          bool FieldOptions::*member) {
    // The member pointer is captured by value and selects the option on each call, so one function
    // serves all boolean settings. Objects are reduced to a primitive before the conversion, and
    // the file's version takes part in what counts as true.
    accessor(
        vm, proto, name,
        [member](Interpreter&, TextField& f) { return Value(f.options().*member); },
        [member](Interpreter& vm, TextField& f, const Value& v) {
            FieldOptions o = f.options();
            o.*member = toBoolean(vm.toPrimitive(v), vm.version());
            f.setOptions(o);
        });
}

// Keeps only the lower 24 bits of a colour: 0x80FF0000 is stored as 0xFF0000, and -1 as 0xFFFFFF.
void colour(Interpreter& vm, const ObjectPtr& proto, std::string_view name,
            uint32_t FieldOptions::*member) {
    accessor(
        vm, proto, name,
        [member](Interpreter&, TextField& f) { return Value(double(f.options().*member)); },
        [member](Interpreter& vm, TextField& f, const Value& v) {
            FieldOptions o = f.options();
            o.*member = toUint32(vm.toNumber(v)) & 0xFFFFFF;
            f.setOptions(o);
        });
}

using Reader = std::function<Value(TextField&)>;
// Passes no setter, so assigning to such a member is ignored and does not create a value on the
// field's object that would hide the real one.
void readOnly(Interpreter& vm, const ObjectPtr& proto, std::string_view name, Reader read) {
    accessor(
        vm, proto, name, [read = std::move(read)](Interpreter&, TextField& f) { return read(f); },
        nullptr);
}

// Turns NaN and the infinities into 0, so an unusable number given for a position or size acts as
// 0.
double number(Interpreter& vm, const Value& v) {
    const double n = vm.toNumber(v);
    return std::isfinite(n) ? n : 0;
}

// A range argument: a character index clamped to the text.
size_t index(Interpreter& vm, const Value& v, size_t length) {
    const double n = vm.toNumber(v);
    // Written as a negated comparison so that NaN ends up at 0 together with zero and the
    // negatives. Then 2.9 gives 2, and in a text of 5 characters 9 gives 5, one past the last.
    if (!(n > 0)) return 0;
    return static_cast<size_t>(std::min<double>(toInteger(n), static_cast<double>(length)));
}

std::string autoSizeName(AutoSize a) {
    switch (a) {
        case AutoSize::Left:
            return "left";
        case AutoSize::Center:
            return "center";
        case AutoSize::Right:
            return "right";
        default:
            return "none";
    }
}

// The lambdas passed in must not refer to vm or proto from here, since they run long after
// installation; they get the interpreter and the field as parameters instead.
void installMembers(Interpreter& vm, const ObjectPtr& proto) {
    accessor(
        vm, proto, "text", [](Interpreter&, TextField& f) { return Value(f.text()); },
        [](Interpreter& vm, TextField& f, const Value& v) { f.setText(vm.toString(v)); });
    accessor(
        vm, proto, "htmlText", [](Interpreter&, TextField& f) { return Value(f.htmlText()); },
        [](Interpreter& vm, TextField& f, const Value& v) { f.setHtmlText(vm.toString(v)); });
    flag(vm, proto, "html", &FieldOptions::html);
    flag(vm, proto, "multiline", &FieldOptions::multiline);
    flag(vm, proto, "wordWrap", &FieldOptions::wordWrap);
    flag(vm, proto, "password", &FieldOptions::password);
    flag(vm, proto, "selectable", &FieldOptions::selectable);
    flag(vm, proto, "border", &FieldOptions::border);
    flag(vm, proto, "background", &FieldOptions::background);
    flag(vm, proto, "embedFonts", &FieldOptions::embedFonts);
    flag(vm, proto, "condenseWhite", &FieldOptions::condenseWhite);
    colour(vm, proto, "borderColor", &FieldOptions::borderColor);
    colour(vm, proto, "backgroundColor", &FieldOptions::backgroundColor);
    // Reads the colour of the first character, or of the empty range at 0 when there is no text,
    // and 0 when the format has no colour.
    accessor(
        vm, proto, "textColor",
        [](Interpreter&, TextField& f) {
            return Value(double(f.formatOf(0, f.chars().empty() ? 0 : 1).color.value_or(0)));
        },
        [](Interpreter& vm, TextField& f, const Value& v) {
            // A format with nothing but the colour set, given both to the existing text and to the
            // format for new text, so that characters added later are covered as well.
            TextFormat c;
            c.color = toUint32(vm.toNumber(v)) & 0xFFFFFF;
            f.setFormat(c, 0, f.chars().size());
            f.setNewTextFormat(c);
        });
    accessor(
        vm, proto, "type",
        [](Interpreter&, TextField& f) { return Value(f.options().input ? "input" : "dynamic"); },
        [](Interpreter& vm, TextField& f, const Value& v) {
            const std::string t = vm.toString(v);
            // Other words, including different capitals such as "Input", leave the field as it
            // was.
            if (t != "input" && t != "dynamic") return;
            FieldOptions o = f.options();
            o.input = t == "input";
            f.setOptions(o);
        });
    accessor(
        vm, proto, "autoSize",
        [](Interpreter&, TextField& f) { return Value(autoSizeName(f.options().autoSize)); },
        [](Interpreter& vm, TextField& f, const Value& v) {
            FieldOptions o = f.options();
            // Booleans are taken before the string comparison: true means left and false none. Any
            // string that is not listed below, such as "LEFT", turns automatic sizing off.
            if (v.isBool()) {
                o.autoSize = v.boolean() ? AutoSize::Left : AutoSize::None;
            } else {
                const std::string s = vm.toString(v);
                o.autoSize = s == "left"     ? AutoSize::Left
                             : s == "center" ? AutoSize::Center
                             : s == "right"  ? AutoSize::Right
                             : s == "true"   ? AutoSize::Left
                                             : AutoSize::None;
            }
            f.setOptions(o);
        });
    // Zero inside means no limit and is shown to scripts as null. Null, undefined, NaN and
    // negative numbers all write that zero, and the cap of 1e9 keeps the cast within int.
    accessor(
        vm, proto, "maxChars",
        [](Interpreter&, TextField& f) {
            return f.options().maxChars > 0 ? Value(double(f.options().maxChars)) : Value(Null{});
        },
        [](Interpreter& vm, TextField& f, const Value& v) {
            FieldOptions o = f.options();
            const double n = v.isNullish() ? 0 : number(vm, v);
            o.maxChars = n > 0 ? static_cast<int>(std::min(n, 1e9)) : 0;
            f.setOptions(o);
        });
    // No restriction and an empty one are different states: null or undefined clears the optional,
    // while an empty string is stored as a set without characters and reads back as an empty
    // string.
    accessor(
        vm, proto, "restrict",
        [](Interpreter&, TextField& f) {
            return f.options().restrict ? Value(toUtf8(*f.options().restrict)) : Value(Null{});
        },
        [](Interpreter& vm, TextField& f, const Value& v) {
            FieldOptions o = f.options();
            if (v.isNullish())
                o.restrict.reset();
            else
                o.restrict = toUtf32(vm.toString(v));
            f.setOptions(o);
        });
    accessor(
        vm, proto, "variable",
        [](Interpreter&, TextField& f) {
            return f.options().variable.empty() ? Value(Null{}) : Value(f.options().variable);
        },
        [](Interpreter& vm, TextField& f, const Value& v) {
            // An empty name stands for no variable and reads back as null, so writing null,
            // undefined or an empty string has the same effect.
            FieldOptions o = f.options();
            o.variable = v.isNullish() ? std::string() : vm.toString(v);
            f.setOptions(o);
            // Has to follow setOptions, so that the host works with the new variable name.
            if (auto* host = stageHost(vm)) host->syncTextVariables();
        });
    accessor(
        vm, proto, "scroll", [](Interpreter&, TextField& f) { return Value(f.scroll()); },
        [](Interpreter& vm, TextField& f, const Value& v) {
            // Clamped before the cast, because converting a double outside the range of int is
            // undefined.
            f.setScroll(static_cast<int>(std::clamp(number(vm, v), -1e9, 1e9)));
        });
    accessor(
        vm, proto, "hscroll", [](Interpreter&, TextField& f) { return Value(f.hscroll()); },
        [](Interpreter& vm, TextField& f, const Value& v) { f.setHScroll(number(vm, v)); });
    readOnly(vm, proto, "maxscroll", [](TextField& f) { return Value(f.maxScroll()); });
    readOnly(vm, proto, "maxhscroll", [](TextField& f) { return Value(f.maxHScroll()); });
    readOnly(vm, proto, "bottomScroll", [](TextField& f) { return Value(f.bottomScroll()); });
    readOnly(vm, proto, "textWidth", [](TextField& f) { return Value(f.layout().textWidth); });
    readOnly(vm, proto, "textHeight", [](TextField& f) { return Value(f.layout().textHeight); });
    // Counts characters of the decoded text, the same unit that index clamps to in the format and
    // replace methods.
    readOnly(vm, proto, "length", [](TextField& f) { return Value(double(f.chars().size())); });

    // The display properties fields share with clips.
    const auto numeric = [&](std::string_view name, double (DisplayObject::*get)() const,
                             void (DisplayObject::*set)(double)) {
        accessor(
            vm, proto, name, [get](Interpreter&, TextField& f) { return Value((f.*get)()); },
            [set](Interpreter& vm, TextField& f, const Value& v) { (f.*set)(number(vm, v)); });
    };
    numeric("_x", &DisplayObject::x, &DisplayObject::setX);
    numeric("_y", &DisplayObject::y, &DisplayObject::setY);
    numeric("_xscale", &DisplayObject::xScale, &DisplayObject::setXScale);
    numeric("_yscale", &DisplayObject::yScale, &DisplayObject::setYScale);
    numeric("_rotation", &DisplayObject::rotation, &DisplayObject::setRotation);
    numeric("_alpha", &DisplayObject::alpha, &DisplayObject::setAlpha);
    // A field's size is its box: setting it makes the box larger, not the text.
    accessor(
        vm, proto, "_width", [](Interpreter&, TextField& f) { return Value(f.width()); },
        [](Interpreter& vm, TextField& f, const Value& v) {
            // The written size is the one seen in the parent, so it is divided by the scale to get
            // the box: at an _xscale of 200, writing 100 makes the box 50 wide. The sign is
            // dropped so that a mirrored field keeps a positive box, and with a scale of 0 the
            // write is ignored, as there is nothing to divide by.
            const double scale = f.xScale() / 100;
            if (scale != 0) f.setBoxSize(number(vm, v) / std::abs(scale), f.boxHeight());
        });
    accessor(
        vm, proto, "_height", [](Interpreter&, TextField& f) { return Value(f.height()); },
        [](Interpreter& vm, TextField& f, const Value& v) {
            // The same as for _width on the other axis; the present box width is passed back so
            // that only the height changes.
            const double scale = f.yScale() / 100;
            if (scale != 0) f.setBoxSize(f.boxWidth(), number(vm, v) / std::abs(scale));
        });
    accessor(
        vm, proto, "_visible", [](Interpreter&, TextField& f) { return Value(f.visible()); },
        [](Interpreter& vm, TextField& f, const Value& v) {
            f.setVisible(toBoolean(vm.toPrimitive(v), vm.version()));
        });
    accessor(
        vm, proto, "_name", [](Interpreter&, TextField& f) { return Value(f.name()); },
        [](Interpreter& vm, TextField& f, const Value& v) { f.setName(vm.toString(v)); });
    readOnly(vm, proto, "_target", [](TextField& f) { return Value(f.targetPath()); });
    accessor(
        vm, proto, "_parent",
        [](Interpreter& vm, TextField& f) {
            auto* host = stageHost(vm);
            // Undefined for a field without a parent, for instance one that has been removed from
            // its clip.
            return host && f.parent() ? host->scriptValueOf(f.parent()) : Value();
        },
        nullptr);
    accessor(
        vm, proto, "_xmouse",
        [](Interpreter& vm, TextField& f) {
            auto* host = stageHost(vm);
            // The pointer is in stage coordinates, so the inverse of the field's stage matrix
            // brings it into the field's own space, with its scale and rotation taken out. A
            // matrix with determinant 0, such as that of a field scaled to 0, has no inverse, and
            // the answer is then 0. Dividing by 20 turns twips into pixels: 400 gives 20.
            const Matrix m = f.stageMatrix();
            if (!host || m.determinant() == 0) return Value(0.0);
            return Value(m.inverted().apply(host->player().pointer()).x / 20.0);
        },
        nullptr);
    accessor(
        vm, proto, "_ymouse",
        [](Interpreter& vm, TextField& f) {
            auto* host = stageHost(vm);
            const Matrix m = f.stageMatrix();
            if (!host || m.determinant() == 0) return Value(0.0);
            return Value(m.inverted().apply(host->player().pointer()).y / 20.0);
        },
        nullptr);
}

using FieldFn = std::function<Value(Interpreter&, TextField&, std::span<const Value>)>;
// Adapts a function on a TextField to the native signature. It is used for the methods that need
// the field itself; on any other object they return undefined without running.
NativeFn onField(FieldFn fn) {
    return [fn = std::move(fn)](Interpreter& vm, const Value& self, std::span<const Value> args) {
        auto field = TimelineHost::fieldOf(self);
        return field ? fn(vm, *field, args) : Value();
    };
}

void installMethods(Interpreter& vm, const ObjectPtr& proto) {
    // getTextFormat(), (index) or (begin, end)
    method(vm, proto, "getTextFormat",
           onField([](Interpreter& vm, TextField& f, std::span<const Value> args) {
               const size_t n = f.chars().size();
               // Without arguments the range is the whole text. A single index covers one
               // character, so 3 means 3 to 4, and an index at or past the end gives an empty
               // range there.
               size_t begin = 0, end = n;
               if (args.size() == 1) {
                   begin = index(vm, args[0], n);
                   end = std::min(begin + 1, n);
               } else if (args.size() >= 2) {
                   begin = index(vm, args[0], n);
                   // An end before the begin is raised to it, so (5, 2) reads the empty range at
                   // 5.
                   end = std::max(begin, index(vm, args[1], n));
               }
               return fromTextFormat(vm, f.formatOf(begin, end));
           }));
    // setTextFormat(format), (index, format) or (begin, end, format)
    method(vm, proto, "setTextFormat",
           onField([](Interpreter& vm, TextField& f, std::span<const Value> args) {
               const size_t n = f.chars().size();
               if (args.empty()) return Value();
               // The format is the last argument in all three forms, so only the number of
               // arguments tells whether indexes precede it. Both ends are clamped to the text.
               const TextFormat format = toTextFormat(vm, args.back());
               size_t begin = 0, end = n;
               if (args.size() == 2) {
                   begin = index(vm, args[0], n);
                   end = std::min(begin + 1, n);
               } else if (args.size() >= 3) {
                   begin = index(vm, args[0], n);
                   end = index(vm, args[1], n);
               }
               f.setFormat(format, begin, end);
               return Value();
           }));
    method(vm, proto, "getNewTextFormat",
           onField([](Interpreter& vm, TextField& f, std::span<const Value>) {
               return fromTextFormat(vm, f.newTextFormat());
           }));
    method(vm, proto, "setNewTextFormat",
           onField([](Interpreter& vm, TextField& f, std::span<const Value> args) {
               f.setNewTextFormat(toTextFormat(vm, arg(args, 0)));
               return Value();
           }));
    // replaceSel(text): the selection (or the caret) of the field becomes the text.
    method(vm, proto, "replaceSel",
           onField([](Interpreter& vm, TextField& f, std::span<const Value> args) {
               const std::u32string with = toUtf32(vm.toString(arg(args, 0)));
               // With nothing selected, both ends are expected to be the caret, and the text is
               // then inserted without removing anything.
               f.replaceText(f.selectionBegin(), f.selectionEnd(), with);
               return Value();
           }));
    method(vm, proto, "replaceText",
           onField([](Interpreter& vm, TextField& f, std::span<const Value> args) {
               const size_t n = f.chars().size();
               const size_t begin = index(vm, arg(args, 0), n);
               // Never before begin: (2, 2, "ab") inserts at 2 and removes nothing, and so does
               // (2, 0, "ab").
               const size_t end = std::max(begin, index(vm, arg(args, 1), n));
               f.replaceText(begin, end, toUtf32(vm.toString(arg(args, 2))));
               return Value();
           }));
    method(vm, proto, "removeTextField",
           onField([](Interpreter&, TextField& f, std::span<const Value>) {
               // Only fields scripts made go; those from the file stay, as clips do.
               if (f.parent() && !f.placedByTimeline()) f.parent()->removeChild(f.depth());
               return Value();
           }));
    method(vm, proto, "getDepth", onField([](Interpreter&, TextField& f, std::span<const Value>) {
               // Undoes the offset createTextField adds, so a field created at depth 5 answers 5.
               // Fields placed below kScriptDepthBase answer a negative number.
               return Value(double(f.depth() - kScriptDepthBase));
           }));
    // Returns the object's own _listeners array and makes it on first use. Looking only at own
    // values keeps fields from sharing one list through the prototype; a value that is not an
    // array is replaced. DontEnum hides it from for-in loops. The pointer is borrowed: the
    // property keeps the array alive.
    const auto listeners = [](Interpreter& vm, const Value& self) -> ArrayObject* {
        Object* o = self.asObject();
        if (!o) return nullptr;
        auto* a = dynamic_cast<ArrayObject*>(o->getOwnValue("_listeners").asObject());
        if (a) return a;
        auto made = vm.newArray();
        o->put("_listeners", Value(ObjectPtr(made)), DontEnum);
        return made.get();
    };
    // Works on the script object and not on the field, so it does not go through onField. Adding
    // the same listener again answers true but does not store it twice, so it is listed once; a
    // value that is not an object is refused with false.
    method(vm, proto, "addListener",
           [listeners](Interpreter& vm, const Value& self, std::span<const Value> args) {
               ArrayObject* a = listeners(vm, self);
               const Value l = arg(args, 0);
               if (!a || !l.isObject()) return Value(false);
               for (const Value& e : a->elements)
                   if (Interpreter::strictEquals(e, l)) return Value(true);
               a->elements.push_back(l);
               return Value(true);
           });
    method(vm, proto, "removeListener",
           [listeners](Interpreter& vm, const Value& self, std::span<const Value> args) {
               ArrayObject* a = listeners(vm, self);
               if (!a) return Value(false);
               const Value l = arg(args, 0);
               // Uses the same strict comparison as addListener. One erase is enough, since
               // addListener stores no duplicates; a listener that was never added gives false.
               auto it = std::find_if(a->elements.begin(), a->elements.end(), [&](const Value& e) {
                   return Interpreter::strictEquals(e, l);
               });
               if (it == a->elements.end()) return Value(false);
               a->elements.erase(it);
               return Value(true);
           });
}

}  // namespace

void installTextField(Interpreter& vm) {
    const ObjectPtr proto = vm.newObject();
    // No construct function is given here, and calling TextField returns undefined; scripts get
    // their fields from createTextField.
    auto ctor = makeClass(
        vm, "TextField", proto,
        [](Interpreter&, const Value&, std::span<const Value>) { return Value(); }, nullptr);
    installMembers(vm, proto);
    installMethods(vm, proto);
    // TextField.getFontList(): the device fonts a format may name; the generic three first.
    method(vm, ctor, "getFontList", [](Interpreter& vm, const Value&, std::span<const Value>) {
        std::vector<Value> names{Value("_sans"), Value("_serif"), Value("_typewriter")};
        // The families are asked for on each call, and the script gets a new array that it may
        // change freely.
        for (const std::string& family : deviceFontMetrics().families()) names.emplace_back(family);
        return Value(ObjectPtr(vm.newArray(std::move(names))));
    });
    // createTextField(name, depth, x, y, width, height): an empty dynamic field in this clip.
    method(vm, vm.protos().clip, "createTextField",
           [](Interpreter& vm, const Value& self, std::span<const Value> args) {
               auto* host = stageHost(vm);
               auto clip = vm.clipOf(self);
               auto sprite = clip ? TimelineHost::instanceOf(*clip) : nullptr;
               // All six arguments are required. A missing one, a self that is not a clip with a
               // sprite, or a host without a timeline gives undefined and creates nothing.
               if (!host || !sprite || args.size() < 6) return Value();
               const double depth = vm.toNumber(args[1]);
               // With this lower bound the depth plus kScriptDepthBase is never below 0, and the
               // finite, bounded value can be cast to int. A depth of -kScriptDepthBase lands on
               // 0.
               if (!std::isfinite(depth) || depth < -kScriptDepthBase || depth > 0xFFFF)
                   return Value();
               // The field is complete with size and position before it is placed. Sizes and
               // positions that are not finite become 0.
               auto field = std::make_shared<TextField>(sprite->context(), number(vm, args[4]),
                                                        number(vm, args[5]));
               field->setX(number(vm, args[2]));
               field->setY(number(vm, args[3]));
               auto* placed =
                   sprite->placeObject(field, static_cast<int>(toInteger(depth)) + kScriptDepthBase,
                                       vm.toString(args[0]));
               // When the sprite does not take the field, the script gets undefined, and the
               // unplaced field is released with the local pointer.
               if (!placed) return Value();
               return Value(host->fieldObject(*field));
           });
}

}  // namespace swf::avm::builtins
