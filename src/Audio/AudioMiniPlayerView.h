// AudioMiniPlayerView: the bar that keeps audio at hand under the screens.
//
// The app delegate makes one, adds it to the window at its first show and
// shows, hides and feeds it. For now it carries the channel it plays and the
// calls the shell makes; drawing, layout and playback come later. Main
// thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "kit/ui/View.h"

#include <optional>
#include <vector>

class AudioMiniPlayerView : public kit::View {
public:
    static constexpr double barHeight = 47;

    std::optional<RadioItem> channelItem;
    std::vector<RadioItem> radioItems;
    int currentIndex = 0;
    std::optional<MediaItem> mediaItem;
    std::vector<MediaItem> mediaItems;

    // Shows the play state of the shared audio player and keeps the item.
    void setPlayingChannel(const RadioItem& channel);
    // Forgets the channel, the lists and the index.
    void clearItems();
    // Resumes the shared audio player.
    void playCurrentChannel();
    // Refreshes the play button from the shared audio player.
    void updatePlayButton();
    void removeAudioObservers();

    // What the play button shows now.
    bool showsPlaying() const { return m_showsPlaying; }

private:
    bool m_showsPlaying = false;
};
