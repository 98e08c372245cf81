#pragma once
// Writes AVM1 action lists in code for tests and demo movies: named action codes, pushes of every
// value type, labels with Jump/If resolved to byte offsets, constant pools, function, With and
// Try bodies assembled from nested assemblers, and raw records for damaged code.
//
//   builder::ActionAssembler a;
//   a.push("i").push(0).op(op::SetVariable);
//   a.label("loop").push("i").op(op::GetVariable).op(op::Trace).jump("loop");
//   m.addDoAction(a);   // see addDoAction below
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "MovieBuilder.h"

namespace builder {

namespace op {
// Actions without payload, by code.
enum : uint8_t {
    End = 0x00,
    NextFrame = 0x04,
    PrevFrame = 0x05,
    Play = 0x06,
    Stop = 0x07,
    ToggleQuality = 0x08,
    StopSounds = 0x09,
    Add = 0x0A,
    Subtract = 0x0B,
    Multiply = 0x0C,
    Divide = 0x0D,
    Equals = 0x0E,
    Less = 0x0F,
    And = 0x10,
    Or = 0x11,
    Not = 0x12,
    StringEquals = 0x13,
    StringLength = 0x14,
    StringExtract = 0x15,
    Pop = 0x17,
    ToInteger = 0x18,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    SetTarget2 = 0x20,
    StringAdd = 0x21,
    GetProperty = 0x22,
    SetProperty = 0x23,
    CloneSprite = 0x24,
    RemoveSprite = 0x25,
    Trace = 0x26,
    StartDrag = 0x27,
    EndDrag = 0x28,
    StringLess = 0x29,
    Throw = 0x2A,
    CastOp = 0x2B,
    ImplementsOp = 0x2C,
    RandomNumber = 0x30,
    MBStringLength = 0x31,
    CharToAscii = 0x32,
    AsciiToChar = 0x33,
    GetTime = 0x34,
    MBStringExtract = 0x35,
    MBCharToAscii = 0x36,
    MBAsciiToChar = 0x37,
    Delete = 0x3A,
    Delete2 = 0x3B,
    DefineLocal = 0x3C,
    CallFunction = 0x3D,
    Return = 0x3E,
    Modulo = 0x3F,
    NewObject = 0x40,
    DefineLocal2 = 0x41,
    InitArray = 0x42,
    InitObject = 0x43,
    TypeOf = 0x44,
    TargetPath = 0x45,
    Enumerate = 0x46,
    Add2 = 0x47,
    Less2 = 0x48,
    Equals2 = 0x49,
    ToNumber = 0x4A,
    ToString = 0x4B,
    PushDuplicate = 0x4C,
    StackSwap = 0x4D,
    GetMember = 0x4E,
    SetMember = 0x4F,
    Increment = 0x50,
    Decrement = 0x51,
    CallMethod = 0x52,
    NewMethod = 0x53,
    InstanceOf = 0x54,
    Enumerate2 = 0x55,
    BitAnd = 0x60,
    BitOr = 0x61,
    BitXor = 0x62,
    BitLShift = 0x63,
    BitRShift = 0x64,
    BitURShift = 0x65,
    StrictEquals = 0x66,
    Greater = 0x67,
    StringGreater = 0x68,
    Extends = 0x69,
    Call = 0x9E,
};
}  // namespace op

// One value of a Push record.
struct Register {
    uint8_t index;
};
struct Constant {
    uint16_t index;
};
struct NullValue {};
struct UndefinedValue {};
using PushValue = std::variant<std::string, double, int32_t, float, bool, NullValue, UndefinedValue,
                               Register, Constant>;

struct Function2Param {
    uint8_t reg;  // 0 = a named local
    std::string name;
};

class ActionAssembler {
public:
    // An action without payload (codes below 0x80, and Call).
    ActionAssembler& op(uint8_t code);
    // Any record: the code and its payload as given.
    ActionAssembler& raw(uint8_t code, const std::vector<uint8_t>& payload);
    // Bytes as given, with no record header (for damaged lists).
    ActionAssembler& bytes(const std::vector<uint8_t>& b);

    // One Push record per call; several values may share one record.
    ActionAssembler& push(const PushValue& v) { return push(std::vector<PushValue>{v}); }
    ActionAssembler& push(const char* s) { return push(PushValue(std::string(s))); }
    ActionAssembler& push(const std::string& s) { return push(PushValue(s)); }
    ActionAssembler& push(int v) { return push(PushValue(static_cast<int32_t>(v))); }
    ActionAssembler& push(double v) { return push(PushValue(v)); }
    ActionAssembler& push(bool v) { return push(PushValue(v)); }
    ActionAssembler& push(const std::vector<PushValue>& values);
    ActionAssembler& pushNull() { return push(PushValue(NullValue{})); }
    ActionAssembler& pushUndefined() { return push(PushValue(UndefinedValue{})); }

    ActionAssembler& label(const std::string& name);
    ActionAssembler& jump(const std::string& label);
    ActionAssembler& branchIfTrue(const std::string& label);

    ActionAssembler& constantPool(const std::vector<std::string>& strings);
    ActionAssembler& storeRegister(uint8_t r);
    ActionAssembler& gotoFrame(uint16_t zeroBasedFrame);
    ActionAssembler& getUrl(const std::string& url, const std::string& target);
    ActionAssembler& getUrl2(uint8_t flags);
    ActionAssembler& gotoFrame2(bool play, std::optional<uint16_t> sceneBias = std::nullopt);
    ActionAssembler& setTarget(const std::string& path);
    ActionAssembler& goToLabel(const std::string& label);
    ActionAssembler& waitForFrame(uint16_t zeroBasedFrame, uint8_t skipCount);
    ActionAssembler& waitForFrame2(uint8_t skipCount);

    ActionAssembler& defineFunction(const std::string& name, const std::vector<std::string>& params,
                                    const ActionAssembler& body);
    // `flags`: byte 0 in the low 8 bits (PreloadThis = 0x01 ... PreloadParent = 0x80),
    // PreloadGlobal = 0x100.
    ActionAssembler& defineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                     const std::vector<Function2Param>& params,
                                     const ActionAssembler& body);
    ActionAssembler& with(const ActionAssembler& body);
    // A try block; the catch binds to `catchName`, or to register `catchRegister` when set.
    // Compilers end the try and catch bodies with a jump past them; the builder does that here.
    ActionAssembler& tryBlock(const ActionAssembler& tryBody, const ActionAssembler* catchBody,
                              const ActionAssembler* finallyBody,
                              const std::string& catchName = "e",
                              std::optional<uint8_t> catchRegister = std::nullopt);

    // The assembled list; with `endAction` it ends with the 0x00 end action.
    std::vector<uint8_t> build(bool endAction = true) const;

private:
    struct Item {
        std::vector<uint8_t> bytes;
        std::string branchTo;  // non-empty: a Jump/If whose offset is resolved at build
        uint8_t branchCode = 0;
        std::string labelName;  // non-empty: a label, no bytes
    };
    std::vector<Item> items_;
};

// A DoAction tag in the current frame.
void addDoAction(MovieBuilder& movie, const ActionAssembler& actions);
// A DoInitAction tag for sprite `spriteId` in the current frame.
void addDoInitAction(MovieBuilder& movie, uint16_t spriteId, const ActionAssembler& actions);

}  // namespace builder
