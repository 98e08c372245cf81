#include "EngineComponent.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "Exceptions.h"
#include "FileBytes.h"
#include "KeyInput.h"
#include "MappedFile.h"
#include "SavedState.h"
#include "StartupProbe.h"
#include "avm2/StageHost.h"
#include "model/MovieError.h"
#include "qt/BitmapDrawing.h"
#include "qt/DeviceFonts.h"
#include "qt/PoolThreadPainting.h"
#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"

namespace {

// The sound output opens after the first paint, or this long after the movie is set.
constexpr int kAudioAtTheLatestMs = 500;

// Input that arrives while scripts run long waits for them, up to this many messages.
constexpr size_t kWaitingInputLimit = 256;

// Above this share of the window, one rectangle is cheaper to paint than many.
constexpr double kMostOfTheWindow = 0.5;

swf::PixelRect pixelRect(QRect r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

bool AnyWindowShown() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](QWindow* w) { return w->isVisible(); });
}

int32_t ScaleModeFromName(const QString& name) {
    if (name.compare(QLatin1String("NoBorder"), Qt::CaseInsensitive) == 0) return 1;
    if (name.compare(QLatin1String("ExactFit"), Qt::CaseInsensitive) == 0) return 2;
    if (name.compare(QLatin1String("NoScale"), Qt::CaseInsensitive) == 0) return 3;
    return 0;
}

}  // namespace

std::function<void(const QString&)> OpenWebUrl = [](const QString& url) {
    // Only web and mail addresses leave the player; anything else a movie asks for is ignored.
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(parsed);
};

MoviePlayerFactory DefaultMoviePlayerFactory() {
    return [] { return std::make_unique<EngineComponent>(); };
}

EngineComponent::EngineComponent() : fullRedraw_(probe::FullRedraw()) {
    swfqt::installDeviceFontMetrics();
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &EngineComponent::Tick);
    // The caret of the focused field blinks whether or not the movie plays.
    blink_.setInterval(500);
    connect(&blink_, &QTimer::timeout, this, [this] {
        if (player_ && player_->blinkCaret()) RepaintChanges();
    });
    resume_.setSingleShot(true);
    resume_.setInterval(0);
    connect(&resume_, &QTimer::timeout, this, [this] {
        RunFirstFrame();
        if (activateDue_ && window_) Activate(window_, window_->rect());
        if (std::exchange(repaintDue_, false) && window_) window_->update();
        for (TMessage message : std::exchange(waitingInput_, {})) WindowProc(message);
    });
}

EngineComponent::~EngineComponent() = default;

void EngineComponent::LoadSavedState(std::span<const uint8_t> bytes) {
    using namespace saved_state;
    const SavedState state = SavedState::Parse(bytes);
    if (state.extent.isValid()) extent_ = state.extent;
    playOnLoad_ = state.Boolean(kPlay).value_or(true);
    loop_ = state.Boolean(kLoop).value_or(true);
    menu_ = state.Boolean(kMenu).value_or(true);
    highQuality_ = state.String(kQuality)
                       .value_or(QStringLiteral("High"))
                       .compare(QLatin1String("Low"), Qt::CaseInsensitive) != 0;
    scaleMode_ = ScaleModeFromName(state.String(kScaleMode).value_or(QString()));
}

bool EngineComponent::SetExtent(QSize himetric) {
    if (himetric.width() < 0 || himetric.height() < 0) return false;
    extent_ = himetric;
    return true;
}

void EngineComponent::Activate(QWidget* window, QRect bounds) {
    window_ = window;
    // Scripts are running: the new size reaches them once they have ended.
    activateDue_ = answering_;
    if (answering_) resume_.start();
    if (player_ && window_ && !answering_) {
        // Scripts may hear the new size (Stage's onResize) and draw for it.
        if (const QScreen* screen = window_->screen())
            player_->setScreenSize(screen->size().width(), screen->size().height());
        player_->setViewSize(bounds.width(), bounds.height(), scaleMode_);
        player_->takeDirtyArea();
        UpdateTimer();
    }
    if (window_) window_->update();
}

void EngineComponent::FollowStageSettings() {
    if (!player_) return;
    const swf::StageSettings& s = player_->stageSettings();
    if (s.scaleMode) scaleMode_ = *s.scaleMode;
    highQuality_ = s.quality != "LOW";
    if (window_) {
        if (s.pointerHidden) window_->setCursor(Qt::BlankCursor);
        window_->update();
    }
}

void EngineComponent::SetMovie(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EOleError(QStringLiteral("Cannot open the movie \"%1\": %2")
                            .arg(path, file.errorString())
                            .toLocal8Bit()
                            .toStdString());
    swf::SharedBytes bytes;
    if (auto mapped = MapFileFrom(file.handle(), static_cast<uint64_t>(file.pos()))) {
        bytes = swf::SharedBytes(mapped->bytes, std::move(mapped->keeper));
    } else if (auto read = ReadRestOfFile(file)) {
        bytes = swf::SharedBytes(std::move(*read));
    } else {
        throw EOleError(QStringLiteral("Cannot read the movie \"%1\": %2")
                            .arg(path, file.errorString())
                            .toLocal8Bit()
                            .toStdString());
    }
    try {
        paintingWarmUp_.reset();
        paths_ = swfqt::PathCache();
        scripts_.reset();
        abcScripts_.reset();
        if (audio_) audio_->setMixer(nullptr);
        player_ = swf::Player::load(bytes);
    } catch (const swf::MovieError& e) {
        scripts_.reset();
        abcScripts_.reset();
        player_.reset();
        timer_.stop();
        throw EOleError(QStringLiteral("Cannot play the movie \"%1\": %2")
                            .arg(path, QString::fromUtf8(e.what()))
                            .toLocal8Bit()
                            .toStdString());
    }
    movie_ = path;
    if (audio_) {
        player_->setSoundRate(audio_->rate());
        audio_->setMixer(player_->mixer());
    } else {
        // Opening the sound device takes longer than the rest of start-up (tens of milliseconds
        // where no sound server answers): the first frame is painted first. Until then the
        // movie's mixer runs unheard; the frame shown starts its sounds again on the output's.
        // A window never painted still gets its sound.
        QTimer::singleShot(kAudioAtTheLatestMs, this, &EngineComponent::StartAudio);
    }
    player_->setLoop(loop_);
    player_->changeStageSettings([this](swf::StageSettings& s) {
        s.scaleMode = scaleMode_;
        s.quality = highQuality_ ? "HIGH" : "LOW";
    });
    player_->onStageSettings = [this] { FollowStageSettings(); };
    if (window_) {
        if (const QScreen* screen = window_->screen())
            player_->setScreenSize(screen->size().width(), screen->size().height());
        player_->setViewSize(window_->width(), window_->height(), scaleMode_);
    }
    player_->drawIntoBitmap = swfqt::drawIntoBitmap;
    if (!fullRedraw_ && window_)
        paintingWarmUp_ = std::make_unique<swfqt::PaintingWarmUp>(
            swfqt::sampleDeviceTexts(*player_, StageToDevice(window_->size())));
    player_->onCommand = [this](const std::string& command, const std::string& args) {
        if (sink_) sink_(QString::fromUtf8(command), QString::fromUtf8(args));
    };
    const auto answer = [this] { return AnswerWhileScriptsRun(); };
    if (player_->movie().usesNewerScriptEngine()) {
        abcScripts_ = std::make_unique<swf::avm2::StageHost>(*player_);
        abcScripts_->machine().setLongScriptAnswer(answer);
    } else {
        scripts_ = std::make_unique<swf::avm::TimelineHost>(*player_);
        scripts_->onOpenUrl = [](const std::string& url, const std::string&) {
            OpenWebUrl(QString::fromUtf8(url));
        };
        scripts_->interpreter().setLongScriptAnswer(answer);
    }
    // Frame 1's scripts run as soon as the event loop does, before the first paint: the window
    // shows, and answers, however long they take. The saved state's "play at load" only starts
    // the clock, so a movie that stops itself on frame 1 stays stopped.
    firstFrameDue_ = true;
    QMetaObject::invokeMethod(this, &EngineComponent::RunFirstFrame, Qt::QueuedConnection);
    if (playOnLoad_) player_->start();
    UpdateTimer();
    blink_.start();
    if (window_) window_->update();
}

void EngineComponent::RunFirstFrame() {
    if (!firstFrameDue_ || !player_) return;
    if (answering_) {
        resume_.start();
        return;
    }
    firstFrameDue_ = false;
    if (abcScripts_)
        abcScripts_->start();
    else if (scripts_)
        scripts_->runQueuedScripts();
    UpdateTimer();
    // The first frame is painted whole.
    player_->takeDirtyArea();
    if (window_) window_->update();
}

bool EngineComponent::AnswerWhileScriptsRun() {
    if (answering_ || closing_) return closing_;
    const bool shown = AnyWindowShown();
    answering_ = true;
    // Repaints, input, the window manager's requests (its close request counts as input) and
    // queued calls; no timers, which would reach the movie in the middle of its scripts. What
    // is meant for the movie waits (WindowProc, Activate, Paint).
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    // The event loop hands out only calls queued since it last did: those queued before the
    // scripts started wait here too.
    QCoreApplication::sendPostedEvents();
    answering_ = false;
    // The window was closed: the program is ending.
    if (shown && !AnyWindowShown()) closing_ = true;
    return closing_;
}

void EngineComponent::SetScaleMode(int32_t mode) {
    if (mode < 0 || mode > 3) throw EOleError("Invalid property value");
    scaleMode_ = mode;
    if (player_)
        player_->changeStageSettings([mode](swf::StageSettings& s) { s.scaleMode = mode; });
    if (window_) window_->update();
}

void EngineComponent::Play() {
    // The host calls Play right after setting the movie: it starts the movie but leaves the main
    // timeline as frame 1's scripts left it. Only the user's Play in the context menu resumes a
    // timeline a script stopped.
    if (!player_) return;
    player_->start();
    UpdateTimer();
}

void EngineComponent::UpdateTimer() {
    if (player_ && player_->needsTicks()) {
        timer_.setInterval(std::max(1, static_cast<int>(1000.0 / player_->frameRate())));
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void EngineComponent::Tick() {
    if (!player_ || answering_) return;
    RunFirstFrame();
    if (player_->tick()) RepaintChanges();
    UpdateTimer();
}

void EngineComponent::RepaintChanges() {
    if (!player_ || !window_) return;
    const swf::DirtyArea dirty = player_->takeDirtyArea();
    if (dirty.empty()) return;
    const QRect bounds = window_->rect();
    const swf::RedrawArea area =
        swf::RedrawArea::fromStage(dirty, StageToDevice(bounds.size()), pixelRect(bounds));
    if (fullRedraw_ || dirty.all()) {
        window_->update();
        return;
    }
    QRegion region;
    for (const swf::PixelRect& r : area.rects()) region += QRect(r.x, r.y, r.width, r.height);
    double pixels = 0;
    for (const QRect& r : region) pixels += double(r.width()) * r.height();
    if (pixels > kMostOfTheWindow * bounds.width() * bounds.height())
        window_->update();
    else
        window_->update(region);
}

swf::Matrix EngineComponent::StageToDevice(QSize size) const {
    if (!player_) return {};
    const auto& stage = player_->stage();
    const double w = std::max(1, stage.width()) / 20.0;
    const double h = std::max(1, stage.height()) / 20.0;
    double sx = 1, sy = 1;
    switch (scaleMode_) {
        case 0:
            sx = sy = std::min(size.width() / w, size.height() / h);
            break;
        case 1:
            sx = sy = std::max(size.width() / w, size.height() / h);
            break;
        case 2:
            sx = size.width() / w, sy = size.height() / h;
            break;
        default:
            break;
    }
    // Stage.align puts the stage against the edges it names; it is centred on the others.
    const std::string& align = player_->stageSettings().align;
    const auto share = [&](char first, char second) {
        return align.find(first) != std::string::npos    ? 0.0
               : align.find(second) != std::string::npos ? 1.0
                                                         : 0.5;
    };
    swf::Matrix m;
    m.a = sx / 20.0;
    m.d = sy / 20.0;
    m.tx = (size.width() - w * sx) * share('L', 'R') - stage.xMin * m.a;
    m.ty = (size.height() - h * sy) * share('T', 'B') - stage.yMin * m.d;
    return m;
}

void EngineComponent::Paint(QPainter& painter, QRect bounds) {
    if (!player_) {
        painter.fillRect(bounds, Qt::white);
        return;
    }
    if (answering_ || firstFrameDue_) {
        // The display list is the scripts' to change until they end: the stage's colour for now,
        // the frame once they have.
        const swf::Rgba c = player_->background();
        painter.fillRect(bounds, QColor(c.r, c.g, c.b));
        if (answering_) {
            repaintDue_ = true;
            resume_.start();
        }
        return;
    }
    PaintArea(painter, bounds, std::nullopt);
    probe::Reached("paint");
    if (!audio_) QTimer::singleShot(0, this, &EngineComponent::StartAudio);
}

void EngineComponent::StartAudio() {
    if (audio_ || !player_ || answering_) return;
    audio_ = std::make_unique<swfqt::AudioOutput>();
    player_->setSoundRate(audio_->rate());
    audio_->setMixer(player_->mixer());
}

void EngineComponent::PaintPart(QPainter& painter, QRect bounds, const QRegion& part) {
    if (!player_ || fullRedraw_ || part.contains(bounds) || answering_ || firstFrameDue_) {
        Paint(painter, bounds);
        return;
    }
    std::vector<swf::PixelRect> rects;
    for (const QRect& r : part) rects.push_back(pixelRect(r.intersected(bounds)));
    PaintArea(painter, bounds, swf::RedrawArea(std::move(rects)));
}

void EngineComponent::PaintArea(QPainter& painter, QRect bounds,
                                const std::optional<swf::RedrawArea>& area) {
    const auto paint = [&] {
        swfqt::QPainterRenderer renderer(painter, bounds,
                                         highQuality_ ? swfqt::QPainterRenderer::Quality::High
                                                      : swfqt::QPainterRenderer::Quality::Low,
                                         &paths_);
        if (area)
            swf::renderFrame(*player_, renderer, StageToDevice(bounds.size()), *area);
        else
            swf::renderFrame(*player_, renderer, StageToDevice(bounds.size()));
    };
    paintingWarmUp_.reset();
    // The full-redraw switch stands for the way frames were painted before: on this thread.
    if (fullRedraw_)
        paint();
    else
        swfqt::paintOnPoolThread(paint);
}

void EngineComponent::WindowProc(TMessage& message) {
    if (answering_) {
        // The movie hears it once its scripts have ended; the pointer's last place is enough.
        if (message.Msg == WM_MOUSEMOVE && !waitingInput_.empty() &&
            waitingInput_.back().Msg == WM_MOUSEMOVE)
            waitingInput_.back() = message;
        else if (waitingInput_.size() < kWaitingInputLimit)
            waitingInput_.push_back(message);
        resume_.start();
        return;
    }
    RunFirstFrame();
    if (message.Msg == WM_RBUTTONDOWN && menu_ && window_)
        ShowContextMenu(
            window_->mapToGlobal(QPoint(MouseX(message.LParam), MouseY(message.LParam))));
    if (const bool key =
            message.Msg == WM_KEYDOWN || message.Msg == WM_KEYUP || message.Msg == WM_CHAR;
        key && player_) {
        bool changed = KeyToMovie(message);
        if (const auto code = MovieKeyCode(message); code && player_)
            changed =
                (message.Msg == WM_KEYUP ? player_->keyRelease(*code) : player_->keyPress(*code)) ||
                changed;
        if (changed) RepaintChanges();
        UpdateTimer();
        return;
    }
    if (message.Msg == WM_MOUSEWHEEL && player_) {
        // One notch (120) is three lines, as the movie's wheel listeners count them.
        if (player_->pointerWheel(WheelDistance(message.WParam) / 40)) RepaintChanges();
        UpdateTimer();
        return;
    }
    const bool pointer =
        message.Msg == WM_MOUSEMOVE || message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONUP;
    if (!pointer || !player_ || !window_) return;
    // The movie sees the pointer in stage twips: undo the placement the frame is drawn with.
    const swf::Point at = StageToDevice(window_->size())
                              .inverted()
                              .apply(swf::Point{static_cast<double>(MouseX(message.LParam)),
                                                static_cast<double>(MouseY(message.LParam))});
    bool changed = player_->pointerMove(at.x, at.y);
    if (message.Msg == WM_LBUTTONDOWN) changed = player_->pointerDown() || changed;
    if (message.Msg == WM_LBUTTONUP) changed = player_->pointerUp() || changed;
    if (!player_ || !window_) return;
    if (changed) RepaintChanges();
    window_->setCursor(player_->stageSettings().pointerHidden ? Qt::BlankCursor
                       : player_->pointerOverButton()         ? Qt::PointingHandCursor
                                                              : Qt::ArrowCursor);
    UpdateTimer();
}

bool EngineComponent::KeyToMovie(const TMessage& message) {
    const int code = static_cast<int>(message.WParam);
    if (message.Msg == WM_CHAR) return player_->typeText(std::u32string(1, char32_t(code)));
    if (message.Msg == WM_KEYUP) return player_->keyUp(code);
    bool changed = player_->keyDown(code);
    // Copy, cut and paste in the focused field go through the system's clipboard.
    if (!player_ || !player_->keyboard().isDown(swf::key_code::kControl)) return changed;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto toClipboard = [&](const std::u32string& text) {
        if (!text.empty()) clipboard->setText(QString::fromStdU32String(text));
    };
    if (code == 'C') toClipboard(player_->selectedText());
    if (code == 'X') toClipboard(player_->cutSelection()), changed = true;
    if (code == 'V') changed = player_->typeText(clipboard->text().toStdU32String()) || changed;
    return changed;
}

void EngineComponent::ShowContextMenu(QPoint globalPos) {
    // The movie's own items first; Stage.showMenu = false and the movie's menu may take the
    // built-in ones away.
    const swf::MovieMenu movieMenu = player_ ? player_->openMenu() : swf::MovieMenu{};
    const bool builtIn = !player_ || player_->stageSettings().showMenu;
    QMenu menu(window_);
    std::vector<QAction*> custom;
    for (const swf::MovieMenuItem& item : movieMenu.items) {
        if (item.separatorBefore) menu.addSeparator();
        custom.push_back(menu.addAction(QString::fromStdString(item.caption)));
        custom.back()->setEnabled(item.enabled);
    }
    if (!custom.empty() && builtIn && (movieMenu.play || movieMenu.loop)) menu.addSeparator();
    QAction* play = nullptr;
    QAction* loop = nullptr;
    if (builtIn && movieMenu.play) {
        play = menu.addAction(tr("Play"));
        play->setCheckable(true);
        play->setChecked(player_ && player_->playing());
        play->setEnabled(player_ != nullptr);
    }
    if (builtIn && movieMenu.loop) {
        loop = menu.addAction(tr("Loop"));
        loop->setCheckable(true);
        loop->setChecked(loop_);
    }
    if (menu.isEmpty()) return;
    QAction* chosen = menu.exec(globalPos);
    if (!player_ || !chosen) return;
    if (auto it = std::find(custom.begin(), custom.end(), chosen); it != custom.end()) {
        if (player_->chooseMenuItem(static_cast<size_t>(it - custom.begin()))) RepaintChanges();
    } else if (chosen == play) {
        if (player_->playing())
            player_->stop();
        else
            player_->play();
    } else if (chosen == loop) {
        loop_ = !loop_;
        player_->setLoop(loop_);
    }
    UpdateTimer();
}
