#pragma once
// TMoviePlayerEx: the player control of the main window. It sees the mouse messages of the
// component's window before the component does, and makes the window-creation step public so the
// window can re-activate the player after a resize.
#include "MoviePlayerObjects.h"

class TMoviePlayerEx : public TMoviePlayer {
    Q_OBJECT
public:
    using TMoviePlayer::TMoviePlayer;

    void CreateWnd() override;
};
