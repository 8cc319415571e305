// PlayerScreenOwner: what the video player screen tells whoever holds it.
//
// The screen opens items and hears its native view; the one who holds it
// (VideoPlayer) passes these on to its observers. The owner implements
// this and hands itself to the screen, which holds it weakly and never
// looks it up. Main thread only.
#pragma once

#include "Core/VideoItem.h"

#include <string>

class PlayerScreenOwner {
public:
    virtual ~PlayerScreenOwner() = default;
    // The screen took an item.
    virtual void screenOpened(const VideoItem& item) = 0;
    // The native view's item can play (or cannot); it played to its end (its address).
    virtual void nativeViewReady(bool ready) = 0;
    virtual void nativeViewEnded(const std::string& url) = 0;
};
