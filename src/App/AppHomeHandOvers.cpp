#include "App/AppHomeHandOvers.h"

#include "App/AppDelegate.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Home/HomeHandOver.h"

void installHomeHandOvers()
{
    auto& services = HomeHandOver::services();
    services.playVideo = [](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                             const std::optional<PlaylistItem>& related) { appDelegate().playVideo(item, list, related); };
    services.playVideosShuffled = [](const std::vector<VideoItem>& list) { appDelegate().playVideosShuffled(list); };
    services.playVideoInSystemPlayer = [](const VideoItem& item) { appDelegate().playVideoInSystemPlayer(item); };
    services.presentChoosePlaylist = [](const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) {
        appDelegate().presentChoosePlaylist(section, video);
    };
    services.hasInitMiniPlayerView = [] { return appDelegate().hasInitMiniPlayerView; };
    services.currentRadioChannel = [] { return appDelegate().currentRadioChannel; };
    services.playInMiniPlayer = [](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        auto& app = appDelegate();
        app.showMiniPlayer();
        auto mini = app.miniPlayerView();
        mini->clearItems();
        mini->channelItem = item;
        mini->radioItems = list;
        mini->currentIndex = index;
        mini->setPlayingChannel(item);
        app.currentRadioChannel = item;
    };
    services.presentRadioPlayer = [](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        appDelegate().presentRadioPlayer(item, list, index);
    };
    // The video player's remote commands come with its controls.
    services.resumeAudio = [] { AudioPlayer::shared().play(); };
    services.pauseAudio = [] { AudioPlayer::shared().pause(); };
}
