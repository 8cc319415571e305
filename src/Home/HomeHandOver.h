// HomeHandOver: what the video browsing screens and cells hand to the rest
// of the app: the video players, the add-to-playlists chooser and the audio
// players with the current radio channel.
//
// The shell owns these; it installs them at launch (installHomeHandOvers in
// the app) and tests install recorders. The defaults: videos play through
// the shell's operations, everything else does nothing and the readers
// answer "no mini player yet" and "no channel". resetServices() restores
// the defaults. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {
class CollectionViewCell;
class ViewController;
}

class HomeHandOver {
public:
    // The nib of the feed's ad tile; the app registers it.
    static constexpr const char* nativeAdNibName = "NativeAdCollectionViewCell";

    struct Services {
        // The shared player on the item: a related playlist empties its
        // lists, else a given list becomes its play list.
        std::function<void(const VideoItem&, const std::optional<std::vector<VideoItem>>&,
            const std::optional<PlaylistItem>& relatedPlaylist)>
            playVideo;
        std::function<void(const std::vector<VideoItem>&)> playVideosShuffled;
        std::function<void(const VideoItem&)> playVideoInSystemPlayer;
        std::function<void(const std::optional<PlaylistItem>&, const std::optional<VideoItem>&)> presentChoosePlaylist;

        // The audio side: whether the mini player was ever put in the
        // window, the channel the audio player holds, the mini player
        // playing an item of a list (shown first, the item then current),
        // and the audio player screen on a list.
        std::function<bool()> hasInitMiniPlayerView;
        std::function<std::optional<RadioItem>()> currentRadioChannel;
        std::function<void(const RadioItem&)> setCurrentRadioChannel;
        std::function<void(const RadioItem&, const std::vector<RadioItem>&, int index)> playInMiniPlayer;
        std::function<void(const RadioItem&, const std::vector<RadioItem>&, int index)> presentRadioPlayer;

        // Remote controls: the shared audio player, and the video player
        // (resumeVideo answers whether it had a player view to resume;
        // playPreviousVideo steps back in its list, else to the previous
        // library video).
        std::function<void()> resumeAudio;
        std::function<void()> pauseAudio;
        std::function<bool()> resumeVideo;
        std::function<void()> pauseVideo;
        std::function<void()> togglePlayPause;
        std::function<void()> playNextVideo;
        std::function<void()> playPreviousVideo;

        // The feed's ad tile: sizes its banner from the section's note and
        // loads a request while it has none.
        std::function<void(kit::CollectionViewCell&, const PlaylistItem& section)> configureNativeAd;
        // The side menu, opened over a screen.
        std::function<void(kit::ViewController&)> showSideMenu;
        // A match's screen: the match detail, or the score guess (the
        // football screens build on this library and cannot be named here).
        std::function<std::shared_ptr<kit::ViewController>(const std::shared_ptr<Match>&, bool detail)> makeMatchScreen;
        // The window banner goes back above the tab bar.
        std::function<void()> placeBannerAboveTabBar;
    };
    // A pan from the screen's left edge opens the side menu.
    static void attachSideMenuSwipe(kit::ViewController& screen);
    // Plays `item`, the `index`th of `list`, in the mini player, or in the
    // audio player while there is no mini player yet. True for the mini player.
    static bool playSound(const RadioItem& item, const std::vector<RadioItem>& list, int index);
    static Services& services();
    static void resetServices();
};
