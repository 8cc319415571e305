// AudioHandOver: where the app places audio in its window: the one full
// audio player screen, presented on a radio list or a media list, its
// dismissal back to the mini player, and the one mini player, shown over
// the tab bar or hidden with the audio paused. It owns both, made at first
// use and kept. The app delegate holds the one instance (audioHandOver());
// AudioShell's screens and mini bar reach it through AppAudioShell, the
// rest of the app directly. What plays is AudioPlaybackModel's, not its.
// Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"

#include <memory>
#include <vector>

class AppDelegate;
class InterstitialController;
class WindowOverlays;
class AudioMiniPlayerView;
class AudioPlayerViewController;

class AudioHandOver {
public:
    AudioHandOver(AppDelegate& app, const InterstitialController& interstitials, WindowOverlays& overlays);

    // The audio player screen (from its nib, presented over full screen)
    // and the mini player, each made at first use.
    std::shared_ptr<AudioPlayerViewController> audioPlayerVC();
    std::shared_ptr<AudioMiniPlayerView> miniPlayerView();
    // The mini player when already made, none before; for work that must
    // not make it.
    const std::shared_ptr<AudioMiniPlayerView>& miniPlayerViewIfMade() const { return m_miniPlayerView; }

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
    // Shows the mini player playing the item of the list (it becomes the
    // item now playing).
    void playInMiniPlayer(const RadioItem& item, const std::vector<RadioItem>& list, int index);
    // Back from the background: the audio views catch up with what played
    // while the app was away.
    void willEnterForeground();

    // The mini player has been added to the window (by the first showing).
    bool hasInitMiniPlayerView() const { return m_hasInitMiniPlayerView; }

private:
    // Puts the hidden bar into the window (its first showing).
    void addMiniPlayerToWindow();

    AppDelegate& m_app;
    const InterstitialController& m_interstitials;
    WindowOverlays& m_overlays;
    std::shared_ptr<AudioPlayerViewController> m_audioPlayerVC;
    std::shared_ptr<AudioMiniPlayerView> m_miniPlayerView;
    bool m_hasInitMiniPlayerView = false;
};
