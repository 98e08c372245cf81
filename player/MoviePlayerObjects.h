#pragma once
// TMoviePlayer: the control that hosts the movie player component on a form. It loads the
// component's saved state on first use, negotiates sizes as extents, activates the component in
// place, turns the window system's mouse input into messages for its handler, and delivers the
// component's command event as OnCommand.
#include <QWidget>

#include <functional>
#include <memory>

#include "Form.h"
#include "Messages.h"
#include "MoviePlayerComponent.h"

using TMoviePlayerCommandEvent =
    std::function<void(TObject* ASender, const QString& command, const QString& args)>;

class TMoviePlayer : public QWidget {
    Q_OBJECT
public:
    TMoviePlayer(QWidget* parent, std::span<const uint8_t> controlData,
                 MoviePlayerFactory factory = DefaultMoviePlayerFactory());
    ~TMoviePlayer() override;

    QString Movie() { return Component().Movie(); }
    void SetMovie(const QString& value) { Component().SetMovie(value); }
    int32_t ScaleMode() { return Component().ScaleMode(); }
    void SetScaleMode(int32_t value) { Component().SetScaleMode(value); }
    bool Menu() { return Component().Menu(); }
    void SetMenu(bool value) { Component().SetMenu(value); }
    void Play() { Component().Play(); }

    TMoviePlayerCommandEvent OnCommand;

    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetWidth(int value) { SetBounds(x(), y(), value, height()); }
    void SetHeight(int value) { SetBounds(x(), y(), width(), value); }
    // A size change is first offered to the component as its extent and dropped when refused;
    // a change from a width or height of 0 is made without asking.
    void SetBounds(int left, int top, int width, int height);

    // Whether the component has been used (its saved state loaded) yet.
    bool ComponentCreated() const { return created_; }

protected:
    // The window-creation step: activates the component in place at the control's bounds.
    virtual void CreateWnd();
    // Handles one window message; the default passes it to the component.
    virtual void WndProc(TMessage& message);

    // The component, created on first use.
    IMoviePlayer& Component();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void CreateControl();
    void DeliverCommand(const QString& command, const QString& args);
    QSize PixelsToHimetric(QSize pixels) const;
    int HimetricToPixels(int himetric) const;

    std::unique_ptr<IMoviePlayer> component_;
    std::vector<uint8_t> controlData_;
    bool created_ = false;
    bool active_ = false;
};
