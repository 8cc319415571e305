#include "Audio/AudioPlayer.h"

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
