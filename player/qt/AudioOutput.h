#pragma once
// Plays a movie's mixer on the system's default audio output through Qt Multimedia: a
// QAudioSink on a thread of its own pulls frames from the mixer, with about 50 ms buffered.
// Without a device, or after a device error, the same thread keeps pulling at the pace of a
// clock and drops the frames, so the movie's sound clock and sound ends go on: the movie plays
// on silently after one line on stderr.
#include <QThread>

#include <memory>

#include "audio/Mixer.h"

namespace swfqt {

class AudioFeeder;

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Frames per second the output plays; the mixer must run at this rate.
    int rate() const { return rate_; }
    // Plays `mixer` from now on (null: silence).
    void setMixer(std::shared_ptr<swf::audio::Mixer> mixer);

private:
    int rate_ = 44100;
    QThread thread_;
    AudioFeeder* feeder_ = nullptr;  // lives on thread_, deleted when it finishes
};

}  // namespace swfqt
