// AudioHandOver: what the app does when a screen hands it audio: the full
// audio player presented on a radio list or a media list, its dismissal
// back to the mini player, and the mini player shown over the tab bar or
// hidden with the audio paused. The app delegate owns the one instance and
// answers its audio operations with it. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"

#include <vector>

class AppDelegate;

class AudioHandOver {
public:
    explicit AudioHandOver(AppDelegate& app);

    void presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index);
    void presentRadioPlayer(const RadioItem& channel, const std::vector<RadioItem>& list, int index);
    // Hides the mini player, closes a minimized video and presents the audio
    // player screen on the top screen.
    void presentAudioPlayer();
    // Dismisses the audio player screen, then shows the mini player with the item.
    void dismissAudioPlayer(const RadioItem& item);
    // Only with a window and a channel, no audio player screen on top, the
    // video player hidden and no full-screen ad.
    void showMiniPlayer();
    // With the mini player in the window and a channel: hides it, remembers
    // whether audio played and pauses it.
    void hideMiniPlayer();
    void addMiniPlayerToWindow();

    // The mini player has been added to the window (by the first showing).
    bool hasInitMiniPlayerView() const { return m_hasInitMiniPlayerView; }

private:
    AppDelegate& m_app;
    bool m_hasInitMiniPlayerView = false;
};
