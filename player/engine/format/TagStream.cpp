/*
 * Splits a byte stream into tags, each call to next() consuming one header and its body. Callers
 * test atEnd() first, since next() throws on an exhausted stream.
 */
#include "format/TagStream.h"

#include <string>

#include "model/Movie.h"
#include "model/MovieError.h"

namespace swf {

TagHeader TagStream::next() {
    TagHeader tag;
    tag.fileOffset = reader_.fileOffset();
    if (reader_.remaining() < 2)
        throw MovieError("tag header cut short at offset " + std::to_string(tag.fileOffset));
    // The upper ten bits are the code and the lower six the length: 0x0243 is code 9 with 3 bytes.
    const uint16_t codeAndLength = reader_.u16();
    tag.code = codeAndLength >> 6;
    uint32_t length = codeAndLength & 0x3F;
    // A length of 63 is the marker for a 32-bit length that follows, so a body of exactly 63 bytes
    // needs the long form.
    if (length == 0x3F) {
        if (reader_.remaining() < 4)
            throw MovieError(tagName(tag.code) + " tag at offset " +
                             std::to_string(tag.fileOffset) + ": long length field cut short");
        length = reader_.u32();
    }
    if (length > reader_.remaining())
        throw MovieError(tagName(tag.code) + " tag at offset " + std::to_string(tag.fileOffset) +
                         " declares " + std::to_string(length) + " bytes but only " +
                         std::to_string(reader_.remaining()) + " remain");
    tag.bodyFileOffset = reader_.fileOffset();
    tag.body = reader_.take(length);
    return tag;
}

}  // namespace swf
