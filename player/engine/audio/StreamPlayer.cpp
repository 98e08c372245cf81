/*
 * Plays a timeline's stream blocks through one mixer voice. start opens the voice and a new
 * decoder at a frame; topUp and follow then push blocks through decodeFrame strictly in frame
 * order, since the decoder carries state from one to the next. decodeFrame notes where each
 * frame's sound begins, and frameHeard searches those marks to turn the voice's played count back
 * into a timeline frame.
 */
#include "audio/StreamPlayer.h"

#include <algorithm>
#include <iostream>

namespace swf::audio {

StreamPlayer::StreamPlayer(const TimelineDef& timeline, Mixer& mixer, double frameRate,
                           const void* group)
    : timeline_(timeline), mixer_(mixer), frameRate_(frameRate), group_(group) {
    // Stays -1 when no frame has a block, and topUp then ends the stream at once.
    for (size_t f = 0; f < timeline.frames.size(); ++f)
        if (timeline.frames[f].streamBlock) lastBlockFrame_ = static_cast<int>(f);
}

StreamPlayer::~StreamPlayer() {
    stop();
}

bool StreamPlayer::hasBlock(int frame) const {
    return timeline_.streamHead && frame >= 0 &&
           frame < static_cast<int>(timeline_.frames.size()) &&
           timeline_.frames[static_cast<size_t>(frame)].streamBlock.has_value();
}

// `frame` must be a valid index into the timeline, as it is used below without a check.
void StreamPlayer::start(int frame) {
    stop();
    if (!timeline_.streamHead || broken_) return;
    try {
        decoder_ = std::make_unique<SoundDecoder>(timeline_.streamHead->format, mixer_.rate());
    } catch (const SoundError& e) {
        std::cerr << "swfshell: a streamed sound is not played: " << e.what() << '\n';
        broken_ = true;
        return;
    }
    voice_ = mixer_.openStream(group_);
    startFrame_ = frame;
    nextFrame_ = frame;
    blockStarts_.clear();
    appended_ = 0;
    // The first block's seek samples are the encoder's latency; after a jump they say where in
    // the block this frame's sound begins.
    const auto& block = timeline_.frames[static_cast<size_t>(frame)].streamBlock;
    if (timeline_.streamHead->format.codec == sound_codec::kMp3 && block && block->size() >= 4) {
        const auto seek = static_cast<int16_t>((*block)[2] | (*block)[3] << 8);
        decoder_->skipSourceFrames(static_cast<uint64_t>(std::max<int>(seek, 0)));
    }
}

void StreamPlayer::stop() {
    if (voice_) mixer_.stop(voice_);
    voice_ = 0;
    decoder_.reset();
}

bool StreamPlayer::playing() const {
    return voice_ && mixer_.active(voice_);
}

void StreamPlayer::topUp(uint64_t frames) {
    if (!voice_ || !decoder_) return;
    while (nextFrame_ <= lastBlockFrame_ && mixer_.queuedFrames(voice_) < frames)
        decodeFrame(nextFrame_++);
    // The voice plays out what is queued. Dropping the decoder makes later calls return early, so
    // the stream is ended once per run.
    if (nextFrame_ > lastBlockFrame_) {
        mixer_.endStream(voice_);
        decoder_.reset();
    }
}

bool StreamPlayer::follow(int frame) {
    if (!voice_ || frame < startFrame_) return false;
    while (decoder_ && nextFrame_ <= frame && nextFrame_ <= lastBlockFrame_)
        decodeFrame(nextFrame_++);
    return frame < nextFrame_;
}

void StreamPlayer::decodeFrame(int frame) {
    scratch_.clear();
    const auto& block = timeline_.frames[static_cast<size_t>(frame)].streamBlock;
    if (!block) {
        // A frame without its block inside the stream keeps the time it would have taken.
        const auto silence = static_cast<size_t>(mixer_.rate() / frameRate_);
        scratch_.assign(silence * 2, 0.0f);
    } else if (timeline_.streamHead->format.codec == sound_codec::kMp3) {
        if (block->size() > 4) decoder_->decode(block->subspan(4), scratch_);
    } else {
        decoder_->decode(*block, scratch_);
    }
    // One entry per frame, even for an empty block, so that index i always stands for startFrame_
    // + i.
    blockStarts_.push_back(appended_);
    appended_ += scratch_.size() / 2;
    mixer_.appendStream(voice_, scratch_);
}

int StreamPlayer::frameHeard() const {
    const uint64_t played = playedFrames();
    // The last block that has begun; blocks that decoded to nothing take no time.
    auto it = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), played);
    if (it == blockStarts_.begin()) return startFrame_;
    return startFrame_ + static_cast<int>(it - blockStarts_.begin()) - 1;
}

}  // namespace swf::audio
