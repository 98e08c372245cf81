// System.capabilities, the global $version and getVersion(): what this player says about itself.
// The version is the newest file version it plays (8); the screen is what the component told the
// player; the language comes from the locale (LC_ALL, LC_MESSAGES, LANG), as the two-letter code
// the format uses (with the region for Chinese), "xu" when none is set.
#include <cctype>
#include <cstdlib>

#include "avm1/TimelineHost.h"
#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/GeomShared.h"
#include "stage/Player.h"

namespace swf::avm::builtins {

namespace {

constexpr std::string_view kVersion = "LNX 8,0,0,0";

std::string localeLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string locale = value;
        if (locale == "C" || locale == "POSIX" || locale.size() < 2) return "xu";
        std::string code;
        for (char c : locale.substr(0, 2)) code += static_cast<char>(std::tolower(c));
        if (code == "zh") return locale.rfind("zh_TW", 0) == 0 ? "zh-TW" : "zh-CN";
        return code;
    }
    return "xu";
}

double screenSide(Interpreter& vm, bool width) {
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    if (!host) return 0;
    const StageSettings& s = host->player().stageSettings();
    return width ? s.screenWidth : s.screenHeight;
}

}  // namespace

void installSystem(Interpreter& vm) {
    ObjectPtr system = vm.newObject();
    vm.global()->put("System", Value(system), DontEnum);
    ObjectPtr caps = vm.newObject();
    system->put("capabilities", Value(caps), DontEnum);
    caps->put("version", std::string(kVersion));
    caps->put("os", "Linux");
    caps->put("playerType", "StandAlone");
    caps->put("language", localeLanguage());
    caps->put("hasAudio", true);
    caps->put("hasMP3", true);
    caps->put("hasStreamingAudio", true);
    caps->put("hasAudioEncoder", false);
    caps->put("hasVideoEncoder", false);
    caps->put("hasEmbeddedVideo", false);
    caps->put("hasStreamingVideo", false);
    caps->put("hasPrinting", false);
    caps->put("hasAccessibility", false);
    caps->put("hasScreenBroadcast", false);
    caps->put("hasScreenPlayback", false);
    caps->put("isDebugger", false);
    caps->put("localFileReadDisable", false);
    caps->put("avHardwareDisable", true);
    caps->put("screenColor", "color");
    caps->put("pixelAspectRatio", 1.0);
    caps->put("screenDPI", 72.0);
    accessor(vm, caps, "screenResolutionX",
             [](Interpreter& vm, const Value&, std::span<const Value>) {
                 return Value(screenSide(vm, true));
             });
    accessor(vm, caps, "screenResolutionY",
             [](Interpreter& vm, const Value&, std::span<const Value>) {
                 return Value(screenSide(vm, false));
             });
    vm.global()->put("$version", std::string(kVersion), DontEnum);
    method(vm, vm.global(), "getVersion", [](Interpreter&, const Value&, std::span<const Value>) {
        return Value(std::string(kVersion));
    });
}

}  // namespace swf::avm::builtins
