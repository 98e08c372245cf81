// Mouse and Stage, both broadcasters (AsBroadcaster.cpp).
//   Mouse.show(), Mouse.hide(): the pointer over the player; listeners hear onMouseDown,
//   onMouseUp, onMouseMove and onMouseWheel(delta) from the script host.
//   Stage.width, Stage.height: the movie's stage in pixels, or the view's under the no-scale
//   mode; Stage.scaleMode ("showAll", "noBorder", "exactFit", "noScale") and Stage.align ("T",
//   "B", "L", "R" and the corners) change how the component shows the movie; Stage.showMenu
//   hides the built-in items of its right-click menu; listeners hear onResize while the mode is
//   no-scale.
// Without the timeline host (no player around) they are there but change nothing.
#include <array>
#include <cctype>

#include "avm1/TimelineHost.h"
#include "avm1/builtins/Builtins.h"
#include "avm1/builtins/GeomShared.h"
#include "stage/Player.h"

namespace swf::avm::builtins {

namespace {

constexpr std::array<std::string_view, 4> kScaleModes = {"showAll", "noBorder", "exactFit",
                                                         "noScale"};

Player* playerOf(Interpreter& vm) {
    auto* host = dynamic_cast<TimelineHost*>(&vm.host());
    return host ? &host->player() : nullptr;
}

// The letters of an alignment in the order the movie format writes them: T or B, then L or R.
std::string alignment(std::string_view text) {
    bool t = false, b = false, l = false, r = false;
    for (char c : text) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
            case 'T':
                t = true;
                break;
            case 'B':
                b = true;
                break;
            case 'L':
                l = true;
                break;
            case 'R':
                r = true;
                break;
            default:
                break;
        }
    }
    std::string out;
    if (t != b) out += t ? "T" : "B";
    if (l != r) out += l ? "L" : "R";
    return out;
}

void installMouse(Interpreter& vm) {
    ObjectPtr mouse = makeBroadcaster(vm);
    vm.global()->put("Mouse", Value(mouse), DontEnum);
    // Each answers whether the pointer showed before.
    const auto showing = [](bool show) {
        return [show](Interpreter& vm, const Value&, std::span<const Value>) {
            Player* player = playerOf(vm);
            if (!player) return Value();
            const bool before = !player->stageSettings().pointerHidden;
            player->changeStageSettings([show](StageSettings& s) { s.pointerHidden = !show; });
            return Value(before);
        };
    };
    method(vm, mouse, "show", showing(true));
    method(vm, mouse, "hide", showing(false));
}

void installStage(Interpreter& vm) {
    ObjectPtr stage = makeBroadcaster(vm);
    vm.global()->put("Stage", Value(stage), DontEnum);
    const auto size = [](bool width) {
        return [width](Interpreter& vm, const Value&, std::span<const Value>) {
            Player* player = playerOf(vm);
            if (!player) return Value();
            const StageSettings& s = player->stageSettings();
            if (s.scaleMode == 3 && s.viewWidth > 0)
                return Value(static_cast<double>(width ? s.viewWidth : s.viewHeight));
            const auto& r = player->stage();
            return Value((width ? r.width() : r.height()) / 20.0);
        };
    };
    accessor(vm, stage, "width", size(true));
    accessor(vm, stage, "height", size(false));
    accessor(
        vm, stage, "scaleMode",
        [](Interpreter& vm, const Value&, std::span<const Value>) {
            Player* player = playerOf(vm);
            if (!player) return Value();
            const int mode = player->stageSettings().scaleMode.value_or(0);
            return Value(std::string(kScaleModes[static_cast<size_t>(std::clamp(mode, 0, 3))]));
        },
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            Player* player = playerOf(vm);
            const std::string name = vm.toString(arg(args, 0));
            for (size_t i = 0; player && i < kScaleModes.size(); ++i)
                if (sameName(name, kScaleModes[i], false))
                    player->changeStageSettings(
                        [i](StageSettings& s) { s.scaleMode = static_cast<int>(i); });
            return Value();
        });
    accessor(
        vm, stage, "align",
        [](Interpreter& vm, const Value&, std::span<const Value>) {
            Player* player = playerOf(vm);
            return player ? Value(player->stageSettings().align) : Value();
        },
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            if (Player* player = playerOf(vm)) {
                const std::string align = alignment(vm.toString(arg(args, 0)));
                player->changeStageSettings([&](StageSettings& s) { s.align = align; });
            }
            return Value();
        });
    accessor(
        vm, stage, "showMenu",
        [](Interpreter& vm, const Value&, std::span<const Value>) {
            Player* player = playerOf(vm);
            return player ? Value(player->stageSettings().showMenu) : Value();
        },
        [](Interpreter& vm, const Value&, std::span<const Value> args) {
            if (Player* player = playerOf(vm)) {
                const bool on = toBoolean(arg(args, 0), vm.version());
                player->changeStageSettings([on](StageSettings& s) { s.showMenu = on; });
            }
            return Value();
        });
}

}  // namespace

void installStageAndMouse(Interpreter& vm) {
    installMouse(vm);
    installStage(vm);
}

}  // namespace swf::avm::builtins
