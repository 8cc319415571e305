// PlayerViewLayer: the video surface inside the native player view; it shows
// the pictures of the player it is given, fitted on black.
#pragma once

#include "kit/playback/PlayerView.h"

class PlayerViewLayer : public kit::PlayerView {
public:
    using kit::PlayerView::PlayerView;
};
