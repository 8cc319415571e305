// AppAudioShell: the app's side of the audio screens' shell: the full audio
// player and the mini bar it places in the window, the radio's favourites, the video
// player's remote controls and the sound boards' download. install() puts
// the process's one instance in AudioShell.
#pragma once

#include "Audio/AudioShell.h"

class AppAudioShell final : public AudioShell::Screens,
                            public AudioShell::MiniBar,
                            public AudioShell::Favourites,
                            public AudioShell::VideoRemote,
                            public AudioShell::SoundFiles {
public:
    static void install();

    void presentRadioPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index) override;
    void presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index) override;
    void presentAudioPlayer() override;
    std::shared_ptr<AudioPlayerViewController> audioPlayerVC() override;
    void dismissAudioPlayer(const RadioItem& item) override;

    void showMiniPlayer() override;
    void hideMiniPlayer() override;
    std::shared_ptr<AudioMiniPlayerView> miniPlayerView() override;
    bool hasInitMiniPlayerView() override;
    void playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index) override;
    double tabbarHeight() override;

    bool addFavourite(const RadioItem& item) override;
    bool removeFavourite(const std::string& channelID) override;

    void resumeVideo() override;
    void pauseVideo() override;
    void playNextVideo() override;

    void downloadSound(const std::string& url, AudioShell::SoundDownloaded done) override;
};
