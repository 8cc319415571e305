// AudioMiniPlayerView: the 47-point bar that keeps audio at hand above the
// banner and the tab bar while the shared audio player plays a sound, a
// channel or a local file.
//
// The app delegate makes one, puts it into the window and shows, hides and
// feeds it. It holds either a channel list or a media list with an index, so
// that an ended item can repeat or go on to the next one (by the stored
// repeat mode), and listens to the shared player's readiness, progress and
// end-of-item notices while it is in use. A failed load stops the spinner,
// shows a failure and leaves play and pause alone. Its more menu downloads
// or removes the current sound; after readiness it refreshes the
// lock-screen information when background play is on. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioMiniPlayerView : public kit::View {
public:
    static constexpr double barHeight = 47;
    static constexpr const char* nibName = "AudioMiniPlayerView";
    static constexpr const char* repeatTypeKey = "AudioPlaybackRepeatTypeKey";

    AudioMiniPlayerView();
    ~AudioMiniPlayerView() override;

    // Where the bar sits: the full width, 47 high, above the banner (when
    // banners are on) and the tab bar (83 on a notch phone, its own height
    // otherwise; 44 on a notch phone without a tab bar).
    static kit::Rect barFrame();
    // Builds the nib's content (registered under nibName).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::Button> btnPlay;
    std::shared_ptr<kit::Button> btnMore;
    std::shared_ptr<kit::Slider> timeProgress;
    std::shared_ptr<kit::Label> lblProgress;
    std::shared_ptr<kit::Label> lblDuration;
    std::shared_ptr<kit::ActivityIndicatorView> loadingIndicator;
    std::shared_ptr<kit::ImageView> backgroundView;

    std::optional<RadioItem> channelItem;
    // The channel or sound list the item came from (empty: none).
    std::vector<RadioItem> radioItems;
    std::optional<int> currentIndex;
    bool isAddNotification = false;
    std::optional<MediaItem> mediaItem;
    std::optional<std::vector<MediaItem>> mediaItems;
    // The more menu's rows, built at its first opening.
    std::optional<DPArrowMenuViewModels> moreActionModel;

    // Lists: each setter clears the other kind.
    void setChannelItems(const RadioItem& item, const std::vector<RadioItem>& list, int index);
    void setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index);
    void clearItems();

    // Plays the item (a downloaded copy first), unless it is already the
    // current channel; the item becomes the current channel, and a bar in
    // the window but hidden asks the shell to show it.
    void playChannelItem(const RadioItem& item);
    // Resumes the bar's item when the bar is shown again.
    void playCurrentChannel();
    void setPlayingChannel(const RadioItem& channel);
    void updatePlayButton();
    // Total time from the shared player's item, or "Live" in red.
    void updateDurationDisplay();
    void addAudioObservers();
    void removeAudioObservers();

    void togglePlay();
    void resetProgress();
    // The next item of the list, the last wrapping to the first.
    void playNext();
    void openFullPlayer();

    // Controls.
    void btnPlay_Clicked();
    void progressChanged();
    void btnPresentRadioVC_Clicked();
    void btnMoreAction_Clicked();

    // The more menu.
    void showMoreMenu();
    void handleMoreAction(int index);
    void downloadOrRemoveSound();
    void refreshMoreMenu();
    DPArrowMenuViewModels& moreRows();

    // Lock-screen information from the current channel.
    void updateNowPlaying();
    bool setupAudioSession();

    // What the play button shows now.
    bool showsPlaying() const { return m_showsPlaying; }

    // Handlers of the shared player's notices.
    void readyToLoadAudio(const kit::Json& object);
    void updateProgress(const kit::Json& object);
    void playerDidFinishPlaying();

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupView();
    void setPlayImage(bool playing);
    void startLoading();
    void stopLoading();
    void resumeChannel(const RadioItem& item);
    void didDownloadSound(const RadioItem& sound, bool success, const std::string& fileName);
    void setNowPlaying(const RadioItem& channel, const kit::ImagePtr& artwork);

    bool m_showsPlaying = false;
    kit::ObserverToken m_readyObserver;
    kit::ObserverToken m_progressObserver;
    kit::ObserverToken m_endObserver;
    kit::ObserverToken m_rateObserver;
    kit::RequestToken m_artworkRequest;
};
