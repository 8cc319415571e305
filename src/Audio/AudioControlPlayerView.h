// AudioControlPlayerView: the control strip of the full audio player: play
// and pause, progress with elapsed and total time, like, download, share,
// repeat and shuffle, next and previous, and the loading and download
// indicators.
//
// It follows the shared audio player through its notices (ignored while the
// video player is up), drives it for play, pause and seek, keeps the repeat
// mode under "AudioPlaybackRepeatTypeKey" ("0" off, "1" the item again, "2"
// the next item in list order) and hands list, favourite and file decisions
// to its delegate, the screen. Whether the download button shows the rating
// image is decided per item: a live stream or a failed load shows it, an
// item with a length shows download or remove. A failed load never asks the
// player to play. Its play and pause are written to AudioPlaybackModel, and
// a change there (the mini bar's play or pause) refreshes its play button.
// Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/RadioItem.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

class AudioControlPlayerViewDelegate {
public:
    virtual ~AudioControlPlayerViewDelegate() = default;
    virtual void didSelectedOnLike() = 0;
    virtual void didSelectedOnUnlike() = 0;
    virtual void didSelectedOnNext() = 0;
    virtual void didSelectedOnPrevious() = 0;
    virtual void didSelectedOnDownload() = 0;
    virtual void didSelectedOnShare(const RadioItem& item) = 0;
    virtual void didFinishedPlayAudio() = 0;
};

class AudioControlPlayerView : public kit::View {
public:
    static constexpr const char* nibName = "AudioControlPlayerView";
    static constexpr const char* repeatTypeKey = "AudioPlaybackRepeatTypeKey";
    // The slider row, the row of previous, play and next, the action row.
    static constexpr double height = 144;
    static constexpr double playRowY = 28;
    static constexpr double actionRowY = 96;

    AudioControlPlayerView();
    ~AudioControlPlayerView() override;
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::Button> btnPlay;
    std::shared_ptr<kit::Slider> timeProgress;
    std::shared_ptr<kit::Label> lblProgress;
    std::shared_ptr<kit::Label> lblDuration;
    std::shared_ptr<kit::ActivityIndicatorView> loadingIndicator;
    std::shared_ptr<kit::ActivityIndicatorView> downloadIndicator;
    std::shared_ptr<kit::Button> btnLike;
    std::shared_ptr<kit::Button> btnDownload;
    std::shared_ptr<kit::Button> btnShare;
    std::shared_ptr<kit::Button> btnRepeat;
    std::shared_ptr<kit::Button> btnShuffle;
    std::shared_ptr<kit::Button> btnNext;
    std::shared_ptr<kit::Button> btnPrevious;

    // The screen; held weakly, as it holds this view.
    void setDelegate(std::weak_ptr<AudioControlPlayerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The item shown, which the share button hands over; set by the screen.
    const std::optional<RadioItem>& channelItem() const { return m_channelItem; }
    void setChannelItem(const RadioItem& item) { m_channelItem = item; }
    // The three audio notices are heard.
    bool isAddedNotification() const { return m_isAddedNotification; }
    // The current item offers no download: the button shows the rating image.
    bool isForcedHideDownload() const { return m_isForcedHideDownload; }

    void addAudioObservers();
    void removeAudioObservers();
    // Stores the default mode ("1" when the settings ask for repeat, else
    // "2") and lights its button.
    void setDefaultRepeatMode();
    void updateRepeatButtons();
    void updatePlayButton();
    void setPlaying(bool playing);
    void resetProgress();
    void refreshDuration();
    void setDownloaded(bool downloaded);
    void showRatingButton(bool show);
    void setDownloading(bool downloading);
    void togglePlay();
    // The loading indicator shows and turns until the item is ready.
    void startLoading();

    // Controls.
    void btnPlay_Clicked();
    void progressChanged();
    void btnLike_Clicked();
    void btnNext_Clicked();
    void btnPrevious_Clicked();
    void btnDownload_Clicked();
    void btnShare_Clicked();
    void btnRepeat_Clicked();
    void btnShuffle_Clicked();

    // Notices of the shared player.
    void readyToLoadAudio(const kit::Json& object);
    void updateProgress(const kit::Json& object);
    void playerDidFinishPlaying();

    // What the play button shows and what the repeat buttons say (tag 2: on).
    bool showsPlaying() const { return m_showsPlaying; }
    std::string downloadImageName() const { return m_downloadImage; }

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupView();
    void setRepeatButton(const std::shared_ptr<kit::Button>& button, bool on);
    void setDurationText(long long seconds);
    void setProgressText(long long seconds);

    std::weak_ptr<AudioControlPlayerViewDelegate> m_delegate;
    std::optional<RadioItem> m_channelItem;
    bool m_isAddedNotification = false;
    bool m_isForcedHideDownload = false;
    bool m_showsPlaying = false;
    std::string m_downloadImage;
    kit::ObserverToken m_readyObserver;
    kit::ObserverToken m_progressObserver;
    kit::ObserverToken m_endObserver;
    kit::ObserverToken m_rateObserver;
    kit::ObserverToken m_modelObserver;
};
