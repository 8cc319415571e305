// PlayerBackgroundPlay: the video player while the app is in the background,
// and its lock-screen information.
//
// Resigning active while a video plays marks background play
// (isPlayingInBGMode); without the setting isEnablePlayInBackground the
// video is paused. Becoming active clears the mark, and without the setting
// leaves the video paused. The lock screen shows the item's title, its
// thumbnail and its duration once the thumbnail has loaded. What it reads
// of the screen and the pause it asks for go through PlayerPlayingItem,
// held weakly. Main thread only.
#pragma once

#include "Video/PlayerPlayingItem.h"
#include "kit/net/RequestToken.h"

#include <memory>

class PlayerBackgroundPlay : public std::enable_shared_from_this<PlayerBackgroundPlay> {
public:
    void setScreen(std::weak_ptr<PlayerPlayingItem> screen) { m_screen = std::move(screen); }

    // Set only by appMovedToBackground, cleared only by appDidBecomeActive.
    bool isPlayingInBGMode() const { return m_isPlayingInBGMode; }
    // Stands in for a move to the background while a video plays (tests of the app's ad gate).
    void setPlayingInBGModeForTesting(bool playing) { m_isPlayingInBGMode = playing; }
    void appMovedToBackground();
    void appDidBecomeActive();
    void updateNowPlayingInfo();

private:
    std::weak_ptr<PlayerPlayingItem> m_screen;
    bool m_isPlayingInBGMode = false;
    kit::RequestToken m_artworkToken;
};
