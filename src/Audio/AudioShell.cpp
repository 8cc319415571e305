/*
 * Passes requests from the audio code on to separate services for screens, the mini bar,
 * favourites, video and sound files. Each request looks its service up at the moment of the call,
 * so one set later is picked up. When the service is absent, an action does nothing and a query
 * gives null, false or 0. A download still answers, through its callback.
 */
#include "Audio/AudioShell.h"

#include "kit/base/SingletonResets.h"

AudioShell& AudioShell::shared()
{
    static AudioShell shell;
    return shell;
}

// Assigns a fresh value to the one static object instead of replacing it, so references taken
// earlier from shared() stay valid.
void AudioShell::reset() { shared() = AudioShell {}; }

void AudioShell::presentRadio(const RadioItem& item, const std::vector<RadioItem>& list, int index) const
{
    if (auto service = screens())
        service->presentRadioPlayer(item, list, index);
}

void AudioShell::presentMedia(const MediaItem& item, const std::vector<MediaItem>& list, int index) const
{
    if (auto service = screens())
        service->presentMediaPlayer(item, list, index);
}

void AudioShell::presentAudioPlayer() const
{
    if (auto service = screens())
        service->presentAudioPlayer();
}

std::shared_ptr<AudioPlayerViewController> AudioShell::fullPlayer() const
{
    auto service = screens();
    // Null covers a missing service as well as a service without a player, so callers have to test
    // the result.
    return service ? service->audioPlayerVC() : nullptr;
}

void AudioShell::dismissAudioPlayer(const RadioItem& item) const
{
    if (auto service = screens())
        service->dismissAudioPlayer(item);
}

void AudioShell::showMiniPlayer() const
{
    if (auto service = miniBar())
        service->showMiniPlayer();
}

void AudioShell::hideMiniPlayer() const
{
    if (auto service = miniBar())
        service->hideMiniPlayer();
}

std::shared_ptr<AudioMiniPlayerView> AudioShell::miniBarView() const
{
    auto service = miniBar();
    // didSelectedOnDismiss() relies on this null to end its hand-over early when there is no bar.
    return service ? service->miniPlayerView() : nullptr;
}

bool AudioShell::miniBarInWindow() const
{
    auto service = miniBar();
    return service && service->hasInitMiniPlayerView();
}

void AudioShell::playInMiniBar(const RadioItem& item, const std::vector<RadioItem>& list, int index) const
{
    if (auto service = miniBar())
        service->playInMiniPlayer(item, list, index);
}

double AudioShell::tabbarHeight() const
{
    auto service = miniBar();
    // With no service the height is 0, so a layout that adds it leaves no room for a tab bar.
    return service ? service->tabbarHeight() : 0;
}

bool AudioShell::addFavourite(const RadioItem& item) const
{
    auto service = favourites();
    // False means that the service is missing or that it did not add the item. The full player
    // stores its liked mark on true alone.
    return service && service->addFavourite(item);
}

bool AudioShell::removeFavourite(const std::string& channelID) const
{
    auto service = favourites();
    return service && service->removeFavourite(channelID);
}

void AudioShell::resumeVideo() const
{
    if (auto service = videoRemote())
        service->resumeVideo();
}

void AudioShell::pauseVideo() const
{
    if (auto service = videoRemote())
        service->pauseVideo();
}

void AudioShell::playNextVideo() const
{
    if (auto service = videoRemote())
        service->playNextVideo();
}

void AudioShell::download(const std::string& url, SoundDownloaded done) const
{
    // The callback is moved in this branch alone, so it is still usable in the other. There it
    // runs at once, before download() returns, and a caller waiting for an answer is not left
    // hanging.
    if (auto service = soundFiles())
        service->downloadSound(url, std::move(done));
    else
        done(false, {});
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetAudioShell { &AudioShell::reset };
