#pragma once
// The real movie player component: plays a movie with the engine, ticking at the movie's frame
// rate while something plays and painting the current frame at the scale mode's placement.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "MoviePlayerComponent.h"
#include "avm1/TimelineHost.h"
#include "qt/AudioOutput.h"
#include "qt/PaintingWarmUp.h"
#include "qt/QPainterRenderer.h"
#include "render/RedrawArea.h"
#include "stage/Player.h"

namespace swf::avm2 {
class StageHost;
}  // namespace swf::avm2

// Opens a URL a movie asks for with the desktop's handler (web and mail addresses only).
// Replaceable so tests can record requests.
extern std::function<void(const QString& url)> OpenWebUrl;

class EngineComponent : public QObject, public IMoviePlayer {
    Q_OBJECT
public:
    EngineComponent();
    ~EngineComponent() override;

    void LoadSavedState(std::span<const uint8_t> state) override;
    QSize Extent() const override { return extent_; }
    bool SetExtent(QSize himetric) override;
    void Activate(QWidget* window, QRect bounds) override;
    void Paint(QPainter& painter, QRect bounds) override;
    void PaintPart(QPainter& painter, QRect bounds, const QRegion& part) override;
    void WindowProc(TMessage& message) override;
    void ConnectEvents(CommandSink sink) override { sink_ = std::move(sink); }

    QString Movie() const override { return movie_; }
    void SetMovie(const QString& path) override;
    int32_t ScaleMode() const override { return scaleMode_; }
    void SetScaleMode(int32_t mode) override;
    bool Menu() const override { return menu_; }
    void SetMenu(bool on) override { menu_ = on; }
    void Play() override;

    // The engine's current movie, or null before one is loaded.
    const swf::Player* CurrentMovie() const { return player_.get(); }
    // Maps stage twips to pixels of a control of `size` under the current scale mode.
    swf::Matrix StageToDevice(QSize size) const;

private:
    // Runs frame 1's scripts: queued by SetMovie so the window shows first, and run before
    // anything else reaches the movie.
    void RunFirstFrame();
    // Called by the script machines while scripts run long: lets the window repaint and hear a
    // request to close it; true when the scripts must stop, the last window having closed.
    bool AnswerWhileScriptsRun();
    void Tick();
    void UpdateTimer();
    // Opens the sound output and plays the movie's mixer on it, once.
    void StartAudio();
    // Asks the window to paint again what the movie changed since the last time.
    void RepaintChanges();
    // The frame within `area`, or whole without one.
    void PaintArea(QPainter& painter, QRect bounds, const std::optional<swf::RedrawArea>& area);
    void ShowContextMenu(QPoint globalPos);
    // Takes over what scripts set through the Stage and Mouse objects.
    void FollowStageSettings();
    // A key message for the movie's keyboard and its focused field; true when something changed.
    bool KeyToMovie(const TMessage& message);

    // The sound output outlives the movies it plays.
    std::unique_ptr<swfqt::AudioOutput> audio_;
    // Declared before the scripts so they go first: the script host refers to the player.
    std::unique_ptr<swf::Player> player_;
    // One of the two, by the machine the movie's FileAttributes name.
    std::unique_ptr<swf::avm::TimelineHost> scripts_;
    std::unique_ptr<swf::avm2::StageHost> abcScripts_;
    swfqt::PathCache paths_;
    // Readies the painting thread for the first frame while the window shows; ended by it.
    std::unique_ptr<swfqt::PaintingWarmUp> paintingWarmUp_;
    QString movie_;
    QSize extent_{5080, 5080};
    int32_t scaleMode_ = 0;
    bool menu_ = true;
    bool playOnLoad_ = true;
    bool loop_ = true;
    bool highQuality_ = true;
    // Every change repaints the whole window on this thread, as before areas were tracked and
    // frames painted on a thread of Qt's pool: for measuring the difference
    // (SWFSHELL_FULL_REDRAW=1 in benchmark builds).
    bool fullRedraw_ = false;
    bool firstFrameDue_ = false;
    // Inside AnswerWhileScriptsRun: the movie's scripts are running, so nothing may reach it;
    // what arrives meanwhile waits for `resume_`.
    bool answering_ = false;
    bool activateDue_ = false;
    bool repaintDue_ = false;
    std::vector<TMessage> waitingInput_;
    // The window was closed while scripts ran: they stop, and later ones with them.
    bool closing_ = false;
    QPointer<QWidget> window_;
    QTimer timer_;
    QTimer blink_;
    // Zero-time, single shot: timers wait until scripts running long have ended.
    QTimer resume_;
    CommandSink sink_;
};
