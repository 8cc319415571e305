#include "Audio/AudioPlayer.h"

#include "App/AppDelegate.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Video/PlayerViewController.h"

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
    if (appDelegate().playerVC()->state != stateOfVC::hidden) {
        player->pause();
        AnaEvent::logEvent(AnalyticsActions::forcePauseAudioVidInplay);
        return;
    }
    player->play();
}
