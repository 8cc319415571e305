// PlayerPlayingItem: what the player's background-play and resume helpers
// read of the screen: the frame that plays, the item in it, and a pause by
// request.
//
// The screen implements it; each helper holds it weakly, so neither holds
// nor names the screen. Main thread only.
#pragma once

#include "Core/VideoItem.h"

#include <memory>
#include <optional>

class PlayerContainerView;

class PlayerPlayingItem {
public:
    virtual ~PlayerPlayingItem() = default;
    // The native player's frame, none before the screen has one.
    virtual std::shared_ptr<PlayerContainerView> playingFrame() const = 0;
    // The item playing or paused now.
    virtual const std::optional<VideoItem>& playingItem() const = 0;
    // Pauses as a request would (it stays paused until a play by request).
    virtual void pausePlaying() = 0;
};
