// FakeVideoPlayer: the video player's requests for tests, one settable call
// per request.
//
// FakeVideoPlayer::installed() puts a fake in place of the shared
// VideoPlayer (a fresh one whenever the shared player is not a fake; each
// test's reset drops a fake) and returns it. A call the test has set runs; an unset one plays as the real player
// does. chromeAskedWhile runs a screen's appearance with the player in a
// given state and answers what it asked of the window's chrome. Main
// thread only.
#pragma once

#include "Core/testing/FakeShell.h"
#include "Video/VideoPlayer.h"
#include "kit/testing/TestEnvironment.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class FakeVideoPlayer final : public VideoPlayer {
public:
    std::function<void(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list)> playVideo;
    // Takes the call before playVideo, with the related playlist.
    std::function<void(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
        const std::optional<PlaylistItem>& relatedPlaylist)>
        playVideoWithPlaylist;
    std::function<void(const std::vector<VideoItem>& list)> playVideosShuffled;
    std::function<void(const std::vector<kit::PhotoAsset>& videos, size_t index)> playCameraRollVideos;
    std::function<void(const VideoItem& item)> playVideoInSystemPlayer;
    // The remote keys (the player's own names are taken by its methods).
    std::function<bool()> onResumeVideo;
    std::function<void()> onPauseVideo;
    std::function<void()> onTogglePlayPause;
    std::function<void()> onPlayNextVideo;
    std::function<void()> onPlayPreviousVideo;
    // Whether the player is in front or minimized.
    std::function<bool()> videoPlayerActive;
    // The presentation state (full screen, minimized, hidden).
    std::function<stateOfVC()> playerState;

    static FakeVideoPlayer& installed()
    {
        // Each test starts with the real player: a fake's calls hold the test that set them.
        static const bool resetRegistered = [] {
            kit::testing::addTestReset([] {
                if (std::dynamic_pointer_cast<FakeVideoPlayer>(VideoPlayer::sharedIfMade()))
                    VideoPlayer::reset();
            });
            return true;
        }();
        (void)resetRegistered;
        auto fake = std::dynamic_pointer_cast<FakeVideoPlayer>(VideoPlayer::shared());
        if (!fake) {
            fake = std::make_shared<FakeVideoPlayer>();
            VideoPlayer::install(fake);
        }
        return *fake;
    }

    // Runs `appear` (a screen appearing) with the player in `state` and
    // answers what it asked of the shell meanwhile, in order: "banner
    // hidden"/"banner shown", "tab bar shown"/"tab bar hidden", "gate" (the
    // interstitial gate). The shell's and the player's calls set before are
    // back afterwards.
    static std::vector<std::string> chromeAskedWhile(stateOfVC state, const std::function<void()>& appear)
    {
        auto& shell = FakeShell::installed();
        const auto before = std::tuple(shell.setBannerHidden, shell.setTabbarVisible, shell.showInterstitialIfNeeded);
        auto& player = installed();
        const auto stateBefore = player.playerState;
        std::vector<std::string> asked;
        shell.setBannerHidden = [&asked](bool hidden) { asked.push_back(hidden ? "banner hidden" : "banner shown"); };
        shell.setTabbarVisible = [&asked](bool visible) { asked.push_back(visible ? "tab bar shown" : "tab bar hidden"); };
        shell.showInterstitialIfNeeded = [&asked] { asked.push_back("gate"); };
        player.playerState = [state] { return state; };
        appear();
        std::tie(shell.setBannerHidden, shell.setTabbarVisible, shell.showInterstitialIfNeeded) = before;
        player.playerState = stateBefore;
        return asked;
    }

    void play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
        const std::optional<PlaylistItem>& relatedPlaylist) override
    {
        if (playVideoWithPlaylist)
            playVideoWithPlaylist(item, list, relatedPlaylist);
        else if (playVideo)
            playVideo(item, relatedPlaylist ? std::nullopt : list);
        else
            VideoPlayer::play(item, list, relatedPlaylist);
    }
    void playShuffled(const std::vector<VideoItem>& list) override
    {
        if (playVideosShuffled)
            playVideosShuffled(list);
        else
            VideoPlayer::playShuffled(list);
    }
    void playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index) override
    {
        if (playCameraRollVideos)
            playCameraRollVideos(videos, index);
        else
            VideoPlayer::playLibraryVideos(videos, index);
    }
    void playInSystemPlayer(const VideoItem& item) override
    {
        if (playVideoInSystemPlayer)
            playVideoInSystemPlayer(item);
        else
            VideoPlayer::playInSystemPlayer(item);
    }
    bool resumeVideo() override { return onResumeVideo ? onResumeVideo() : VideoPlayer::resumeVideo(); }
    void pauseVideo() override
    {
        if (onPauseVideo)
            onPauseVideo();
        else
            VideoPlayer::pauseVideo();
    }
    void togglePlayPause() override
    {
        if (onTogglePlayPause)
            onTogglePlayPause();
        else
            VideoPlayer::togglePlayPause();
    }
    void playNextVideo() override
    {
        if (onPlayNextVideo)
            onPlayNextVideo();
        else
            VideoPlayer::playNextVideo();
    }
    void playPreviousVideo() override
    {
        if (onPlayPreviousVideo)
            onPlayPreviousVideo();
        else
            VideoPlayer::playPreviousVideo();
    }
    stateOfVC state() const override { return playerState ? playerState() : VideoPlayer::state(); }
    bool isVideoPlayerActive() override { return videoPlayerActive ? videoPlayerActive() : VideoPlayer::isVideoPlayerActive(); }
};
