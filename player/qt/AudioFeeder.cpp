/*
 * Renders the movie's sound and pushes it to the audio device on a timer, or discards it at
 * real-time pace when there is no working device. feedSink fills the sink's free room through
 * readData, which has renderFrames produce the samples and then converts them. fallBackToClock
 * takes the sink down and lets clockTick call renderFrames by elapsed time instead. lock_ guards
 * only the mixer pointer, which setMixer may replace from another thread.
 */
#include "qt/AudioFeeder.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace swfqt {
namespace {

// About 50 ms buffered in the sink keeps the latency well under 100 ms.
constexpr int kBufferMilliseconds = 50;
// The silent clock's step, and how often the sink is topped up.
constexpr int kClockMilliseconds = 20;
// Has to stay well under the buffer's length, or the sink runs dry between two feeds.
constexpr int kFeedMilliseconds = 10;

}  // namespace

AudioFeeder::AudioFeeder(QAudioDevice device, QAudioFormat format)
    : device_(std::move(device)), format_(format) {}

void AudioFeeder::setMixer(std::shared_ptr<swf::audio::Mixer> mixer) {
    std::lock_guard guard(lock_);
    mixer_ = std::move(mixer);
}

void AudioFeeder::start() {
    open(QIODevice::ReadOnly);
    if (device_.isNull()) {
        fallBackToClock(QStringLiteral("no audio output device"));
        return;
    }
    sink_ = new QAudioSink(device_, format_, this);
    // bytesForDuration takes microseconds. Stereo float at 44100 makes 2205 frames of 8 bytes,
    // 17640 in all.
    sink_->setBufferSize(format_.bytesForDuration(kBufferMilliseconds * 1000));
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError)
            fallBackToClock(QStringLiteral("the audio device failed (error %1)")
                                .arg(static_cast<int>(sink_->error())));
    });
    // Push mode with our own short timer: the sink's own pulling stalls on some servers.
    sinkInput_ = sink_->start();
    if (!sinkInput_ || sink_->error() != QAudio::NoError) {
        fallBackToClock(QStringLiteral("the audio device does not open (error %1)")
                            .arg(static_cast<int>(sink_->error())));
        return;
    }
    feed_ = new QTimer(this);
    feed_->setTimerType(Qt::PreciseTimer);
    connect(feed_, &QTimer::timeout, this, &AudioFeeder::feedSink);
    feed_->start(kFeedMilliseconds);
    // Fills the sink now instead of one timer interval later.
    feedSink();
}

void AudioFeeder::feedSink() {
    if (!sink_ || !sinkInput_) return;
    const qint64 room = sink_->bytesFree();
    // Rounds down to whole frames: 1004 free bytes at 8 per frame give 125 frames.
    const auto frames = static_cast<size_t>(room / format_.bytesPerFrame());
    if (frames == 0) return;
    chunk_.resize(frames * static_cast<size_t>(format_.bytesPerFrame()));
    const qint64 made = readData(chunk_.data(), static_cast<qint64>(chunk_.size()));
    if (made > 0) sinkInput_->write(chunk_.data(), made);
}

void AudioFeeder::fallBackToClock(const QString& why) {
    // The switch happens once; further failure reports change nothing.
    if (clock_) return;
    std::cerr << "swfshell: " << why.toStdString() << "; the movie plays without sound\n";
    if (feed_) feed_->stop();
    sinkInput_ = nullptr;
    if (sink_) {
        // This can run inside the sink's own stateChanged signal. Disconnecting first keeps stop
        // from calling back in here, and deleteLater keeps the object alive until the signal has
        // returned.
        sink_->disconnect(this);
        sink_->stop();
        sink_->deleteLater();
        sink_ = nullptr;
    }
    clock_ = new QTimer(this);
    clock_->setTimerType(Qt::PreciseTimer);
    connect(clock_, &QTimer::timeout, this, &AudioFeeder::clockTick);
    elapsed_.start();
    framesPulled_ = 0;
    clock_->start(kClockMilliseconds);
}

void AudioFeeder::clockTick() {
    // Counted from the clock's start, not per tick, so late ticks and rounding do not add up. At
    // 44100, a tick at 20 ms renders 882 frames, and a next one at 45 ms brings the total to 1984
    // by rendering 1102.
    const qint64 due = elapsed_.nsecsElapsed() * format_.sampleRate() / 1000000000;
    if (due > framesPulled_) {
        renderFrames(static_cast<size_t>(due - framesPulled_));
        framesPulled_ = due;
    }
}

void AudioFeeder::renderFrames(size_t frames) {
    buffer_.resize(frames * 2);
    std::shared_ptr<swf::audio::Mixer> mixer;
    {
        // Only the copy is made under the lock, so setMixer does not wait for a render, and the
        // copy keeps a replaced mixer alive until its render ends.
        std::lock_guard guard(lock_);
        mixer = mixer_;
    }
    if (mixer)
        mixer->render(buffer_);
    else
        std::fill(buffer_.begin(), buffer_.end(), 0.0f);
}

qint64 AudioFeeder::readData(char* data, qint64 maxSize) {
    const int bytesPerFrame = format_.bytesPerFrame();
    const auto frames = static_cast<size_t>(maxSize / bytesPerFrame);
    if (frames == 0) return 0;
    renderFrames(frames);
    if (format_.sampleFormat() == QAudioFormat::Float) {
        std::copy(buffer_.begin(), buffer_.end(), reinterpret_cast<float*>(data));
    } else {
        auto* out = reinterpret_cast<int16_t*>(data);
        // Clamped before scaling, since a sample of 1.5 would not fit 16 bits; it becomes 32767.
        for (size_t i = 0; i < buffer_.size(); ++i)
            out[i] = static_cast<int16_t>(std::lround(std::clamp(buffer_[i], -1.0f, 1.0f) * 32767));
    }
    return static_cast<qint64>(frames) * bytesPerFrame;
}

}  // namespace swfqt
