#include "App/AppAudioShell.h"

#include "App/AppDelegate.h"
#include "App/CustomTabbarController.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Radio/RadioModel.h"
#include "Sounds/NetworkManager.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoPlayer.h"

void AppAudioShell::install()
{
    static const auto shell = std::make_shared<AppAudioShell>();
    auto& audio = AudioShell::shared();
    audio.install(std::weak_ptr<AudioShell::NowPlaying>(shell));
    audio.install(std::weak_ptr<AudioShell::Screens>(shell));
    audio.install(std::weak_ptr<AudioShell::MiniBar>(shell));
    audio.install(std::weak_ptr<AudioShell::Favourites>(shell));
    audio.install(std::weak_ptr<AudioShell::VideoRemote>(shell));
    audio.install(std::weak_ptr<AudioShell::SoundFiles>(shell));
}

std::optional<RadioItem> AppAudioShell::currentRadioChannel() { return appDelegate().currentRadioChannel(); }

void AppAudioShell::setCurrentRadioChannel(const std::optional<RadioItem>& item) { appDelegate().setCurrentRadioChannel(item); }

bool AppAudioShell::isRadioPlaying() { return appDelegate().isRadioPlaying(); }

void AppAudioShell::setRadioPlaying(bool playing) { appDelegate().setRadioPlaying(playing); }

void AppAudioShell::presentRadioPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    appDelegate().presentRadioPlayer(item, list, index);
}

void AppAudioShell::presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    appDelegate().presentMediaPlayer(item, list, index);
}

void AppAudioShell::presentAudioPlayer() { appDelegate().presentAudioPlayer(); }

std::shared_ptr<AudioPlayerViewController> AppAudioShell::audioPlayerVC() { return appDelegate().audioPlayerVC(); }

void AppAudioShell::dismissAudioPlayer(const RadioItem& item) { appDelegate().dismissAudioPlayer(item); }

void AppAudioShell::showMiniPlayer() { appDelegate().showMiniPlayer(); }

void AppAudioShell::hideMiniPlayer() { appDelegate().hideMiniPlayer(); }

std::shared_ptr<AudioMiniPlayerView> AppAudioShell::miniPlayerView() { return appDelegate().miniPlayerView(); }

bool AppAudioShell::hasInitMiniPlayerView() { return appDelegate().hasInitMiniPlayerView(); }

void AppAudioShell::playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    auto& app = appDelegate();
    app.showMiniPlayer();
    auto mini = app.miniPlayerView();
    mini->setChannelItems(item, list, index);
    mini->setPlayingChannel(item);
    app.setCurrentRadioChannel(item);
}

double AppAudioShell::tabbarHeight()
{
    const auto& bar = appDelegate().tabbarVC()->tabBar();
    return bar ? bar->frame().height() : 0.0;
}

bool AppAudioShell::addFavourite(const RadioItem& item) { return RadioModel::addFavourite(item); }

bool AppAudioShell::removeFavourite(const std::string& channelID) { return RadioModel::removeFavourite(channelID); }

// The audio screens' remote keys while the video player is active. Play is
// a play by request: it undoes the pause a key or a tap asked for.
void AppAudioShell::resumeVideo() { VideoPlayer::shared()->resumeVideo(); }

void AppAudioShell::pauseVideo() { VideoPlayer::shared()->pauseVideo(); }

void AppAudioShell::playNextVideo() { VideoPlayer::shared()->playNextVideo(); }

void AppAudioShell::downloadSound(const std::string& url, AudioShell::SoundDownloaded done)
{
    NetworkManager::shared().downloadSound(url, std::move(done));
}
