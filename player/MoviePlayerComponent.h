#pragma once
// The movie player component as its host sees it: saved-state persistence, extent negotiation,
// in-place activation, its window procedure, the three properties, Play, and the command event.
// The real component is EngineComponent; tests put scripted stand-ins in its place.
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "Messages.h"

class QPainter;
class QRegion;
class QWidget;

class IMoviePlayer {
public:
    using CommandSink = std::function<void(const QString& command, const QString& args)>;

    virtual ~IMoviePlayer() = default;

    // Stream persistence: the saved state, handed over before first use.
    virtual void LoadSavedState(std::span<const uint8_t> state) = 0;
    // Size in HIMETRIC units (hundredths of a millimetre). SetExtent returns false to refuse.
    virtual QSize Extent() const = 0;
    virtual bool SetExtent(QSize himetric) = 0;
    // In-place activation inside `window` at `bounds`; throws EOleError when refused.
    virtual void Activate(QWidget* window, QRect bounds) = 0;
    virtual void Paint(QPainter& painter, QRect bounds) = 0;
    // Paints only `part` of `bounds` (a paint event's region): what lies outside it is left as it
    // is. A component that cannot paints the whole.
    virtual void PaintPart(QPainter& painter, QRect bounds, const QRegion& /*part*/) {
        Paint(painter, bounds);
    }
    // The component's own handling of a window message (mouse input).
    virtual void WindowProc(TMessage& message) = 0;
    virtual void ConnectEvents(CommandSink sink) = 0;

    // Properties; a refused value or a failed read throws EOleError.
    virtual QString Movie() const = 0;
    virtual void SetMovie(const QString& path) = 0;
    virtual int32_t ScaleMode() const = 0;
    virtual void SetScaleMode(int32_t mode) = 0;
    virtual bool Menu() const = 0;
    virtual void SetMenu(bool on) = 0;
    virtual void Play() = 0;
};

using MoviePlayerFactory = std::function<std::unique_ptr<IMoviePlayer>()>;

// Makes the real component.
MoviePlayerFactory DefaultMoviePlayerFactory();
