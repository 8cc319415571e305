#include "Audio/AudioPlayerViewController.h"

#include "Audio/AudioPlayer.h"
#include "kit/ui/Nib.h"

std::shared_ptr<AudioPlayerViewController> AudioPlayerViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<AudioPlayerViewController>(); });
    if (auto made = kit::Nib::instantiateController<AudioPlayerViewController>(nibName))
        return made;
    return std::make_shared<AudioPlayerViewController>();
}

void AudioPlayerViewController::setupChannel(const RadioItem& channel) { channelItem = channel; }

void AudioPlayerViewController::updatePlayButton() { m_showsPlaying = AudioPlayer::shared().isPlaying(); }
