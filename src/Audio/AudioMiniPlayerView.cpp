#include "Audio/AudioMiniPlayerView.h"

#include "Audio/AudioPlayer.h"

void AudioMiniPlayerView::setPlayingChannel(const RadioItem& channel)
{
    updatePlayButton();
    channelItem = channel;
}

void AudioMiniPlayerView::clearItems()
{
    channelItem.reset();
    radioItems.clear();
    currentIndex = 0;
    mediaItem.reset();
    mediaItems.clear();
}

void AudioMiniPlayerView::playCurrentChannel()
{
    AudioPlayer::shared().play();
    updatePlayButton();
}

void AudioMiniPlayerView::updatePlayButton() { m_showsPlaying = AudioPlayer::shared().isPlaying(); }

void AudioMiniPlayerView::removeAudioObservers() { }
