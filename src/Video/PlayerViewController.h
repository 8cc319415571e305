// PlayerViewController: the one video player screen.
//
// The app delegate makes it from the nib "PlayerViewController" at first use
// and keeps it for the life of the process. For now it carries the state the
// shell and the utilities read and set: the presentation state (hidden when
// the screen is made), the swipe direction, the play list and up-next queue,
// and the play-mode flags, and it starts and closes an item. Playback itself
// is not here yet.
// Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Video/PlayerVCDelegate.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class PlayerViewController : public kit::ViewController {
public:
    static constexpr const char* nibName = "PlayerViewController";

    // Makes the screen from its nib, registering the plain builder first when
    // nothing has registered one yet.
    static std::shared_ptr<PlayerViewController> instantiateFromNib();

    stateOfVC state = stateOfVC::hidden;
    Direction direction = Direction::none;
    // The player's play list.
    std::vector<VideoItem> playlistItems;
    // The up-next queue.
    std::vector<VideoItem> videoItems;
    std::optional<PlaylistItem> relatedPlaylist;
    bool isShufflePlay = false;
    // True while the player plays in background mode.
    bool isPlayingInBGMode = false;
    // The shell sets it while an interstitial covers the player.
    bool isShowingVideoAds = false;
    // Places the player's view in the window (the shell's navigation
    // controller); not owned.
    std::weak_ptr<PlayerVCDelegate> delegate;
    // The item playing or paused now.
    std::optional<VideoItem> currentItem;

    // Makes the item current and shows the player full screen in front of
    // the window. An empty id, or a call while the player plays in
    // background mode, only logs why nothing happens.
    void playVideoItem(const VideoItem& item);
    // Empties the current item, hides the player (telling the delegate),
    // shows the tab bar again and clears the lists.
    void closePlayer();

    // Whether the video plays (the media player runs without an error).
    // False until playback is built.
    virtual bool isPlaying() const { return false; }
    // Pauses the media player, shows the play icon and marks the pause as
    // forced; nothing without a player container. Nothing until playback
    // is built.
    virtual void pauseVideo() { }

private:
    void setState(stateOfVC newState);
};
