/*
 * Decodes one sound or stream into interleaved stereo floats. Bytes pass through a parser when
 * there is one (MP3), then sendPacket feeds the codec, receiveFrames takes the decoded frames out
 * and trims them by the skip and limit counts, and convert resamples what is left and appends it.
 * The codec, parser and resampler keep state between calls, so pieces must arrive in order. The
 * skip and limit are set before the data they apply to, and finish comes last because it puts the
 * codec into draining.
 */
#include "audio/SoundDecoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/LibAv.h"

namespace swf::audio {
namespace {

// Both PCM kinds are read as little-endian, and 8-bit samples as unsigned. An unlisted codec gives
// AV_CODEC_ID_NONE, which the constructor turns into a SoundError.
AVCodecID codecIdOf(const SoundFormat& f) {
    switch (f.codec) {
        case sound_codec::kPcmNative:
        case sound_codec::kPcmLittle:
            return f.sixteenBit ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
        case sound_codec::kAdpcm:
            return AV_CODEC_ID_ADPCM_SWF;
        case sound_codec::kMp3:
            return AV_CODEC_ID_MP3;
        case sound_codec::kNellymoser16k:
        case sound_codec::kNellymoser8k:
        case sound_codec::kNellymoser:
            return AV_CODEC_ID_NELLYMOSER;
        case sound_codec::kSpeex:
            return AV_CODEC_ID_SPEEX;
        default:
            return AV_CODEC_ID_NONE;
    }
}

bool isSpeech(const SoundFormat& f) {
    return f.codec == sound_codec::kSpeex || f.codec == sound_codec::kNellymoser16k ||
           f.codec == sound_codec::kNellymoser8k || f.codec == sound_codec::kNellymoser;
}

}  // namespace

struct SoundDecoder::Codec {
    const LibAv* av = nullptr;
    AVCodecContext* context = nullptr;
    AVCodecParserContext* parser = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // What the resampler was set up for; a stream may change it midway (MP3 frame headers).
    int inRate = 0;
    int inChannels = 0;
    int inFormat = -1;
    // Resampler output in the source's own channel count, before convert spreads it to stereo.
    // Kept between calls so that its storage is reused.
    std::vector<float> scratch;

    // Also runs when the SoundDecoder constructor throws halfway, since codec_ is built by then.
    // Pointers may therefore still be null, and a null `av` means that nothing was allocated.
    ~Codec() {
        if (!av) return;
        av->swr_free(&resampler);
        if (parser) av->av_parser_close(parser);
        av->avcodec_free_context(&context);
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
    }
};

SoundDecoder::SoundDecoder(const SoundFormat& format, int outputRate)
    : codec_(std::make_unique<Codec>()), outputRate_(outputRate) {
    std::string problem;
    codec_->av = libAv(problem);
    if (!codec_->av) throw SoundError("sounds cannot be decoded: " + problem);
    const LibAv& av = *codec_->av;
    const AVCodecID id = codecIdOf(format);
    // A format without an id and an id without a decoder end in the same error below.
    const AVCodec* decoder = id == AV_CODEC_ID_NONE ? nullptr : av.avcodec_find_decoder(id);
    if (!decoder)
        throw SoundError("sound format " + std::to_string(format.codec) +
                         " has no decoder in this build");
    codec_->context = av.avcodec_alloc_context3(decoder);
    codec_->frame = av.av_frame_alloc();
    codec_->packet = av.av_packet_alloc();
    if (!codec_->context || !codec_->frame || !codec_->packet)
        throw SoundError("out of memory for a sound decoder");
    AVCodecContext& c = *codec_->context;
    // Rate, layout and block size must be in place before avcodec_open2, because raw samples have
    // no header to supply them.
    c.sample_rate = format.sampleRate();
    // The speech codecs are mono whatever the type bit says.
    av.av_channel_layout_default(&c.ch_layout, isSpeech(format) ? 1 : format.channels());
    // Bytes of one sample across the channels: 16-bit stereo gives 2 * 2 = 4, 8-bit mono gives 1.
    if (id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_U8)
        c.block_align = c.ch_layout.nb_channels * (format.sixteenBit ? 2 : 1);
    if (av.avcodec_open2(&c, decoder, nullptr) < 0)
        throw SoundError("the decoder for sound format " + std::to_string(format.codec) +
                         " does not open");
    // Whether a parser exists is what decode and finish test to choose their path. With one, a
    // piece of data may end in the middle of a coded frame.
    if (id == AV_CODEC_ID_MP3) codec_->parser = av.av_parser_init(id);
}

SoundDecoder::~SoundDecoder() = default;

void SoundDecoder::decode(std::span<const uint8_t> data, std::vector<float>& out) {
    const LibAv& av = *codec_->av;
    // Without a parser the whole piece goes to the codec as a single packet.
    if (!codec_->parser) {
        sendPacket(data, out);
        return;
    }
    while (!data.empty()) {
        uint8_t* frameData = nullptr;
        int frameSize = 0;
        // The parser takes `used` bytes and hands out a frame once it has a complete one. An
        // unfinished tail stays inside it for the next decode or for finish.
        const int used = av.av_parser_parse2(codec_->parser, codec_->context, &frameData,
                                             &frameSize, data.data(), static_cast<int>(data.size()),
                                             AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) break;
        data = data.subspan(static_cast<size_t>(used));
        if (frameSize > 0) sendPacket({frameData, static_cast<size_t>(frameSize)}, out);
        // A call may yield a frame without taking input, but one that does neither would repeat
        // forever.
        if (used == 0 && frameSize == 0) break;
    }
}

// Empties the stages in the order the data flows: parser, codec, resampler. Another order would
// lose what an earlier stage still passes on.
void SoundDecoder::finish(std::vector<float>& out) {
    const LibAv& av = *codec_->av;
    if (codec_->parser) {
        uint8_t* frameData = nullptr;
        int frameSize = 0;
        // Empty input tells the parser that no more is coming, so it gives up the frame it was
        // holding back.
        av.av_parser_parse2(codec_->parser, codec_->context, &frameData, &frameSize, nullptr, 0,
                            AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (frameSize > 0) sendPacket({frameData, static_cast<size_t>(frameSize)}, out);
    }
    // A null packet starts draining, after which the codec takes no further packets.
    if (av.avcodec_send_packet(codec_->context, nullptr) >= 0) receiveFrames(out);
    // There is no resampler if no decoded frame was ever wanted.
    if (codec_->resampler) convert(nullptr, 0, out);
}

void SoundDecoder::sendPacket(std::span<const uint8_t> bytes, std::vector<float>& out) {
    const LibAv& av = *codec_->av;
    if (bytes.empty()) return;
    AVPacket* packet = codec_->packet;
    // The decoders read a little past the end; av_new_packet pads the copy for them.
    if (av.av_new_packet(packet, static_cast<int>(bytes.size())) < 0) return;
    std::memcpy(packet->data, bytes.data(), bytes.size());
    int status = av.avcodec_send_packet(codec_->context, packet);
    // EAGAIN means the codec did not take the packet because its output is waiting. That output is
    // collected first, then the same packet is offered again.
    while (status == AVERROR(EAGAIN)) {
        receiveFrames(out);
        status = av.avcodec_send_packet(codec_->context, packet);
    }
    av.av_packet_unref(packet);
    if (status >= 0) receiveFrames(out);
}

void SoundDecoder::receiveFrames(std::vector<float>& out) {
    const LibAv& av = *codec_->av;
    AVFrame* frame = codec_->frame;
    while (av.avcodec_receive_frame(codec_->context, frame) >= 0) {
        const auto format = static_cast<AVSampleFormat>(frame->format);
        const int channels = frame->ch_layout.nb_channels;
        uint64_t first = 0;
        uint64_t count = static_cast<uint64_t>(std::max(frame->nb_samples, 0));
        // The skip may span several frames. With skip_ at 1000 and frames of 576, the first is
        // dropped whole and leaves 424; the second starts at 424 and keeps 152.
        if (skip_ > 0) {
            first = std::min(skip_, count);
            skip_ -= first;
        }
        // The limit counts only frames kept after the skip. With a limit of 1000 and 900 already
        // decoded, a frame of 576 gives 100. The inner min keeps the unsigned subtraction from
        // wrapping.
        const uint64_t wanted = std::min(count - first, limit_ - std::min(limit_, decoded_));
        decoded_ += wanted;
        if (wanted > 0 && channels > 0) {
            if (frame->sample_rate != codec_->inRate || channels != codec_->inChannels ||
                frame->format != codec_->inFormat || !codec_->resampler) {
                // The old resampler's tail belongs before the new sound, and convert reads it with
                // the old channel count, so this comes before inChannels changes.
                if (codec_->resampler) convert(nullptr, 0, out);
                av.swr_free(&codec_->resampler);
                // Input and output layouts are the same, so channels are not mixed here; only rate
                // and sample format change.
                if (av.swr_alloc_set_opts2(&codec_->resampler, &frame->ch_layout, AV_SAMPLE_FMT_FLT,
                                           outputRate_, &frame->ch_layout, format,
                                           frame->sample_rate, 0, nullptr) < 0 ||
                    av.swr_init(codec_->resampler) < 0) {
                    // Leaves the pointer null, so the next wanted frame tries the setup again.
                    av.swr_free(&codec_->resampler);
                    av.av_frame_unref(frame);
                    continue;
                }
                codec_->inRate = frame->sample_rate;
                codec_->inChannels = channels;
                codec_->inFormat = frame->format;
            }
            const uint8_t* planes[8] = {};
            const int bytesPerSample = av.av_get_bytes_per_sample(format);
            const bool planar = av.av_sample_fmt_is_planar(format);
            // Planar data has one plane per channel, packed data interleaves them all in plane 0.
            // Skipping 100 frames of 16-bit stereo moves 200 bytes in each plane, or 400 in the
            // packed one.
            for (int p = 0; p < (planar ? std::min(channels, 8) : 1); ++p)
                planes[p] = frame->extended_data[p] +
                            first * static_cast<uint64_t>(bytesPerSample) * (planar ? 1 : channels);
            convert(planes, static_cast<int>(wanted), out);
        }
        av.av_frame_unref(frame);
    }
}

// Null planes with zero frames flush the resampler. It must exist, and inChannels must describe
// it.
void SoundDecoder::convert(const uint8_t* const* planes, int frames, std::vector<float>& out) {
    const LibAv& av = *codec_->av;
    SwrContext* swr = codec_->resampler;
    const int channels = codec_->inChannels;
    // An upper bound that includes samples the resampler has buffered, so the output fits in
    // scratch; `made` is the true count.
    const int room = av.swr_get_out_samples(swr, frames);
    if (room <= 0) return;
    codec_->scratch.resize(static_cast<size_t>(room) * channels);
    uint8_t* target = reinterpret_cast<uint8_t*>(codec_->scratch.data());
    const int made =
        av.swr_convert(swr, &target, room, const_cast<const uint8_t**>(planes), frames);
    if (made <= 0) return;
    // Appended without zeroing first: a whole sound's buffer is reserved once (decodeSound).
    const float* in = codec_->scratch.data();
    // Mono goes to both sides; of more than two channels only the first two are kept.
    for (int i = 0; i < made; ++i) {
        const float left = in[static_cast<size_t>(i) * channels];
        out.push_back(left);
        out.push_back(channels > 1 ? in[static_cast<size_t>(i) * channels + 1] : left);
    }
}

std::vector<float> decodeSound(const SoundDef& sound, int outputRate) {
    SoundDecoder decoder(sound.format, outputRate);
    std::span<const uint8_t> data = sound.data;
    if (sound.format.codec == sound_codec::kMp3) {
        if (data.size() < 2) return {};
        // A signed little-endian count: bytes 0x71 0x02 give 625. Negative values skip nothing.
        const auto seek = static_cast<int16_t>(data[0] | data[1] << 8);
        decoder.skipSourceFrames(static_cast<uint64_t>(std::max<int>(seek, 0)));
        data = data.subspan(2);
    }
    decoder.limitSourceFrames(sound.sampleCount);
    std::vector<float> out;
    // Room for the whole sound at once, so that a long one is not copied as it grows. The count
    // the file claims is believed only as far as its data could hold it.
    constexpr uint64_t kMostFramesPerByte = 64;
    // Ten bytes claiming a million samples count as 640 frames here. This bounds only the
    // reservation; the limit set above still uses the claimed count.
    const uint64_t frames = std::min<uint64_t>(sound.sampleCount, data.size() * kMostFramesPerByte);
    // 22050 frames at 22050 Hz going to 44100 Hz need 44100 frames, so 88200 floats plus the spare
    // 4096. The max avoids dividing by a zero rate.
    out.reserve(frames * static_cast<uint64_t>(outputRate) /
                    static_cast<uint64_t>(std::max(sound.format.sampleRate(), 1)) * 2 +
                4096);
    decoder.decode(data, out);
    decoder.finish(out);
    return out;
}

}  // namespace swf::audio
