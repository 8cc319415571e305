/*
 * Sends playback to the audio player that is on show: the mini player when its bar is in a window,
 * else the full player.
 */
#include "Sounds/SoundPlayback.h"

#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "kit/base/Checks.h"

namespace SoundPlayback {

void play(const RadioItem& sound, const std::vector<RadioItem>& list, int index)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& audio = AudioShell::shared();
    // Without the bar, presenting the full player does the whole job, so the mini player is left
    // untouched.
    if (!audio.miniBarInWindow()) {
        audio.presentRadio(sound, list, index);
        return;
    }
    audio.showMiniPlayer();
    if (auto mini = audio.miniBarView()) {
        mini->setChannelItems(sound, list, index);
        mini->playChannelItem(sound);
    }
}

std::optional<RadioItem> currentChannel() { return AudioPlaybackModel::shared().nowPlaying(); }

void next()
{
    // Only a full player can step; without one the command is dropped.
    if (auto player = AudioShell::shared().fullPlayer())
        player->playNext();
}

void previous()
{
    if (auto player = AudioShell::shared().fullPlayer())
        player->playPrevious();
}

} // namespace SoundPlayback
