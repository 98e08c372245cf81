/*
 * Assembles action bytecode for movies from a list of items: finished bytes, labels, and branches
 * still waiting for their target. Each call appends items, and build() measures them, resolves the
 * labels and joins everything into one block. Functions, with and try blocks take other
 * assemblers, build them at once without an end action and append the code behind their own
 * record. Labels therefore belong to the assembler they were added to, and a branch cannot reach
 * into or out of a nested body.
 */
#include "ActionAssembler.h"

#include <bit>
#include <map>
#include <stdexcept>

namespace builder {

namespace {
// Codes from 0x80 up carry a 16-bit length, low byte first, even when the payload is empty: 0x87
// with payload 02 becomes 87 01 00 02. Lower codes are a single byte, and a payload given with one
// is dropped.
std::vector<uint8_t> record(uint8_t code, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out{code};
    if (code >= 0x80) {
        if (payload.size() > 0xFFFF) throw std::length_error("action payload too long");
        out.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(payload.size() >> 8));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

// Throws instead of cutting the size, since a wrong size would make the player end the block in
// the wrong place.
uint16_t bodySize(const std::vector<uint8_t>& body) {
    if (body.size() > 0xFFFF) throw std::length_error("action block too long");
    return static_cast<uint16_t>(body.size());
}
}  // namespace

ActionAssembler& ActionAssembler::op(uint8_t code) {
    return raw(code, {});
}

ActionAssembler& ActionAssembler::raw(uint8_t code, const std::vector<uint8_t>& payload) {
    items_.push_back({record(code, payload), {}, 0, {}});
    return *this;
}

// Adds code as it stands, with no header. Nested bodies use it because they follow their record
// and are not counted in its length.
ActionAssembler& ActionAssembler::bytes(const std::vector<uint8_t>& b) {
    items_.push_back({b, {}, 0, {}});
    return *this;
}

// Packs all the values into one push record, each led by its type byte, so the last value ends on
// top of the stack. A payload over 65535 bytes makes record() throw.
ActionAssembler& ActionAssembler::push(const std::vector<PushValue>& values) {
    ByteWriter w;
    for (const auto& v : values) {
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    w.u8(0), w.string(x);
                } else if constexpr (std::is_same_v<T, float>) {
                    w.u8(1), w.f32(x);
                } else if constexpr (std::is_same_v<T, NullValue>) {
                    w.u8(2);
                } else if constexpr (std::is_same_v<T, UndefinedValue>) {
                    w.u8(3);
                } else if constexpr (std::is_same_v<T, Register>) {
                    w.u8(4), w.u8(x.index);
                } else if constexpr (std::is_same_v<T, bool>) {
                    w.u8(5), w.u8(x ? 1 : 0);
                } else if constexpr (std::is_same_v<T, double>) {
                    // High 32-bit word first.
                    const uint64_t bits = std::bit_cast<uint64_t>(x);
                    // Each half is written as its own u32, so 1.0 gives 0x3FF00000 and then 0.
                    w.u8(6), w.u32(static_cast<uint32_t>(bits >> 32)),
                        w.u32(static_cast<uint32_t>(bits));
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    w.u8(7), w.s32(x);
                } else if constexpr (std::is_same_v<T, Constant>) {
                    // Small indices use the one-byte form: 255 is type 8, while 256 needs type 9
                    // and a u16.
                    if (x.index < 256)
                        w.u8(8), w.u8(static_cast<uint8_t>(x.index));
                    else
                        w.u8(9), w.u16(x.index);
                }
            },
            v);
    }
    return raw(0x96, w.take());
}

// Takes no space in the code and marks where the next item starts, or the end of the code if none
// follows. The name must not be empty, because build() reads an empty name as no label.
ActionAssembler& ActionAssembler::label(const std::string& name) {
    items_.push_back({{}, {}, 0, name});
    return *this;
}

// Stores only the target's name and the opcode, so the label may come later; build() writes the
// record.
ActionAssembler& ActionAssembler::jump(const std::string& label) {
    items_.push_back({{}, label, 0x99, {}});
    return *this;
}

ActionAssembler& ActionAssembler::branchIfTrue(const std::string& label) {
    items_.push_back({{}, label, 0x9D, {}});
    return *this;
}

// Order matters: a Constant pushed later refers to a string by its position here, counted from 0.
ActionAssembler& ActionAssembler::constantPool(const std::vector<std::string>& strings) {
    ByteWriter w;
    w.u16(static_cast<uint16_t>(strings.size()));
    for (const auto& s : strings) w.string(s);
    return raw(0x88, w.take());
}

ActionAssembler& ActionAssembler::storeRegister(uint8_t r) {
    return raw(0x87, {r});
}

// The frame goes in low byte first, so 300 becomes 2C 01.
ActionAssembler& ActionAssembler::gotoFrame(uint16_t frame) {
    return raw(0x81, {static_cast<uint8_t>(frame & 0xFF), static_cast<uint8_t>(frame >> 8)});
}

ActionAssembler& ActionAssembler::getUrl(const std::string& url, const std::string& target) {
    ByteWriter w;
    w.string(url);
    w.string(target);
    return raw(0x83, w.take());
}

ActionAssembler& ActionAssembler::getUrl2(uint8_t flags) {
    return raw(0x9A, {flags});
}

ActionAssembler& ActionAssembler::gotoFrame2(bool play, std::optional<uint16_t> sceneBias) {
    ByteWriter w;
    // Bit 0 means play and bit 1 says that a scene bias follows. A bias of 0 still sets bit 1,
    // because the test is for its presence: playing with bias 10 writes flags 3 and then 10.
    w.u8(static_cast<uint8_t>((play ? 1 : 0) | (sceneBias ? 2 : 0)));
    if (sceneBias) w.u16(*sceneBias);
    return raw(0x9F, w.take());
}

ActionAssembler& ActionAssembler::setTarget(const std::string& path) {
    ByteWriter w;
    w.string(path);
    return raw(0x8B, w.take());
}

ActionAssembler& ActionAssembler::goToLabel(const std::string& label) {
    ByteWriter w;
    w.string(label);
    return raw(0x8C, w.take());
}

// The skip count is a number of actions, not of bytes.
ActionAssembler& ActionAssembler::waitForFrame(uint16_t frame, uint8_t skipCount) {
    return raw(0x8A,
               {static_cast<uint8_t>(frame & 0xFF), static_cast<uint8_t>(frame >> 8), skipCount});
}

ActionAssembler& ActionAssembler::waitForFrame2(uint8_t skipCount) {
    return raw(0x8D, {skipCount});
}

ActionAssembler& ActionAssembler::defineFunction(const std::string& name,
                                                 const std::vector<std::string>& params,
                                                 const ActionAssembler& body) {
    // The body gets no end action, as its stored size tells the player where it stops and normal
    // code resumes.
    const auto code = body.build(false);
    ByteWriter w;
    w.string(name);
    w.u16(static_cast<uint16_t>(params.size()));
    for (const auto& p : params) w.string(p);
    w.u16(bodySize(code));
    raw(0x9B, w.take());
    return bytes(code);
}

// Differs from defineFunction in its register count, its flags and a register for each parameter.
// A parameter with register 0 is passed as a named variable.
ActionAssembler& ActionAssembler::defineFunction2(const std::string& name, uint8_t registerCount,
                                                  uint16_t flags,
                                                  const std::vector<Function2Param>& params,
                                                  const ActionAssembler& body) {
    const auto code = body.build(false);
    ByteWriter w;
    w.string(name);
    w.u16(static_cast<uint16_t>(params.size()));
    w.u8(registerCount);
    w.u8(static_cast<uint8_t>(flags & 0xFF));
    w.u8(static_cast<uint8_t>(flags >> 8));
    for (const auto& p : params) {
        w.u8(p.reg);
        w.string(p.name);
    }
    w.u16(bodySize(code));
    raw(0x8E, w.take());
    return bytes(code);
}

// The record holds only the body's size: a 3-byte body gives 94 02 00 03 00, followed by those
// three bytes.
ActionAssembler& ActionAssembler::with(const ActionAssembler& body) {
    const auto code = body.build(false);
    ByteWriter w;
    w.u16(bodySize(code));
    raw(0x94, w.take());
    return bytes(code);
}

ActionAssembler& ActionAssembler::tryBlock(const ActionAssembler& tryBody,
                                           const ActionAssembler* catchBody,
                                           const ActionAssembler* finallyBody,
                                           const std::string& catchName,
                                           std::optional<uint8_t> catchRegister) {
    auto catchCode = catchBody ? catchBody->build(false) : std::vector<uint8_t>{};
    const auto finallyCode = finallyBody ? finallyBody->build(false) : std::vector<uint8_t>{};
    // Builds a finished jump record by hand, since the distance is already known. It counts from
    // the end of the jump, where the catch body starts, so a 10-byte catch gives 99 02 00 0A 00.
    auto jumpOver = [](size_t n) {
        const auto off = static_cast<uint16_t>(n);
        return std::vector<uint8_t>{0x99, 2, 0, static_cast<uint8_t>(off & 0xFF),
                                    static_cast<uint8_t>(off >> 8)};
    };
    // The try body jumps over the catch body to the finally body, as compilers lay it out.
    auto tryCode = tryBody.build(false);
    // The jump is part of the try body, so it must be appended before the size is taken below.
    // Without it, a try body that ends normally would run on into the catch body.
    if (catchBody) {
        const auto j = jumpOver(catchCode.size());
        tryCode.insert(tryCode.end(), j.begin(), j.end());
    }
    ByteWriter w;
    // Bit 2 says the caught value goes to a register, bit 1 that there is a finally body and bit 0
    // that there is a catch body. Either the register or the name is written, even without a catch
    // body.
    w.u8(static_cast<uint8_t>((catchRegister ? 4 : 0) | (finallyBody ? 2 : 0) |
                              (catchBody ? 1 : 0)));
    w.u16(bodySize(tryCode));
    w.u16(bodySize(catchCode));
    w.u16(bodySize(finallyCode));
    if (catchRegister)
        w.u8(*catchRegister);
    else
        w.string(catchName);
    // The three bodies follow in the order of their sizes above. The sizes are checked first, so
    // one that is too long throws before anything is added.
    raw(0x8F, w.take());
    bytes(tryCode);
    bytes(catchCode);
    return bytes(finallyCode);
}

// Works in two passes: the first finds where each item starts, the second writes the bytes. This
// allows branches to labels further on.
std::vector<uint8_t> ActionAssembler::build(bool endAction) const {
    std::map<std::string, size_t> labels;
    std::vector<size_t> offsets(items_.size() + 1);
    size_t pos = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        offsets[i] = pos;
        // A name used twice keeps its last position.
        if (!items_[i].labelName.empty()) labels[items_[i].labelName] = pos;
        // A branch always takes five bytes: opcode, two length bytes and a 16-bit offset. Its size
        // is thus known before its target is.
        pos += items_[i].branchTo.empty() ? items_[i].bytes.size() : 5;
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.branchTo.empty()) {
            out.insert(out.end(), it.bytes.begin(), it.bytes.end());
            continue;
        }
        const auto found = labels.find(it.branchTo);
        if (found == labels.end()) throw std::invalid_argument("unknown label " + it.branchTo);
        // Counts from the end of the branch. With a label at 0 and the jump at 1, the offset is 0
        // - 6 = -6, written as FA FF. A label directly after the jump gives 0.
        const auto offset =
            static_cast<int64_t>(found->second) - static_cast<int64_t>(offsets[i] + 5);
        if (offset < -32768 || offset > 32767) throw std::length_error("branch too far");
        const auto o = static_cast<uint16_t>(static_cast<int16_t>(offset));
        out.insert(out.end(), {it.branchCode, 2, 0, static_cast<uint8_t>(o & 0xFF),
                               static_cast<uint8_t>(o >> 8)});
    }
    if (endAction) out.push_back(0);
    return out;
}

void addDoAction(MovieBuilder& movie, const ActionAssembler& actions) {
    movie.rawTag(12, actions.build(), true);
}

// The sprite's id comes before the actions, which distinguishes this payload from the one
// addDoAction writes.
void addDoInitAction(MovieBuilder& movie, uint16_t spriteId, const ActionAssembler& actions) {
    ByteWriter w;
    w.u16(spriteId);
    w.bytes(actions.build());
    movie.rawTag(59, w.take(), true);
}

}  // namespace builder
