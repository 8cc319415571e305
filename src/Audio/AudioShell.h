// AudioShell: what the audio screens ask of the app shell, installed by the
// app at launch (tests install their own).
//
// The app delegate keeps the item current for the whole app and whether
// audio was meant to be playing; it presents the full audio player and shows
// and hides the mini bar; it owns the video player, to which remote controls
// go while it is active; the radio's data layer keeps the favourites. An
// unset member does nothing and a reader answers the neutral value (no
// current channel, not playing, no tab bar, no favourite stored). Main
// thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "kit/base/OnceCallback.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioMiniPlayerView;
class AudioPlayerViewController;

struct AudioShell {
    std::function<std::optional<RadioItem>()> currentRadioChannel;
    std::function<void(const std::optional<RadioItem>&)> setCurrentRadioChannel;
    std::function<bool()> isRadioPlaying;
    std::function<void(bool)> setRadioPlaying;

    std::function<void(const RadioItem& item, const std::vector<RadioItem>& list, int index)> presentRadioPlayer;
    std::function<void(const MediaItem& item, const std::vector<MediaItem>& list, int index)> presentMediaPlayer;
    std::function<void()> presentAudioPlayer;
    // Shows the mini bar and has it play the item of the list (it becomes
    // the current channel).
    std::function<void(const RadioItem& item, const std::vector<RadioItem>& list, int index)> playInMiniPlayer;
    std::function<void()> showMiniPlayer;
    std::function<void()> hideMiniPlayer;
    // The one full audio player screen, made on first use.
    std::function<std::shared_ptr<AudioPlayerViewController>()> audioPlayerVC;
    // Dismisses the full player, then shows the mini bar playing the item.
    std::function<void(const RadioItem& item)> dismissAudioPlayer;
    // The app's one mini bar, made on first use, and whether it has been put
    // into the window yet.
    std::function<std::shared_ptr<AudioMiniPlayerView>()> miniPlayerView;
    std::function<bool()> hasInitMiniPlayerView;
    // The radio's favourites (kept by the radio's data layer): store one,
    // remove every row of a channel; each answers whether it worked.
    std::function<bool(const RadioItem& item)> addFavourite;
    std::function<bool(const std::string& channelID)> removeFavourite;
    // The tab bar's own height.
    std::function<double()> tabbarHeight;

    // The video player while it is active: resume (clearing its forced
    // pause), pause and go on to the next video.
    std::function<void()> resumeVideo;
    std::function<void()> pauseVideo;
    std::function<void()> playNextVideo;

    // The sound boards' download of a sound's file, for the mini bar's menu:
    // answers once on the main queue with the stored file name. Unset, it
    // answers "not downloaded" at once.
    using SoundDownloaded = kit::OnceCallback<void(bool success, std::string fileName)>;
    std::function<void(const std::string& url, SoundDownloaded)> downloadSound;

    static AudioShell& shared();
    static void reset();

    std::optional<RadioItem> currentChannel() const;
    void setCurrentChannel(const std::optional<RadioItem>& item) const;
    bool radioPlaying() const;
    std::shared_ptr<AudioPlayerViewController> fullPlayer() const;
    std::shared_ptr<AudioMiniPlayerView> miniBar() const;
    bool miniBarInWindow() const;
    void playInMiniBar(const RadioItem& item, const std::vector<RadioItem>& list, int index) const;
    void presentRadio(const RadioItem& item, const std::vector<RadioItem>& list, int index) const;
    void download(const std::string& url, SoundDownloaded done) const;
};
