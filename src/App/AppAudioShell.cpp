/*
 * Passes what the audio screens ask of the app on to the part that does the work. Player and mini
 * bar calls go to the app delegate's AudioHandOver, favourites to RadioModel, remote keys to the
 * shared VideoPlayer and downloads to NetworkManager. The class adds no state of its own, so one
 * instance serves all five interfaces, and each call looks up its target afresh.
 */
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
    // The static pointer keeps the instance alive. The registrations below are weak, so with a
    // local pointer they would expire as soon as install() returned.
    static const auto shell = std::make_shared<AppAudioShell>();
    auto& audio = AudioShell::shared();
    audio.install(std::weak_ptr<AudioShell::Screens>(shell));
    audio.install(std::weak_ptr<AudioShell::MiniBar>(shell));
    audio.install(std::weak_ptr<AudioShell::Favourites>(shell));
    audio.install(std::weak_ptr<AudioShell::VideoRemote>(shell));
    audio.install(std::weak_ptr<AudioShell::SoundFiles>(shell));
}

// The screens and the bar are the current app delegate's hand-over's
// (a test's fresh delegate brings a fresh one).
namespace {
// Looked up for each call instead of kept, because AppDelegate::resetShared() lets go of the
// delegate that owns the hand-over and a kept reference could dangle.
AudioHandOver& handOver() { return appDelegate().audioHandOver(); }
}

void AppAudioShell::presentRadioPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    handOver().presentRadioPlayer(item, list, index);
}

void AppAudioShell::presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    handOver().presentMediaPlayer(item, list, index);
}

void AppAudioShell::presentAudioPlayer() { handOver().presentAudioPlayer(); }

std::shared_ptr<AudioPlayerViewController> AppAudioShell::audioPlayerVC() { return handOver().audioPlayerVC(); }

void AppAudioShell::dismissAudioPlayer(const RadioItem& item) { handOver().dismissAudioPlayer(item); }

void AppAudioShell::showMiniPlayer() { handOver().showMiniPlayer(); }

void AppAudioShell::hideMiniPlayer() { handOver().hideMiniPlayer(); }

std::shared_ptr<AudioMiniPlayerView> AppAudioShell::miniPlayerView() { return handOver().miniPlayerView(); }

bool AppAudioShell::hasInitMiniPlayerView() { return handOver().hasInitMiniPlayerView(); }

void AppAudioShell::playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    handOver().playInMiniPlayer(item, list, index);
}

double AppAudioShell::tabbarHeight()
{
    // tabbarVC() makes the controller at first use, so merely asking for the height can create it.
    // Without a bar the height is 0; whether the bar is hidden is not looked at.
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
