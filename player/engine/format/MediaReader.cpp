/*
 * Turns font, text, bitmap and morph shape tags into dictionary characters. The public read wraps
 * readTag and turns a MovieError or a failed allocation into a message on stderr and an empty
 * result, so the caller goes on with the next tag. Fonts and shared JPEG tables are kept between
 * calls, so tags must come in file order: font info amends a font read earlier, and a DefineBits
 * image takes the tables as they stand at that moment. Outlines are charged to the budget as they
 * are read, while a bitmap is wrapped in a decoding function instead of being decoded here.
 */
#include "format/MediaReader.h"

#include <iostream>
#include <new>
#include <string>

#include "format/MorphReader.h"
#include "format/TextReader.h"
#include "model/Bitmap.h"
#include "model/MovieError.h"
#include "model/Text.h"

namespace swf {
namespace {

enum MediaTag : uint16_t {
    kDefineFont = 10,
    kDefineText = 11,
    kDefineFontInfo = 13,
    kDefineText2 = 33,
    kDefineEditText = 37,
    kDefineFont2 = 48,
    kDefineFontInfo2 = 62,
    kDefineFont3 = 75,
    kDefineBits = 6,
    kJpegTables = 8,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineMorphShape = 46,
    kDefineMorphShape2 = 84,
};

// Falls back to tagName for codes without a case here; kJpegTables ends up as "tag 8", since
// neither switch names it.
std::string mediaTagName(uint16_t code) {
    switch (code) {
        case kDefineBits:
            return "DefineBits";
        case kDefineFont:
            return "DefineFont";
        case kDefineText:
            return "DefineText";
        case kDefineFontInfo:
            return "DefineFontInfo";
        case kDefineBitsLossless:
            return "DefineBitsLossless";
        case kDefineBitsJpeg2:
            return "DefineBitsJPEG2";
        case kDefineText2:
            return "DefineText2";
        case kDefineBitsJpeg3:
            return "DefineBitsJPEG3";
        case kDefineBitsLossless2:
            return "DefineBitsLossless2";
        case kDefineEditText:
            return "DefineEditText";
        case kDefineMorphShape:
            return "DefineMorphShape";
        case kDefineFont2:
            return "DefineFont2";
        case kDefineFontInfo2:
            return "DefineFontInfo2";
        case kDefineFont3:
            return "DefineFont3";
        case kDefineMorphShape2:
            return "DefineMorphShape2";
        default:
            return tagName(code);
    }
}

// Fonts, texts, morphs and bitmaps share Kind::Other, so the payload pointer the caller sets next
// is what tells them apart.
Character other(uint16_t id, uint16_t code) {
    Character c;
    c.kind = Character::Kind::Other;
    c.id = id;
    c.tagCode = code;
    return c;
}

}  // namespace

// Keep this list in step with the switch in readTag: a code accepted here without a case there is
// dropped silently, because MovieReader tries nothing else once this returns true.
bool MediaReader::handles(uint16_t code) {
    switch (code) {
        case kDefineFont:
        case kDefineText:
        case kDefineFontInfo:
        case kDefineText2:
        case kDefineEditText:
        case kDefineFont2:
        case kDefineFontInfo2:
        case kDefineFont3:
        case kDefineMorphShape:
        case kDefineMorphShape2:
        case kDefineBits:
        case kJpegTables:
        case kDefineBitsLossless:
        case kDefineBitsJpeg2:
        case kDefineBitsJpeg3:
        case kDefineBitsLossless2:
            return true;
        default:
            return false;
    }
}

// An empty result means either that the tag defines no character (JPEG tables, font info) or that
// it was skipped; only the message on stderr tells the two apart.
std::optional<Character> MediaReader::read(const TagHeader& tag, uint8_t version) {
    try {
        return readTag(tag, version);
    } catch (const MovieError& e) {
        std::cerr << "swf: " << mediaTagName(tag.code) << " at offset " << tag.fileOffset
                  << " skipped: " << e.what() << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << "swf: " << mediaTagName(tag.code) << " at offset " << tag.fileOffset
                  << " skipped: out of memory\n";
    }
    return std::nullopt;
}

std::optional<Character> MediaReader::readTag(const TagHeader& tag, uint8_t /*version*/) {
    BitReader r(tag.body, tag.bodyFileOffset);
    switch (tag.code) {
        case kDefineFont:
        case kDefineFont2:
        case kDefineFont3: {
            auto font = std::make_shared<Font>(
                tag.code == kDefineFont ? readFont1(r) : readFont2(r, tag.code == kDefineFont3));
            // The outlines are charged before the font is stored, so a font that breaks the budget
            // reaches neither fonts_ nor the dictionary.
            size_t edges = 0;
            for (const Path& glyph : font->glyphs) edges += segmentCount(glyph);
            budget_.addEdges(edges);
            // The map and the returned character share one Font, so font info read later also
            // shows in a character already handed out. A second font with the same id takes over
            // the map entry, while the first lives on in its own character.
            fonts_.insert_or_assign(font->id, font);
            Character c = other(font->id, tag.code);
            c.font = std::move(font);
            return c;
        }
        case kDefineFontInfo:
        case kDefineFontInfo2: {
            // Reading the id also moves r to the data readFontInfo expects. Info for an unknown
            // font is ignored, and no character results because the font is changed in place.
            auto it = fonts_.find(r.u16());
            if (it != fonts_.end()) readFontInfo(r, tag.code == kDefineFontInfo2, *it->second);
            return std::nullopt;
        }
        case kDefineText:
        case kDefineText2: {
            auto text = std::make_shared<StaticText>(readStaticText(r, tag.code == kDefineText2));
            // Outlines come from the fonts bound when drawn; each glyph draws at least one segment.
            budget_.addEdges(text->glyphs.size());
            Character c = other(text->id, tag.code);
            c.text = std::move(text);
            return c;
        }
        case kDefineEditText: {
            auto text = std::make_shared<EditTextDef>(readEditText(r));
            Character c = other(text->id, tag.code);
            c.editText = std::move(text);
            return c;
        }
        case kDefineMorphShape:
        case kDefineMorphShape2: {
            auto morph = std::make_shared<MorphShape>(
                readMorphShape(r, tag.code == kDefineMorphShape ? 1 : 2));
            // Both outlines are held in memory, so both count: 100 start edges and 100 end edges
            // cost 200.
            budget_.addEdges(morph->startEdges.size() + morph->endEdges.size());
            Character c = other(morph->id, tag.code);
            c.morph = std::move(morph);
            return c;
        }
        case kJpegTables:
            // A later table tag replaces the earlier one as a whole. Bitmaps already read are not
            // affected, since each DefineBits decoder holds its own copy.
            jpegTables_.assign(tag.body.begin(), tag.body.end());
            return std::nullopt;
        case kDefineBits:
        case kDefineBitsJpeg2:
        case kDefineBitsJpeg3:
        case kDefineBitsLossless:
        case kDefineBitsLossless2:
            return bitmapCharacter(tag, r);
        default:
            return std::nullopt;
    }
}

std::optional<Character> MediaReader::bitmapCharacter(const TagHeader& tag, BitReader& r) {
    const uint16_t id = r.u16();
    // The data stays where it is, in the movie's body, which lives as long as the characters
    // defined in it.
    EncodedBitmap::Decoder decode;
    if (tag.code == kDefineBitsLossless || tag.code == kDefineBitsLossless2) {
        decode = [data = r.take(r.remaining()), alpha = tag.code == kDefineBitsLossless2](
                     const BitmapAdmission& admit) { return decodeLossless(data, alpha, admit); };
    } else {
        // DefineBitsJPEG3 gives the image size first because alpha data follows the image. With
        // 1004 bytes left and a size of 900, the image takes 900 and the alpha the last 100. In
        // the other JPEG tags the image runs to the end.
        const size_t imageSize = tag.code == kDefineBitsJpeg3 ? r.u32() : r.remaining();
        const auto image = r.take(imageSize);
        // Checked while the tag is read, so an unsupported format is reported and skipped by read
        // instead of failing later in the JPEG decoder.
        if (image.size() >= 4 && image[0] == 0x89 && image[1] == 'P')
            throw MovieError("PNG image data is not supported");
        if (image.size() >= 4 && image[0] == 'G' && image[1] == 'I' && image[2] == 'F')
            throw MovieError("GIF image data is not supported");
        const auto alpha =
            tag.code == kDefineBitsJpeg3 ? r.take(r.remaining()) : std::span<const uint8_t>{};
        // The shared tables may still change after this tag: these are the ones it was read with.
        decode = [tables = tag.code == kDefineBits ? jpegTables_ : std::vector<uint8_t>{}, image,
                  alpha](const BitmapAdmission& admit) {
            // The alpha goes on after decoding because it is applied to the finished bitmap; with
            // no alpha bytes the bitmap stays as decoded.
            Bitmap bm = decodeJpeg(tables, image, admit);
            if (!alpha.empty()) applyAlphaPlane(bm, alpha);
            return bm;
        };
    }
    Character c = other(id, tag.code);
    c.bitmap = std::make_shared<const EncodedBitmap>(id, std::move(decode), bitmapMemory_);
    return c;
}

}  // namespace swf
