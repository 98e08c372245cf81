// Actions that act on timelines and the host: frame control, targets, properties, URL requests,
// clip duplication, dragging, trace and time.
#include <cmath>

#include "avm1/Activation.h"
#include "avm1/UrlRequest.h"

namespace swf::avm {

namespace {
// Carries out the actions that steer clips and the host, and holds the helpers behind them.
// execBasic reads one record's payload, pops its operands with the last pushed first, acts on the
// activation's current target or on a clip named by an operand, and returns false for a code it
// does not handle. Both GetURL forms meet in doGetUrl, while frame expressions go to doGotoFrame2
// or doCall, which split them the same way. The SetTarget actions change which clip later actions
// of the same activation work on, so the order of actions matters.
constexpr uint8_t kLoadVariablesFlag = 0x80;
constexpr uint8_t kLoadTargetFlag = 0x40;

// "path:frame" → path and frame text; no colon gives an empty path.
void splitFramePath(const std::string& s, std::string& path, std::string& frame) {
    // The last colon is the one that splits, so a path may itself contain colons: "a:b:3" gives
    // path "a:b" and frame "3".
    const auto colon = s.rfind(':');
    if (colon == std::string::npos) {
        path.clear();
        frame = s;
    } else {
        path = s.substr(0, colon);
        frame = s.substr(colon + 1);
    }
}
}  // namespace

bool Interpreter::execBasic(Activation& act, const ActionRecord& a, size_t& pc, size_t end) {
    // May be null. Frame actions then do nothing but still count as handled, and WaitForFrame2
    // pops its operand before it checks, so the stack stays balanced.
    Clip* t = act.target.get();
    // GetProperty, SetProperty and StartDrag name their clip by reference or by path; an empty
    // path is the current target.
    auto propertyClip = [&](const Value& target) {
        if (auto clip = clipOf(target)) return clip;
        const std::string path = toString(target);
        return path.empty() ? act.target : resolveTarget(path, act.target);
    };
    switch (a.code) {
        case 0x04:
            if (t) t->nextFrame();
            return true;
        case 0x05:
            if (t) t->prevFrame();
            return true;
        case 0x06:
            if (t) t->play();
            return true;
        case 0x07:
            if (t) t->stop();
            return true;
        case 0x08:
            host_.toggleQuality();
            return true;
        case 0x09:
            host_.stopSounds();
            return true;
        case 0x81: {  // GotoFrame
            auto r = payloadReader(act.bytes, a);
            // The payload counts frames from 0 and clips count from 1, so a stored 0 means frame
            // 1.
            const int frame = r.u16() + 1;
            if (t) t->gotoFrame(frame, false);
            return true;
        }
        case 0x83: {  // GetURL
            auto r = payloadReader(act.bytes, a);
            const std::string url = r.string();
            const std::string target = r.string();
            // This record has no flags byte, so the kind of request follows from the target: one
            // that names a level becomes a movie load, any other passes 0 and can only open a page
            // or send a command.
            doGetUrl(act, url, target, levelNumber(target) >= 0 ? kLoadTargetFlag : 0);
            return true;
        }
        case 0x8A: {  // WaitForFrame
            auto r = payloadReader(act.bytes, a);
            const int frame = r.u16() + 1;
            const int skip = r.u8();
            // The wanted frame is capped at the clip's length. Waiting for frame 20 of a 10-frame
            // clip therefore ends once all 10 are loaded, instead of skipping the guarded actions
            // forever.
            if (t && t->framesLoaded() < std::min(frame, t->totalFrames()))
                pc = skipActions(act.bytes, pc, end, skip);
            return true;
        }
        case 0x8D: {  // WaitForFrame2
            auto r = payloadReader(act.bytes, a);
            const int skip = r.u8();
            const Value frame = pop();
            if (!t) return true;
            int n = 0;
            // Text that does not parse as a number is taken as a label, so "5" is frame 5 even if
            // a label has that text. Unlike the payload frame of WaitForFrame, this number is used
            // without adding 1.
            if (frame.isString() && std::isnan(stringToNumber(frame.string(), act.version)))
                n = t->frameOfLabel(frame.string());
            else
                n = static_cast<int>(toInteger(toNumber(frame)));
            // A frame of 0 or below never waits, and the actions that follow run at once.
            if (n > 0 && t->framesLoaded() < std::min(n, t->totalFrames()))
                pc = skipActions(act.bytes, pc, end, skip);
            return true;
        }
        case 0x8B: {  // SetTarget
            auto r = payloadReader(act.bytes, a);
            const std::string path = r.string();
            // An empty path returns to the target the activation started with, not to the previous
            // one. Any other path is resolved from the current target, so successive relative
            // paths build on each other.
            setTarget(act, path.empty() ? act.originalTarget : resolveTarget(path, act.target));
            return true;
        }
        case 0x20: {  // SetTarget2
            const Value v = pop();
            if (auto clip = clipOf(v)) {
                setTarget(act, clip);
            } else {
                const std::string path = toString(v);
                setTarget(act, path.empty() ? act.originalTarget : resolveTarget(path, act.target));
            }
            return true;
        }
        case 0x8C: {  // GoToLabel
            auto r = payloadReader(act.bytes, a);
            const std::string label = r.string();
            if (t)
                if (const int f = t->frameOfLabel(label); f > 0) t->gotoFrame(f, false);
            return true;
        }
        case 0x9A: {  // GetURL2
            auto r = payloadReader(act.bytes, a);
            const uint8_t flags = r.u8();
            const std::string target = toString(pop());
            const std::string url = toString(pop());
            doGetUrl(act, url, target, flags);
            return true;
        }
        case 0x9F: {  // GotoFrame2
            auto r = payloadReader(act.bytes, a);
            const uint8_t flags = r.u8();
            // The 16-bit bias is in the payload only when bit 2 is set; bit 1 tells whether the
            // clip plays on after the jump.
            const int bias = (flags & 2) ? r.u16() : 0;
            doGotoFrame2(act, pop(), flags & 1, bias);
            return true;
        }
        case 0x9E:  // Call
            doCall(act, pop());
            return true;
        case 0x22: {  // GetProperty
            const Value index = pop();
            const Value target = pop();
            const auto clip = propertyClip(target);
            const double i = toNumber(index);
            // A NaN index fails both comparisons and a fraction is cut, so 2.7 reads property 2.
            // One value is pushed whatever happens, as the script expects a result.
            push(clip && i >= 0 && i < kClipPropertyCount ? getProperty(*clip, static_cast<int>(i))
                                                          : Value());
            return true;
        }
        case 0x23: {  // SetProperty
            const Value value = pop();
            const Value index = pop();
            const Value target = pop();
            const auto clip = propertyClip(target);
            const double i = toNumber(index);
            if (clip && i >= 0 && i < kClipPropertyCount)
                setProperty(*clip, static_cast<int>(i), value);
            return true;
        }
        case 0x24: {  // CloneSprite
            const double depth = toNumber(pop());
            const std::string name = toString(pop());
            const Value source = pop();
            auto clip = clipOf(source);
            if (!clip) clip = resolveTarget(toString(source), act.target);
            // An infinite or NaN depth makes no clone. All three operands are already off the
            // stack by then.
            if (clip && std::isfinite(depth))
                host_.cloneSprite(*clip, name, static_cast<int>(toInt32(depth)));
            return true;
        }
        case 0x25: {  // RemoveSprite
            const Value v = pop();
            auto clip = clipOf(v);
            if (!clip) clip = resolveTarget(toString(v), act.target);
            if (clip) host_.removeSprite(*clip);
            return true;
        }
        case 0x27: {  // StartDrag
            const Value target = pop();
            // The conversion rules stop at version 6, so files of later versions get the version 6
            // result here too.
            const bool lock = toBoolean(pop(), act.version <= 6 ? act.version : 6);
            const bool constrain = toNumber(pop()) != 0;
            std::optional<DragBounds> bounds;
            // The four bounds are on the stack only when the constrain operand is set; popping
            // them otherwise would consume values that belong to other actions.
            if (constrain) {
                DragBounds b;
                // Scripts push left, top, right, bottom, so they come off in reverse.
                b.bottom = toNumber(pop());
                b.right = toNumber(pop());
                b.top = toNumber(pop());
                b.left = toNumber(pop());
                bounds = b;
            }
            // The clip is looked up after the bounds are popped, so a missing clip cannot leave
            // them on the stack.
            const auto clip = propertyClip(target);
            if (clip) host_.startDrag(*clip, lock, bounds);
            return true;
        }
        case 0x28:
            host_.endDrag();
            return true;
        case 0x26: {  // Trace
            const Value v = pop();
            host_.trace(v.isUndefined() ? "undefined" : toString(v));
            return true;
        }
        case 0x34:  // GetTime
            push(std::floor(host_.elapsedMs()));
            return true;
        case 0x45: {  // TargetPath
            const Value v = pop();
            auto clip = clipOf(v);
            push(clip ? Value(targetPath(*clip, false)) : Value());
            return true;
        }
        default:
            // Nothing has been popped or changed for an unknown code.
            return false;
    }
}

// Command URLs go to the host whatever the flags say. A web URL with neither load flag opens as a
// page; with a load flag it is fetched into the player like the other kinds. A URL of another kind
// with neither load flag does nothing.
void Interpreter::doGetUrl(Activation& act, const std::string& url, const std::string& target,
                           uint8_t flags) {
    switch (classifyUrl(url)) {
        case UrlKind::Command:
            host_.command(commandOf(url), target);
            return;
        case UrlKind::Web:
            if (!(flags & (kLoadVariablesFlag | kLoadTargetFlag))) {
                host_.openUrl(url, target);
                return;
            }
            break;
        case UrlKind::Other:
            break;
    }
    // The low two bits pick how variables are sent: 1 is Get, 2 is Post, 0 and 3 send none. Flags
    // 0x41 thus load a movie with Get.
    const SendVars send = (flags & 3) == 1   ? SendVars::Get
                          : (flags & 3) == 2 ? SendVars::Post
                                             : SendVars::None;
    // Tested first, so flags with both load bits set (0xC0) load variables.
    if (flags & kLoadVariablesFlag)
        host_.load(LoadKind::Variables, url, target, send);
    else if (flags & kLoadTargetFlag)
        host_.load(LoadKind::Movie, url, target, send);
    (void)act;
}

// The bias is added to numeric frames but not to labels. With bias 2, "a:5" goes to frame 7 of
// clip a, while "a:intro" goes to the label's own frame.
void Interpreter::doGotoFrame2(Activation& act, const Value& frame, bool play, int bias) {
    std::shared_ptr<Clip> clip = act.target;
    int n = 0;
    if (frame.isString()) {
        std::string path, text;
        splitFramePath(frame.string(), path, text);
        if (!path.empty()) clip = resolveTarget(path, act.target);
        if (!clip) return;
        // The fixed 5 makes the text parse by the same rules whatever version the running code
        // has.
        const double num = stringToNumber(text, 5);
        n = std::isnan(num) ? clip->frameOfLabel(text) : static_cast<int>(toInteger(num)) + bias;
    } else {
        if (!clip) return;
        const double num = toNumber(frame);
        if (!std::isfinite(num)) return;
        // Clamping comes before the cast, because converting an out-of-range double to int is
        // undefined. The limit of 1e9 also leaves room to add a 16-bit bias without overflow.
        n = static_cast<int>(std::clamp(toInteger(num), -1e9, 1e9)) + bias;
    }
    if (n <= 0) return;
    clip->gotoFrame(n, play);
}

// Runs the actions of a frame in place, without moving the clip's playhead. The operand is turned
// into text first, so numbers, labels and "path:frame" all take one route.
void Interpreter::doCall(Activation& act, const Value& frame) {
    std::shared_ptr<Clip> clip = act.target;
    std::string path, text;
    splitFramePath(toString(frame), path, text);
    if (!path.empty()) clip = resolveTarget(path, act.target);
    if (!clip) return;
    const double num = stringToNumber(text, 5);
    const int n = std::isnan(num) ? clip->frameOfLabel(text) : static_cast<int>(toInteger(num));
    if (n <= 0 || n > clip->totalFrames()) return;
    if (++callDepth_ > limits_.maxCallDepth)
        throw ScriptAbort{"script stopped: recursion too deep"};
    for (auto actions : clip->frameActions(n)) {
        auto code = std::make_shared<Code>();
        // The block gets its own copy of the bytes, held by a shared Code. Functions defined while
        // it runs keep that Code, so their bodies remain valid after this call ends.
        code->bytes.assign(actions.begin(), actions.end());
        code->version = act.version;
        Activation inner;
        inner.code = code;
        inner.bytes = code->bytes;
        inner.version = code->version;
        inner.pool = std::make_shared<std::vector<std::string>>();
        // Registers are the caller's own, so what the frame writes there is seen by the caller;
        // the constant pool, in contrast, starts empty.
        inner.registers = act.registers;
        inner.target = inner.originalTarget = clip;
        inner.self = clipObject(clip);
        inner.scope.push_back(inner.self.object());
        run(inner, 0, inner.bytes.size());
    }
    --callDepth_;
}

// A null target stops later frame actions but leaves scope[0] alone, so names are still looked up
// on the previous timeline.
void Interpreter::setTarget(Activation& act, const std::shared_ptr<Clip>& target) {
    act.target = target;
    // Outside functions the current target is also where names are looked up.
    if (!act.inFunction && target && !act.scope.empty()) act.scope[0] = clipObject(target);
}

// The index is cast straight to the enum, so callers must check it against kClipPropertyCount
// first, as execBasic does.
Value Interpreter::getProperty(Clip& clip, int index) {
    switch (static_cast<ClipProperty>(index)) {
        case ClipProperty::CurrentFrame:
            return clip.currentFrame();
        case ClipProperty::TotalFrames:
            return clip.totalFrames();
        case ClipProperty::FramesLoaded:
            return clip.framesLoaded();
        case ClipProperty::Target:
            return targetPath(clip, true);
        case ClipProperty::Name:
            return clip.name();
        default:
            return clip.getProperty(static_cast<ClipProperty>(index));
    }
}

void Interpreter::setProperty(Clip& clip, int index, const Value& v) {
    const auto p = static_cast<ClipProperty>(index);
    switch (p) {
        case ClipProperty::CurrentFrame:
        case ClipProperty::TotalFrames:
        case ClipProperty::Target:
        case ClipProperty::FramesLoaded:
        case ClipProperty::DropTarget:
        case ClipProperty::Url:
        case ClipProperty::XMouse:
        case ClipProperty::YMouse:
            return;  // read-only
        case ClipProperty::Name:
        case ClipProperty::Quality:
            clip.setProperty(p, toString(v));
            return;
        case ClipProperty::Visible:
            clip.setProperty(p, toNumber(v) != 0);
            return;
        default: {
            const double n = toNumber(v);
            // A value that is not a number leaves the property as it was.
            if (!std::isnan(n)) clip.setProperty(p, n);
            return;
        }
    }
}

}  // namespace swf::avm
