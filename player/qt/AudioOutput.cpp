/*
 * Picks a format for the default output device and keeps an AudioFeeder running on a thread of its
 * own until destruction.
 */
#include "qt/AudioOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaObject>

#include "qt/AudioFeeder.h"

namespace swfqt {

AudioOutput::AudioOutput() {
    QAudioFormat format;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    format.setSampleRate(44100);
    // The device's own rate is tried before giving up float samples.
    if (!device.isNull() && !device.isFormatSupported(format))
        format.setSampleRate(device.preferredFormat().sampleRate());
    if (!device.isNull() && !device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    rate_ = format.sampleRate() > 0 ? format.sampleRate() : 44100;
    format.setSampleRate(rate_);

    thread_.setObjectName(QStringLiteral("audio"));
    // Created without a parent, because Qt does not move an object that has one to another thread.
    feeder_ = new AudioFeeder(device, format);
    feeder_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, feeder_, &QObject::deleteLater);
    thread_.start();
    // Queued, so that start runs on the audio thread and its sink and timers belong there.
    QMetaObject::invokeMethod(feeder_, "start", Qt::QueuedConnection);
}

AudioOutput::~AudioOutput() {
    feeder_->setMixer(nullptr);
    thread_.quit();
    // The thread must have ended before thread_ is destroyed.
    thread_.wait();
}

void AudioOutput::setMixer(std::shared_ptr<swf::audio::Mixer> mixer) {
    feeder_->setMixer(std::move(mixer));
}

}  // namespace swfqt
