/*
 * Decodes the bodies of the sound tags into plain structs. The start readers differ only in naming
 * the sound by id or by class name, and share readSoundInfo with the button reader; the format
 * byte is split in one place for both defined and streamed sounds.
 */
#include "format/SoundReader.h"

namespace swf {
namespace {

SoundFormat readFormatBits(uint8_t bits) {
    SoundFormat f;
    // Codec in the top four bits, then two of rate, one of sample size and one of channels: 0x2F
    // is codec 2, rate code 3, 16-bit, stereo.
    f.codec = bits >> 4;
    f.rateCode = (bits >> 2) & 3;
    f.sixteenBit = bits & 2;
    f.stereo = bits & 1;
    return f;
}

}  // namespace

SoundDef readDefineSound(BitReader& r) {
    SoundDef d;
    d.id = r.u16();
    d.format = readFormatBits(r.u8());
    d.sampleCount = r.u32();
    d.data = r.take(r.remaining());
    return d;
}

SoundInfo readSoundInfo(BitReader& r) {
    SoundInfo info;
    const uint8_t flags = r.u8();
    info.stop = flags & 0x20;
    info.noMultiple = flags & 0x10;
    // Optional fields follow in the order of the low flag bits; absent ones keep SoundInfo's
    // defaults.
    if (flags & 0x01) info.inPoint = r.u32();
    if (flags & 0x02) info.outPoint = r.u32();
    if (flags & 0x04) info.loops = r.u16();
    if (flags & 0x08) {
        const uint8_t count = r.u8();
        info.envelope.reserve(count);
        for (uint8_t i = 0; i < count; ++i) {
            SoundEnvelopePoint p;
            p.position44 = r.u32();
            p.left = r.u16();
            p.right = r.u16();
            info.envelope.push_back(p);
        }
    }
    return info;
}

StartSound readStartSound(BitReader& r) {
    StartSound s;
    s.soundId = r.u16();
    s.info = readSoundInfo(r);
    return s;
}

StartSound readStartSound2(BitReader& r) {
    StartSound s;
    s.className = r.string();
    s.info = readSoundInfo(r);
    return s;
}

StreamHead readStreamHead(BitReader& r) {
    StreamHead h;
    r.u8();  // the playback format is advisory
    h.format = readFormatBits(r.u8());
    h.samplesPerBlock = r.u16();
    // The seek value exists only for MP3, and a tag that ends without it is accepted.
    if (h.format.codec == sound_codec::kMp3 && r.remaining() >= 2) h.latencySeek = r.s16();
    return h;
}

void readButtonSounds(BitReader& r, ButtonDef& button) {
    for (StartSound& s : button.sounds) {
        if (r.atEnd()) break;
        s.soundId = r.u16();
        // An id of 0 means no sound for that transition, and no SOUNDINFO follows it.
        if (s.soundId != 0) s.info = readSoundInfo(r);
    }
}

}  // namespace swf
