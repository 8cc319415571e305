// PlayerVCDelegate: what the video player tells the one who places it.
//
// The player owns its state; the delegate owns where the player's view sits
// in the window. The player calls animatePlayerView after every state
// change and movePlayerView / playerOriginForPan while the user drags it.
// Main thread only.
#pragma once

#include "Core/Constant.h"
#include "kit/ui/Geometry.h"

class PlayerVCDelegate {
public:
    virtual ~PlayerVCDelegate() = default;
    virtual void animatePlayerView(stateOfVC state) = 0;
    virtual void movePlayerView(stateOfVC state, double offset) = 0;
    virtual kit::Point playerOriginForPan(double fraction) const = 0;
};
