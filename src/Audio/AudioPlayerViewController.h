// AudioPlayerViewController: the full-screen audio player.
//
// The app delegate makes it once from its nib and presents it over full
// screen. For now it carries what the shell sets before presenting it (a
// channel list or a media list with the start index) and takes a channel to
// set up; the controls and playback come later. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class AudioPlayerViewController : public kit::ViewController {
public:
    static constexpr const char* nibName = "AudioPlayerViewController";

    // Makes the screen from its nib, registering the plain builder first
    // when nothing has registered one yet.
    static std::shared_ptr<AudioPlayerViewController> instantiateFromNib();

    std::optional<RadioItem> channelItem;
    int currentIndex = 0;
    std::vector<RadioItem> radioItems;
    std::optional<MediaItem> mediaItem;
    std::optional<std::vector<MediaItem>> mediaItems;

    // Takes the channel as the one shown and played.
    void setupChannel(const RadioItem& channel);
    // Shows the shared audio player's play state on the controls.
    void updatePlayButton();
    bool showsPlaying() const { return m_showsPlaying; }
    // The sleep-timer panel closed; nothing to do here.
    void didSelectedOnClose() { }

private:
    bool m_showsPlaying = false;
};
