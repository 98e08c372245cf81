/*
 * Walks action records by offset: readAction checks one record against `end` and sets `next`,
 * which skipActions follows from record to record.
 */
#include "avm1/ActionReader.h"

#include <bit>

namespace swf::avm {

bool readAction(std::span<const uint8_t> bytes, size_t pos, size_t end, ActionRecord& out) {
    if (end > bytes.size() || pos >= end) return false;
    out.offset = pos;
    out.code = bytes[pos];
    if (out.code < 0x80) {
        out.payloadOffset = pos + 1;
        out.length = 0;
        out.next = pos + 1;
        return true;
    }
    // Codes from 0x80 up carry a two-byte length, low byte first: 0x05 0x01 means 261.
    if (end - pos < 3) return false;
    out.length = static_cast<size_t>(bytes[pos + 1] | (bytes[pos + 2] << 8));
    out.payloadOffset = pos + 3;
    // Comparing with the space left avoids an addition that could overflow.
    if (out.length > end - out.payloadOffset) return false;
    out.next = out.payloadOffset + out.length;
    return true;
}

double readPushDouble(BitReader& r) {
    const uint64_t hi = r.u32();
    const uint64_t lo = r.u32();
    return std::bit_cast<double>((hi << 32) | lo);
}

size_t skipActions(std::span<const uint8_t> bytes, size_t pos, size_t end, int count) {
    ActionRecord a;
    for (int i = 0; i < count; ++i) {
        // A malformed record ends the skip at `end`.
        if (!readAction(bytes, pos, end, a)) return end;
        pos = a.next;
    }
    return pos;
}

}  // namespace swf::avm
