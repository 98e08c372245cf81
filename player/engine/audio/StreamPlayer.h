#pragma once
// A timeline's streamed sound: the SoundStreamBlock of each frame decoded in frame order into one
// mixer voice, kept a little ahead of what is heard so the timeline may wait for the sound
// without starving it. Which frame to start at, and when to stop, the timeline decides.
#include <memory>

#include "audio/Mixer.h"
#include "audio/SoundDecoder.h"
#include "model/Timeline.h"

namespace swf::audio {

class StreamPlayer {
public:
    // `frameRate` sizes the silence of frames without a block inside the stream.
    StreamPlayer(const TimelineDef& timeline, Mixer& mixer, double frameRate, const void* group);
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    bool hasBlock(int frame) const;
    // Starts over at `frame`'s block (fading out what played before).
    void start(int frame);
    void stop();
    // Decodes blocks until at least `frames` frames wait in the voice, or the blocks run out.
    void topUp(uint64_t frames);

    // The voice still sounds or waits for data.
    bool playing() const;
    // The first frame of the current run, and the frames of this run already decoded.
    int startFrame() const { return startFrame_; }
    bool covers(int frame) const { return voice_ && frame >= startFrame_ && frame < nextFrame_; }
    // The timeline went on to `frame`: true when this run plays its block (decoding up to it if
    // the timeline ran ahead of the sound), false when the run cannot reach it.
    bool follow(int frame);
    // Frames of sound heard since `start`, at the mixer's rate.
    uint64_t playedFrames() const { return voice_ ? mixer_.playedFrames(voice_) : 0; }
    uint64_t queuedFrames() const { return voice_ ? mixer_.queuedFrames(voice_) : 0; }
    // The frame whose block is being heard (the run's start frame before any is heard).
    int frameHeard() const;

private:
    void decodeFrame(int frame);

    const TimelineDef& timeline_;
    Mixer& mixer_;
    double frameRate_;
    const void* group_;
    int lastBlockFrame_ = -1;
    std::unique_ptr<SoundDecoder> decoder_;
    bool broken_ = false;  // the format cannot be decoded here (said once)
    Mixer::VoiceId voice_ = 0;
    int startFrame_ = 0;
    int nextFrame_ = 0;
    // Where each decoded frame's sound begins in the voice, in frames since the run started.
    std::vector<uint64_t> blockStarts_;
    uint64_t appended_ = 0;
    std::vector<float> scratch_;
};

}  // namespace swf::audio
