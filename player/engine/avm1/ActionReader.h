#pragma once
// Decodes action records (code, optional length and payload) out of an action list. Every read
// is checked against the list; a record that runs past it is reported as malformed, never read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/BitReader.h"

namespace swf::avm {

// An action list copied out of its tag, with the version of the file it came from.
struct Code {
    std::vector<uint8_t> bytes;
    int version = 6;
};

struct ActionRecord {
    uint8_t code = 0;
    size_t offset = 0;         // of the code byte
    size_t payloadOffset = 0;  // of the first payload byte
    size_t length = 0;         // payload length
    size_t next = 0;           // offset of the next record
};

// Reads the record at `pos`; false when it does not fit before `end`.
bool readAction(std::span<const uint8_t> bytes, size_t pos, size_t end, ActionRecord& out);

// A reader over one record's payload (throws MovieError on overrun).
inline BitReader payloadReader(std::span<const uint8_t> bytes, const ActionRecord& a) {
    return BitReader(bytes.subspan(a.payloadOffset, a.length), a.payloadOffset);
}

// Push type 6: two little-endian 32-bit words, the high word first.
double readPushDouble(BitReader& r);

// The offset after `count` records starting at `pos` (for WaitForFrame's skip count), capped at
// `end`.
size_t skipActions(std::span<const uint8_t> bytes, size_t pos, size_t end, int count);

}  // namespace swf::avm
