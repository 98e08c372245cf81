/*
 * Implements the player interface without any real playback, so that host code can run against it.
 * What the host does goes into a log shared between the test and the player, and the test sets
 * switches in that same log to make calls fail. The factory at the end passes the log to each
 * player it makes.
 */
#pragma once
// A stand-in for the movie player component that records what the host asks of it.
#include <QStringList>

#include <memory>

#include "Exceptions.h"
#include "MoviePlayerComponent.h"

struct FakeMoviePlayerLog {
    QStringList calls;
    // When set, SetExtent still logs the call but returns false and keeps the old extent.
    bool refuseExtent = false;
    bool failActivation = false;
    QSize extent{5080, 5080};
    // Filled by ConnectEvents, so a test can send commands to the host as the player would.
    IMoviePlayer::CommandSink sink;
};

class FakeMoviePlayer : public IMoviePlayer {
public:
    explicit FakeMoviePlayer(std::shared_ptr<FakeMoviePlayerLog> log) : log_(std::move(log)) {}

    void LoadSavedState(std::span<const uint8_t> state) override {
        log_->calls << QStringLiteral("LoadSavedState(%1)").arg(state.size());
    }
    QSize Extent() const override { return log_->extent; }
    bool SetExtent(QSize himetric) override {
        log_->calls << QStringLiteral("SetExtent(%1,%2)").arg(himetric.width()).arg(himetric.height());
        if (log_->refuseExtent) return false;
        log_->extent = himetric;
        return true;
    }
    void Activate(QWidget*, QRect bounds) override {
        log_->calls << QStringLiteral("Activate(%1,%2)").arg(bounds.width()).arg(bounds.height());
        // The call is already in the log by now, so a failed activation can still be seen there.
        if (log_->failActivation) throw EOleError("OLE control activation failed");
    }
    void Paint(QPainter&, QRect) override {}
    void WindowProc(TMessage& message) override {
        // Message numbers are logged in hexadecimal without a prefix, so 0x200 reads
        // "WindowProc(200)".
        log_->calls << QStringLiteral("WindowProc(%1)").arg(message.Msg, 0, 16);
    }
    void ConnectEvents(CommandSink sink) override { log_->sink = std::move(sink); }
    QString Movie() const override { return movie_; }
    void SetMovie(const QString& path) override {
        log_->calls << QStringLiteral("SetMovie(%1)").arg(path);
        movie_ = path;
    }
    int32_t ScaleMode() const override { return scaleMode_; }
    void SetScaleMode(int32_t mode) override { scaleMode_ = mode; }
    bool Menu() const override { return menu_; }
    void SetMenu(bool on) override { menu_ = on; }
    void Play() override { log_->calls << QStringLiteral("Play"); }

private:
    std::shared_ptr<FakeMoviePlayerLog> log_;
    QString movie_;
    int32_t scaleMode_ = 0;
    bool menu_ = false;
};

inline MoviePlayerFactory FakeMoviePlayerFactory(std::shared_ptr<FakeMoviePlayerLog> log) {
    // Capturing the pointer by value keeps the log alive as long as the factory, and players made
    // one after another add to the same log.
    return [log] { return std::make_unique<FakeMoviePlayer>(log); };
}
