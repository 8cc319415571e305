// VideoPlayer: the one video player of the process and what plays in it.
//
// It owns the floating player screen (PlayerViewController, made from its
// nib at first use) and the platform movie-player screen, and answers what
// a screen asks when the user picks a video: play an item with the list it
// came from, a shuffled list, the camera-roll videos, or an item in the
// platform player, and takes the remote keys (play, pause, next, ...).
// Home, Playlists, the makers and the rest call it in their own layer; the
// libraries below Video read its state through Core's VideoPlayback, which
// it implements (App installs it in ShellOperations at launch), and the
// audio screens send it keys through AudioShell.
//
// What plays is read here: the current item, the queue, the presentation
// state, whether it plays (in the background too). The shell tells it when
// an interstitial covers the window and when it is gone; neither that nor
// reading the state makes the player screen. Whoever needs to hear when an
// item opens, becomes ready (or cannot play), ends, or when the state
// changes observes through a token (observe); each event reaches each
// observer once, and a dropped token ends the observation. The screen reports here (PlayerScreenOwner): the
// items it opens, and its native view's readiness and ends.
//
// Where the player's view sits in the window is App's: the owner is the
// presentation's delegate and hands every placement on to the stage App
// sets (setStage). What the window does around a play (the audio mini bar
// giving way, the banner pausing for the platform player) goes through
// AudioShell and VideoShell. One per process (shared()); tests install a
// stand-in (FakeVideoPlayer) or start over (reset()). Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "Core/ShellServices.h"
#include "Core/VideoItem.h"
#include "Video/PlayerScreenOwner.h"
#include "Video/PlayerVCDelegate.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/services/PhotoAsset.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerQueue;
class PlayerViewController;
class SystemPlayerViewController;

// What an observer hears.
struct VideoPlayerEvent {
    enum class Kind {
        // The floating player took an item (item).
        opened,
        // The native view's item can play (ready true) or cannot (false).
        ready,
        // The native view's item played to its end (url: its address).
        ended,
        // The presentation state changed (state).
        stateChanged,
    };
    Kind kind = Kind::opened;
    std::optional<VideoItem> item;
    bool ready = false;
    std::string url;
    stateOfVC state = stateOfVC::hidden;
};

class VideoPlayer : public VideoPlayback,
                    public PlayerVCDelegate,
                    public PlayerScreenOwner,
                    public std::enable_shared_from_this<VideoPlayer> {
public:
    using Observer = std::function<void(const VideoPlayerEvent&)>;

    static std::shared_ptr<VideoPlayer> shared();
    // The shared player when one is made, none before.
    static std::shared_ptr<VideoPlayer> sharedIfMade();
    // Puts a stand-in in place of the shared player (tests); where the
    // shared player served ShellOperations, the new one does.
    static void install(std::shared_ptr<VideoPlayer> player);
    // Forgets the shared player and its screens (tests, between cases); a
    // fresh one takes its place in ShellOperations.
    static void reset();

    VideoPlayer() = default;
    ~VideoPlayer() override;

    // What screens ask --------------------------------------------------------

    // The floating player on the item: a related playlist empties its
    // lists, else a given list becomes its play list (none: its lists
    // emptied). The audio mini bar gives way; reports "native-player".
    virtual void play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list = std::nullopt,
        const std::optional<PlaylistItem>& relatedPlaylist = std::nullopt);
    // A random item of the list, with the list as play list; reports
    // "native-player-shuffle". An empty list does nothing.
    virtual void playShuffled(const std::vector<VideoItem>& list);
    // The camera-roll video at `index` of `videos`, which become the
    // player's camera-roll queue (the next one plays at its end). An index
    // outside the list does nothing.
    virtual void playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index);
    // The platform movie player on the top screen, playing the item's URL
    // or the stream resolved for its id; reports "player".
    virtual void playInSystemPlayer(const VideoItem& item);
    // Closes the floating player when it is made (silence, hidden, lists emptied).
    void close();

    // The screens ---------------------------------------------------------------

    // The floating player screen, made at first use and kept.
    std::shared_ptr<PlayerViewController> screen();
    // The same when already made, none before.
    const std::shared_ptr<PlayerViewController>& screenIfMade() const { return m_screen; }
    // One small piece of the floating player screen's first open done
    // ahead, when the screen is made (the app makes it at start-up; this
    // makes nothing): see PlayerViewController::prepareAhead. Answers
    // whether pieces remain.
    bool prepareAhead();
    // The platform movie-player screen, made at first use and kept.
    std::shared_ptr<SystemPlayerViewController> systemPlayerScreen();
    // Where the floating player's view is placed (App's navigation
    // controller); held weakly.
    void setStage(std::weak_ptr<PlayerVCDelegate> stage) { m_stage = std::move(stage); }
    std::shared_ptr<PlayerVCDelegate> stage() const { return m_stage.lock(); }

    // What plays ----------------------------------------------------------------

    // The floating player's item, none while it has none.
    std::optional<VideoItem> currentItem() const;
    // The floating player's lists and modes (the screen is made for it).
    const PlayerQueue& queue();
    // The floating player's presentation state (hidden until it is made).
    virtual stateOfVC state() const;
    // Whether the floating player's picture plays now (not before it is made).
    bool isPlaying() const;
    // Whether it plays on in the background (not before it is made).
    bool isPlayingInBackground() const;
    // The item last given to the platform movie player.
    const std::optional<VideoItem>& systemPlayerItem() const { return m_systemPlayerItem; }

    // Observers -----------------------------------------------------------------

    [[nodiscard]] kit::ObserverToken observe(Observer observer);

    // What the player's own parts report ----------------------------------------

    // The floating player screen opened an item; its native view is ready
    // (or cannot play) or played to its end. Only a screen this owner
    // holds (or one a test hands it) reports here.
    void screenOpened(const VideoItem& item) override;
    void nativeViewReady(bool ready) override;
    void nativeViewEnded(const std::string& url) override;

    // Remote keys, on the floating player (made for them) --------------------------

    // A play by request: it undoes the pause a key or a tap asked for.
    // Answers whether there was a player view to resume.
    virtual bool resumeVideo();
    virtual void pauseVideo();
    virtual void togglePlayPause();
    virtual void playNextVideo();
    // Steps back in the floating player's list.
    virtual void playPreviousVideo();

    // An interstitial over the window; none of these makes the screen ------------

    // The ad covers the window (true) or is gone (false): a video that
    // becomes ready meanwhile does not start. A screen made while the ad is
    // up starts out told.
    void setShowingAd(bool showing);
    // The ad is coming over the player: its video pauses.
    void pauseForAd();
    // The ad is gone: the video plays on by request (undoing the ad's
    // pause); after an ad that was on screen, with its controls hidden and
    // the audio session set up again.
    void resumeAfterAd(bool adWasShown);

    // Core's VideoPlayback, for the libraries below Video -------------------------

    stateOfVC videoPlayerState() override { return state(); }
    // The floating player is the screen in front, or minimized over another.
    bool isVideoPlayerActive() override;

    // PlayerVCDelegate: the presentation's placements, handed to the stage --------

    void animatePlayerView(stateOfVC state) override;
    void movePlayerView(stateOfVC state, double offset) override;
    kit::Point playerOriginForPan(double fraction) const override;

private:
    void post(VideoPlayerEvent event);

    std::shared_ptr<PlayerViewController> m_screen;
    std::shared_ptr<SystemPlayerViewController> m_systemScreen;
    std::weak_ptr<PlayerVCDelegate> m_stage;
    std::optional<VideoItem> m_systemPlayerItem;
    stateOfVC m_reportedState = stateOfVC::hidden;
    bool m_showingAd = false;
    // Observers hear through a centre of the player's own, never the
    // process's default one.
    kit::NotificationCenter m_observers;
    const VideoPlayerEvent* m_posting = nullptr;
    kit::RequestToken m_streamRequest;
    DelayedBlocks m_delays;
};
