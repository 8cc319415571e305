// FakeVideoPlayer: the video player's requests for tests, one settable call
// per request.
//
// FakeVideoPlayer::installed() puts a fake in place of the shared
// VideoPlayer (a fresh one whenever the shared player is not a fake; each
// test's reset drops a fake) and returns it. A call the test has set runs; an unset one plays as the real player
// does. Main thread only.
#pragma once

#include "Video/VideoPlayer.h"
#include "kit/testing/TestEnvironment.h"

#include <functional>
#include <memory>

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
    bool isVideoPlayerActive() override { return videoPlayerActive ? videoPlayerActive() : VideoPlayer::isVideoPlayerActive(); }
};
