// AudioMiniPlayerView: the 47-point bar that keeps audio at hand above the
// banner and the tab bar while the shared audio player plays a sound, a
// channel or a local file.
//
// The app delegate makes one, puts it into the window and shows, hides and
// feeds it. It holds either a channel list or a media list with an index, so
// that an ended item can repeat or go on to the next one (by the stored
// repeat mode), and listens to the shared player's readiness, progress and
// end-of-item notices while it is in use. A failed load stops the spinner,
// shows a failure and leaves play and pause alone. Its lists and index are
// set only through the setters, which keep one kind of list in use. Its
// more menu (AudioMiniPlayerMoreMenu) downloads or removes the current
// sound; after readiness it refreshes the lock-screen information
// (AudioNowPlaying) when background play is on. Its play button follows the
// shared player, refreshed whenever AudioPlaybackModel changes (a pause or
// play in the full player, another item), and its own play and pause are
// written to the model. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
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

class AudioMiniPlayerMoreMenu;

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

    // Outlets, filled from the nib.
    const std::shared_ptr<kit::Button>& btnPlay() const { return m_btnPlay; }
    const std::shared_ptr<kit::Button>& btnMore() const { return m_btnMore; }
    const std::shared_ptr<kit::Slider>& timeProgress() const { return m_timeProgress; }
    const std::shared_ptr<kit::Label>& lblProgress() const { return m_lblProgress; }
    const std::shared_ptr<kit::Label>& lblDuration() const { return m_lblDuration; }
    const std::shared_ptr<kit::ActivityIndicatorView>& loadingIndicator() const { return m_loadingIndicator; }
    const std::shared_ptr<kit::ImageView>& backgroundView() const { return m_backgroundView; }

    // The item the bar stands for, the list it came from with its index,
    // and, when the bar plays local files, the file and the file list.
    const std::optional<RadioItem>& channelItem() const { return m_channelItem; }
    // The channel or sound list (empty: none).
    const std::vector<RadioItem>& radioItems() const { return m_radioItems; }
    std::optional<int> currentIndex() const { return m_currentIndex; }
    const std::optional<MediaItem>& mediaItem() const { return m_mediaItem; }
    const std::optional<std::vector<MediaItem>>& mediaItems() const { return m_mediaItems; }
    // The three audio notices are heard.
    bool isAddNotification() const { return m_isAddNotification; }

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
    // The item the bar stands for after the full player was dismissed or the
    // app came back: the play button follows the player, the lists stay.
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

    // The more menu: next file, download or removal, full player, close.
    AudioMiniPlayerMoreMenu& moreMenu();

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

    std::shared_ptr<kit::Button> m_btnPlay;
    std::shared_ptr<kit::Button> m_btnMore;
    std::shared_ptr<kit::Slider> m_timeProgress;
    std::shared_ptr<kit::Label> m_lblProgress;
    std::shared_ptr<kit::Label> m_lblDuration;
    std::shared_ptr<kit::ActivityIndicatorView> m_loadingIndicator;
    std::shared_ptr<kit::ImageView> m_backgroundView;

    std::optional<RadioItem> m_channelItem;
    std::vector<RadioItem> m_radioItems;
    std::optional<int> m_currentIndex;
    std::optional<MediaItem> m_mediaItem;
    std::optional<std::vector<MediaItem>> m_mediaItems;
    bool m_isAddNotification = false;
    std::shared_ptr<AudioMiniPlayerMoreMenu> m_moreMenu;

    bool m_showsPlaying = false;
    kit::ObserverToken m_readyObserver;
    kit::ObserverToken m_progressObserver;
    kit::ObserverToken m_endObserver;
    kit::ObserverToken m_rateObserver;
    kit::ObserverToken m_modelObserver;
    kit::RequestToken m_artworkRequest;
};
