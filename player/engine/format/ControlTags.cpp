/*
 * Decodes the tags that put characters on the display list and take them off. Fields carry no
 * lengths of their own, so each must be read in file order, even one whose value is dropped, or
 * the fields after it are misread. Filters are measured by skipFilters and kept as raw bytes,
 * while clip actions go to readClipActions.
 */
#include "format/ControlTags.h"

#include "format/ShapeReader.h"

namespace swf {

void skipFilters(BitReader& r) {
    const uint8_t count = r.u8();
    for (int i = 0; i < count; ++i) {
        const uint8_t id = r.u8();
        switch (id) {
            case 0:
                r.skip(23);
                break;
            case 1:
                r.skip(9);
                break;
            case 2:
                r.skip(15);
                break;
            case 3:
                r.skip(27);
                break;
            case 4:
            case 7:
                // The size depends on a leading count: 3 entries make 19 + 15 = 34 bytes after the
                // count byte.
                r.skip(19 + 5 * size_t{r.u8()});
                break;
            case 5: {
                const size_t x = r.u8(), y = r.u8();
                // The matrix size comes from its two dimensions: 3 by 3 makes 8 + 36 + 5 = 49
                // bytes.
                r.skip(8 + 4 * x * y + 5);
                break;
            }
            case 6:
                r.skip(80);
                break;
            default:
                // An unknown filter has no known length, so nothing after it could be located. The
                // offset steps back over the id byte just read.
                throw MovieError("unknown filter " + std::to_string(id) + " at offset " +
                                 std::to_string(r.fileOffset() - 1));
        }
    }
}

PlaceObject readPlaceObject(BitReader& r, int placeVersion, uint8_t swfVersion) {
    PlaceObject p;
    if (placeVersion == 1) {
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = readMatrix(r);
        // The colour transform is optional here and has no flag; only leftover bytes show that it
        // is present.
        if (!r.atEnd()) p.colorTransform = readColorTransform(r, false);
        return p;
    }
    const uint8_t flags = r.u8();
    // Zero for older versions switches off every field that depends on the second flags byte.
    const uint8_t flags2 = placeVersion >= 3 ? r.u8() : 0;
    p.depth = r.u16();
    const bool move = flags & 0x01;
    const bool hasCharacter = flags & 0x02;
    p.mode = move ? (hasCharacter ? PlaceObject::Mode::Replace : PlaceObject::Mode::Move)
                  : PlaceObject::Mode::Place;
    if ((flags2 & 0x08) || ((flags2 & 0x10) && hasCharacter)) r.string();  // class name
    if (hasCharacter) p.characterId = r.u16();
    if (flags & 0x04) p.matrix = readMatrix(r);
    if (flags & 0x08) p.colorTransform = readColorTransform(r, true);
    if (flags & 0x10) p.ratio = r.u16();
    if (flags & 0x20) p.name = r.string();
    if (flags & 0x40) p.clipDepth = r.u16();
    if (flags2 & 0x01) {
        const size_t start = r.position();
        skipFilters(r);
        p.filters = r.bytes().subspan(start, r.position() - start);
    }
    if (flags2 & 0x02) {
        const uint8_t mode = r.u8();
        // Values outside 2 to 14 become Normal, so the cast never sees an unexpected number.
        p.blendMode = mode >= 2 && mode <= 14 ? static_cast<BlendMode>(mode) : BlendMode::Normal;
    }
    if (flags2 & 0x04) p.cacheAsBitmap = r.u8() != 0;
    // Takes all the remaining bytes, so this has to stay the last field read.
    if (flags & 0x80) p.clipActions = readClipActions(r.take(r.remaining()), swfVersion);
    return p;
}

RemoveObject readRemoveObject(BitReader& r, int removeVersion) {
    RemoveObject o;
    if (removeVersion == 1) r.u16();  // the character id is redundant
    o.depth = r.u16();
    return o;
}

}  // namespace swf
