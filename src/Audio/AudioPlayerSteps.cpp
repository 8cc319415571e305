// The full player's list: playing an index, next and previous with
// wrap-around, what the end of an item does, and remote controls.
#include "Audio/AudioPlayerViewController.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerUtils.h"
#include "kit/base/UserDefaults.h"

#include <iostream>

namespace {

// The next index, the last wrapping to the first.
int fullPlayerNextIndex(int index, size_t count) { return index >= static_cast<int>(count) - 1 ? 0 : index + 1; }

// The previous index, the first wrapping to the last.
int fullPlayerPreviousIndex(int index, size_t count) { return index > 0 ? index - 1 : static_cast<int>(count) - 1; }

} // namespace

void AudioPlayerViewController::playItemAtIndex(int index)
{
    // An existing media list takes precedence over the radio list, even when it is empty; the
    // range test then rejects the index.
    if (mediaItems) {
        // Returning here, before the pause below, lets the current sound carry on when the index
        // is bad.
        if (index < 0 || index >= static_cast<int>(mediaItems->size()))
            return;
        mediaItem = (*mediaItems)[static_cast<size_t>(index)];
    } else {
        if (radioItems.empty())
            return;
        if (index < 0 || index >= static_cast<int>(radioItems.size())) {
            std::cout << "out of index 111" << std::endl;
            return;
        }
        channelItem = radioItems[static_cast<size_t>(index)];
    }
    // The old sound is paused before the screen switches to the new item. Both lists meet here, so
    // the steps below serve channels and files alike.
    AudioPlayer::shared().pause();
    displayRadioData();
    // The button is set from the player's actual state after the switch, not from an assumption
    // that playback has started.
    if (audioControlPlayerView)
        audioControlPlayerView->setPlaying(AudioPlayerUtils::shared().isPlaying());
}

void AudioPlayerViewController::playNext()
{
    // The radio list steps from two channels up: with three, index 2 goes to 0. With fewer, the
    // media list gets its turn.
    if (radioItems.size() >= 2) {
        currentIndex = fullPlayerNextIndex(currentIndex, radioItems.size());
    } else {
        if (!mediaItems)
            return;
        // A single file gives index 0, so next plays it again; an empty list also gives 0, which
        // playItemAtIndex turns away.
        currentIndex = mediaItems->size() < 2 ? 0 : fullPlayerNextIndex(currentIndex, mediaItems->size());
    }
    playItemAtIndex(currentIndex);
}

// Mirrors playNext except for a single file, where it returns without restarting it. With three
// entries, index 0 goes to 2.
void AudioPlayerViewController::playPrevious()
{
    if (radioItems.size() >= 2) {
        currentIndex = fullPlayerPreviousIndex(currentIndex, radioItems.size());
    } else {
        if (!mediaItems || mediaItems->size() < 2)
            return;
        currentIndex = fullPlayerPreviousIndex(currentIndex, mediaItems->size());
    }
    playItemAtIndex(currentIndex);
}

// The stored repeat mode is read afresh at each end of an item, so a change made during playback
// counts at once.
void AudioPlayerViewController::didFinishedPlayAudio()
{
    auto mode = kit::UserDefaults::standard().stringForKey(AudioControlPlayerView::repeatTypeKey);
    if (mode)
        std::cout << "playbackType = " << *mode << std::endl;
    // The mode is optional, and an unset one equals neither text. Then, as with other values,
    // nothing further is played.
    if (mode == "1") {
        auto& audio = AudioPlayer::shared();
        // Playback stands at the end of the item, so the position goes back to 0 before play is
        // called.
        audio.seek(0);
        audio.play();
        if (audioControlPlayerView)
            audioControlPlayerView->updatePlayButton();
    } else if (mode == "2") {
        // Wrap-around in playNext makes this mode loop through the whole list.
        playNext();
    }
    std::cout << "didFinishedPlayAudio" << std::endl;
}

// Next and previous take the same path as the list steps above, wrap-around included. Play and
// pause act directly on the shared player, without touching the index or the item.
void AudioPlayerViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        AudioPlayer::shared().play();
        std::cout << "btnPlay_Clicked" << std::endl;
        break;
    case kit::RemoteControlEvent::Pause:
        AudioPlayer::shared().pause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        playNext();
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        playPrevious();
        break;
    // Other subtypes, a combined play/pause toggle for instance, are logged and change nothing.
    default:
        std::cout << "default action" << std::endl;
        break;
    }
}
