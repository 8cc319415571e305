// PlayerViewController: the one video player screen.
//
// The app delegate makes it from the nib "PlayerViewController" at first use
// and keeps it for the life of the process; shared() finds that one instance
// for the player's own views, which never hold it. It carries the state the
// shell and the utilities read and set: the presentation state (hidden when
// the screen is made), the swipe direction, the play list and up-next queue,
// and the play-mode flags, and it starts and closes an item. The native
// player lives in its container (PlayerContainerView), which pauses, plays
// and reports for it.
// Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Video/PlayerVCDelegate.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerContainerView;

// The device's orientation, numbered as the platform numbers it.
enum class DeviceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 3,
    landscapeRight = 4,
    faceUp = 5,
    faceDown = 6,
};

class PlayerViewController : public kit::ViewController {
public:
    static constexpr const char* nibName = "PlayerViewController";

    // Makes the screen from its nib, registering the plain builder first when
    // nothing has registered one yet.
    static std::shared_ptr<PlayerViewController> instantiateFromNib();
    // The instance instantiateFromNib made last, while it lives.
    static std::shared_ptr<PlayerViewController> shared();

    stateOfVC state = stateOfVC::hidden;
    Direction direction = Direction::none;
    // The player's play list.
    std::vector<VideoItem> playlistItems;
    // The up-next queue.
    std::vector<VideoItem> videoItems;
    std::optional<PlaylistItem> relatedPlaylist;
    bool isShufflePlay = false;
    bool isRepeatPlay = false;
    // Landscape full screen.
    bool isFullscreen = false;
    // The stream address last handed to the container.
    std::string currentPreparePlayVideoURL;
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

    // The native player's frame; the controller's view owns it.
    std::shared_ptr<PlayerContainerView> playerContainerView() const { return m_playerContainerView.lock(); }
    void setPlayerContainerView(const std::shared_ptr<PlayerContainerView>& container);

    // Whether the video plays (the media player runs without an error).
    virtual bool isPlaying() const;
    // Pauses the media player, shows the play icon and marks the pause as
    // forced; nothing without a player container.
    virtual void pauseVideo();
    // The native view may start playing: a container, a state other than
    // hidden and no failure message.
    bool canPlayVideo() const;
    void minimizePlayer();
    // Plays the current item again from the start.
    void reloadVideo();
    void shareVideo();
    // Applies the look of the current state.
    void updateLayoutForState();
    // Forces the device's orientation (the zoom button); the rotation
    // follows as the platform's change would.
    void setDeviceOrientation(DeviceOrientation orientation);
    void rotatedPlayerView(DeviceOrientation orientation);

private:
    void setState(stateOfVC newState);

    std::weak_ptr<PlayerContainerView> m_playerContainerView;
};
