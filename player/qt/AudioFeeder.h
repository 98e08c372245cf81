#pragma once
// The audio thread's side of AudioOutput: tops up a QAudioSink every few milliseconds with what
// the mixer renders (readData), or renders into nowhere at the pace of a clock without a sink.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

#include "audio/Mixer.h"

namespace swfqt {

class AudioFeeder : public QIODevice {
    Q_OBJECT
public:
    // `device` may be null: then only the silent clock runs.
    AudioFeeder(QAudioDevice device, QAudioFormat format);

    void setMixer(std::shared_ptr<swf::audio::Mixer> mixer);
    // Opens the device, or starts the silent clock; runs on the audio thread.
    Q_INVOKABLE void start();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void renderFrames(size_t frames);
    void fallBackToClock(const QString& why);
    void clockTick();
    void feedSink();

    QAudioDevice device_;
    QAudioFormat format_;
    std::mutex lock_;
    std::shared_ptr<swf::audio::Mixer> mixer_;
    std::vector<float> buffer_;
    QAudioSink* sink_ = nullptr;      // child of this
    QTimer* clock_ = nullptr;         // child of this
    QTimer* feed_ = nullptr;          // child of this
    QIODevice* sinkInput_ = nullptr;  // owned by sink_
    QByteArray chunk_;
    QElapsedTimer elapsed_;
    qint64 framesPulled_ = 0;
};

}  // namespace swfqt
