#include "Audio/AudioPlayer.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/ShellOperations.h"

AudioPlayer& AudioPlayer::shared()
{
    static AudioPlayer instance;
    return instance;
}

bool AudioPlayer::isPlaying() const { return player && player->rate() != 0 && !player->error(); }

void AudioPlayer::pause()
{
    if (player)
        player->pause();
}

void AudioPlayer::play()
{
    if (!player)
        return;
    if (ShellOperations::shared().playerState() != stateOfVC::hidden) {
        player->pause();
        AnaEvent::logEvent(AnalyticsActions::forcePauseAudioVidInplay);
        return;
    }
    player->play();
}
