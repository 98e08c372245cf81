// Reads DefineMorphShape and DefineMorphShape2: paired start and end styles, then the start and
// the end edges.
#include "format/MorphReader.h"

#include <string>

#include "format/ShapeReader.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// Reads one fill for both ends of the morph. Each value is stored as a start and end pair, so the
// order of the reads is the file layout; kind, spread and bitmap id are stored once and given to
// both.
void readMorphFill(BitReader& r, FillStyle& start, FillStyle& end) {
    const uint8_t type = r.u8();
    switch (type) {
        case 0x00:
            start.kind = end.kind = FillStyle::Kind::Solid;
            start.color = readRgba(r);
            end.color = readRgba(r);
            break;
        case 0x10:
        case 0x12:
        case 0x13: {
            start.kind = end.kind = type == 0x10   ? FillStyle::Kind::Linear
                                    : type == 0x12 ? FillStyle::Kind::Radial
                                                   : FillStyle::Kind::Focal;
            start.matrix = readMatrix(r);
            end.matrix = readMatrix(r);
            // The top two bits choose the spread and the low four the number of stops: 0x83 means
            // Repeat with 3 stops. A spread value of 3 falls back to Pad.
            const uint8_t head = r.u8();
            const size_t count = head & 0x0F;
            // Rejecting zero keeps at least one stop in every gradient read here, which
            // readMorphLine needs when it takes the first stop's colour.
            if (count == 0) throw MovieError("morph gradient without stops");
            const auto spread = (head >> 6) == 1   ? SpreadMode::Reflect
                                : (head >> 6) == 2 ? SpreadMode::Repeat
                                                   : SpreadMode::Pad;
            start.gradient.spread = end.gradient.spread = spread;
            for (size_t i = 0; i < count; ++i) {
                const double sr = r.u8() / 255.0;
                const Rgba sc = readRgba(r);
                const double er = r.u8() / 255.0;
                const Rgba ec = readRgba(r);
                start.gradient.stops.push_back({sr, sc});
                end.gradient.stops.push_back({er, ec});
            }
            break;
        }
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            start.kind = end.kind = FillStyle::Kind::Bitmap;
            start.bitmapId = end.bitmapId = r.u16();
            start.matrix = readMatrix(r);
            end.matrix = readMatrix(r);
            // The type encodes two switches: 0x40 repeats and is smoothed, 0x41 is only smoothed,
            // 0x42 only repeats, and 0x43 does neither.
            start.bitmapRepeat = end.bitmapRepeat = type == 0x40 || type == 0x42;
            start.bitmapSmooth = end.bitmapSmooth = type == 0x40 || type == 0x41;
            break;
        default:
            throw MovieError("unknown morph fill type " + std::to_string(type));
    }
}

void readMorphLine(BitReader& r, int version, LineStyle& start, LineStyle& end) {
    start.width = r.u16();
    end.width = r.u16();
    if (version == 1) {
        start.color = readRgba(r);
        end.color = readRgba(r);
        return;
    }
    if (readLineStyle2Flags(r, start)) {
        FillStyle a, b;
        readMorphFill(r, a, b);
        start.color = a.kind == FillStyle::Kind::Solid ? a.color : a.gradient.stops[0].color;
        end.color = b.kind == FillStyle::Kind::Solid ? b.color : b.gradient.stops[0].color;
    } else {
        start.color = readRgba(r);
        end.color = readRgba(r);
    }
    // Caps, joins and flags are stored once and were read into start alone, so end takes all of
    // start and then gets back its own width and colour.
    LineStyle shared = start;
    shared.width = end.width;
    shared.color = end.color;
    end = shared;
}

// A byte of 0xFF announces a 16-bit count: FF 2C 01 gives 300. The check against the bytes left
// comes before the callers resize their lists, so a damaged count cannot ask for a huge
// allocation.
size_t readCount(BitReader& r) {
    size_t n = r.u8();
    if (n == 0xFF) n = r.u16();
    // Every style takes at least a few bytes.
    if (n > r.remaining()) throw MovieError("more morph styles than bytes");
    return n;
}

}  // namespace

MorphShape readMorphShape(BitReader& r, int version) {
    MorphShape m;
    m.id = r.u16();
    m.startBounds = readRect(r);
    m.endBounds = readRect(r);
    if (version == 2) {
        // Version 2 has a second pair of rectangles and a flags byte. They are not used, but must
        // be read to reach the offset field.
        readRect(r);
        readRect(r);
        r.u8();
    }
    const uint32_t offset = r.u32();
    // The offset counts from the byte after its own field, so the position is taken once the field
    // is read: 40 plus an offset of 200 gives 240.
    const size_t endEdgesAt = r.position() + offset;
    const size_t fills = readCount(r);
    m.startFills.resize(fills);
    m.endFills.resize(fills);
    for (size_t i = 0; i < fills; ++i) readMorphFill(r, m.startFills[i], m.endFills[i]);
    const size_t lines = readCount(r);
    m.startLines.resize(lines);
    m.endLines.resize(lines);
    for (size_t i = 0; i < lines; ++i) readMorphLine(r, version, m.startLines[i], m.endLines[i]);
    // The start edges are read against a copy of the start styles, since the morph keeps its own.
    // The end edges get an empty group: they supply geometry only.
    StyleGroup first;
    first.fills = m.startFills;
    first.lines = m.startLines;
    m.startEdges = readShapeRecords(r, 3, std::move(first), false).front().edges;
    // The offset says where the end edges start; when it points elsewhere in the tag, trust it.
    if (offset != 0 && endEdgesAt < r.bytes().size()) r.seek(endEdgesAt);
    m.endEdges = readShapeRecords(r, 3, StyleGroup{}, false).front().edges;
    return m;
}

}  // namespace swf
