#include "MoviePlayerEx.h"

void TMoviePlayerEx::CreateWnd() { TMoviePlayer::CreateWnd(); }
