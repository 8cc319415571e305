#include "Audio/AudioShell.h"

AudioShell& AudioShell::shared()
{
    static AudioShell shell;
    return shell;
}

void AudioShell::reset() { shared() = AudioShell {}; }

std::optional<RadioItem> AudioShell::currentChannel() const
{
    return currentRadioChannel ? currentRadioChannel() : std::nullopt;
}

void AudioShell::setCurrentChannel(const std::optional<RadioItem>& item) const
{
    if (setCurrentRadioChannel)
        setCurrentRadioChannel(item);
}

bool AudioShell::radioPlaying() const { return isRadioPlaying && isRadioPlaying(); }

std::shared_ptr<AudioPlayerViewController> AudioShell::fullPlayer() const
{
    return audioPlayerVC ? audioPlayerVC() : nullptr;
}

void AudioShell::download(const std::string& url, SoundDownloaded done) const
{
    if (downloadSound)
        downloadSound(url, std::move(done));
    else
        done(false, {});
}

std::shared_ptr<AudioMiniPlayerView> AudioShell::miniBar() const { return miniPlayerView ? miniPlayerView() : nullptr; }

bool AudioShell::miniBarInWindow() const { return hasInitMiniPlayerView && hasInitMiniPlayerView(); }

void AudioShell::playInMiniBar(const RadioItem& item, const std::vector<RadioItem>& list, int index) const
{
    if (playInMiniPlayer)
        playInMiniPlayer(item, list, index);
}

void AudioShell::presentRadio(const RadioItem& item, const std::vector<RadioItem>& list, int index) const
{
    if (presentRadioPlayer)
        presentRadioPlayer(item, list, index);
}
