// The display classes a document class extends. Until the display side of this machine exists
// they carry no display state: construction works, frame scripts are recorded, and any other
// member says once that it is not supported yet.
#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {

void installDisplayClasses(Machine& m) {
    auto& b = m.builtins();
    ClassObject* dispatcher =
        m.defineBuiltinClass("flash.events", "EventDispatcher", b.objectClass);
    ClassObject* displayObject = m.defineBuiltinClass("flash.display", "DisplayObject", dispatcher);
    ClassObject* interactive =
        m.defineBuiltinClass("flash.display", "InteractiveObject", displayObject);
    ClassObject* container =
        m.defineBuiltinClass("flash.display", "DisplayObjectContainer", interactive);
    ClassObject* sprite = m.defineBuiltinClass("flash.display", "Sprite", container);
    for (ClassObject* c : {dispatcher, displayObject, interactive, container, sprite})
        c->partial = true;

    // Added after the classes above so that only MovieClip and its subclasses have them.
    ClassObject* movieClip =
        m.defineBuiltinClass("flash.display", "MovieClip", sprite, BuiltinType::None, false);
    movieClip->partial = true;
    m.addMethod(movieClip, "addFrameScript",
                [](Machine& m, const Value& self, std::span<const Value> args) {
                    for (size_t i = 0; i + 1 < args.size(); i += 2)
                        m.frameScripts.set(self, m.toInt32(args[i]), args[i + 1]);
                    return Value();
                });
    m.addMethod(movieClip, "stop", [](Machine& m, const Value& self, std::span<const Value>) {
        m.frameScripts.setPlaying(self, false);
        return Value();
    });
    m.addMethod(movieClip, "play", [](Machine& m, const Value& self, std::span<const Value>) {
        m.frameScripts.setPlaying(self, true);
        return Value();
    });
}

}  // namespace swf::avm2
