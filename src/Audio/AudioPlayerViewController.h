// AudioPlayerViewController: the full-screen audio player.
//
// The app delegate makes it once from its nib, presents it over full screen
// and fills it through its hand-overs: a list of channels and sounds, or a
// list of local audio files, with the index of the item to play. It plays
// through the shared audio player, shows the item in the radio info header,
// the controls and the carousel over a blurred picture of it, publishes the
// lock-screen information, steps through its list (next, previous, the
// stored repeat mode at the end of an item) and answers remote controls.
// Dismissing hands the list and index to the mini bar and keeps playing;
// closing stops the audio and clears the current channel.
//
// The screen hands its list to its AudioPlayerQueue, its picture and
// blurred background to its AudioPlayerPicture and its file actions
// (download, remove, share, the rating request behind the download button)
// to its AudioPlayerFileActions. Main thread only.
#pragma once

#include "Audio/AudioControlPlayerView.h"
#include "Audio/AudioPlayerFileActions.h"
#include "Audio/AudioPlayerPicture.h"
#include "Audio/AudioPlayerQueue.h"
#include "Audio/PanToDismiss.h"
#include "Audio/RadioInfoView.h"
#include "Core/MediaItem.h"
#include "Core/RadioItem.h"
#include "Views/TimerView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioCarouselView;

class AudioPlayerViewController : public kit::ViewController,
                                  public AudioControlPlayerViewDelegate,
                                  public AudioPlayerFileActionsDelegate,
                                  public radioInfoViewDelegate,
                                  public timerViewDelegate {
public:
    static constexpr const char* nibName = "AudioPlayerViewController";
    static constexpr const char* hideRadioMiniPlayerKey = "HideRadioMiniPlayerKey";
    static constexpr const char* favouriteKeyPrefix = "fav-";
    static constexpr const char* updateNotiKey = "updateNotiKey";
    static constexpr const char* notiChangeStatus = "notiChangeStatus";
    // A downward pan farther than this dismisses the screen.
    static constexpr double dismissDistance = 100;

    // Makes the screen from its nib, registering the builder first when
    // nothing has registered one yet.
    static std::shared_ptr<AudioPlayerViewController> instantiateFromNib();

    // Outlets, made with the view.
    const std::shared_ptr<AudioControlPlayerView>& audioControlPlayerView() const { return m_audioControlPlayerView; }
    const std::shared_ptr<RadioInfoView>& chanelInfoView() const { return m_chanelInfoView; }
    const std::shared_ptr<AudioCarouselView>& audioCarouselView() const { return m_audioCarouselView; }
    const std::shared_ptr<TimerView>& timerView() const { return m_timerView; }
    const std::shared_ptr<kit::ImageView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<kit::ImageView>& imvChannel() const { return m_imvChannel; }
    const std::shared_ptr<kit::Button>& btnClose() const { return m_btnClose; }

    // The item shown and played, and its place in the active list: the media
    // list when one is set, else the radio list.
    const std::optional<RadioItem>& channelItem() const { return m_queue.channelItem(); }
    int currentIndex() const { return m_queue.currentIndex(); }
    const std::vector<RadioItem>& radioItems() const { return m_queue.radioItems(); }
    const std::optional<MediaItem>& mediaItem() const { return m_queue.mediaItem(); }
    const std::optional<std::vector<MediaItem>>& mediaItems() const { return m_queue.mediaItems(); }
    // Where the current pan began, in window coordinates.
    kit::Point initialTouchPoint() const { return m_pan.initialTouchPoint(); }

    // The hand-overs keep one list in use: a radio list drops the media
    // list and item, a media list drops the channel and empties the radio
    // list.
    void setChannelItems(const RadioItem& channel, const std::vector<RadioItem>& list, int index);
    void setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index);

    // Life cycle.
    // The content (AudioPlayerSceneView) with the close button and the pan to dismiss.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;
    bool setupAudioSession();

    // Showing the item.
    void displayRadioData();
    void setupChannel(const RadioItem& channel);
    void playChannel(const RadioItem& channel);
    void updateLikeButton();
    // The item's picture and the blurred background.
    AudioPlayerPicture& picture();
    void updateNowPlayingInfo();
    // After a return to the foreground.
    void updatePlayButton();
    void reloadChannelInfo();
    void reloadStream();

    // The list.
    void playItemAtIndex(int index);
    void playNext();
    void playPrevious();

    // Leaving: dismiss keeps the audio for the mini bar, close stops it.
    void btnClose_Clicked();
    void panGestureRecognizerHandler(kit::GestureRecognizer::State state, kit::Point locationInWindow);
    void catchNotification(const kit::Notification& notification);

    // AudioControlPlayerViewDelegate.
    void didSelectedOnLike() override;
    void didSelectedOnUnlike() override;
    void didSelectedOnNext() override { playNext(); }
    void didSelectedOnPrevious() override { playPrevious(); }
    void didSelectedOnDownload() override;
    void didSelectedOnShare(const RadioItem& item) override;
    void didFinishedPlayAudio() override;
    void didRemoveFavourite(bool success, const RadioItem& item);

    // radioInfoViewDelegate.
    void didSelectedOnDismiss() override;
    void didSelectedOnTimerHide() override;
    void didReloadPlayer() override;

    // timerViewDelegate: the panel's callbacks are ignored here.
    void didSelectedOnClose() override { }

    // The download, removal and share of the item's file.
    AudioPlayerFileActions& fileActions();
    // What the file actions read and show.
    const std::optional<RadioItem>& fileActionsItem() const override { return channelItem(); }
    bool fileActionsPlaysMediaFile() const override { return mediaItem().has_value(); }
    void fileActionsShowDownloading(bool busy) override { m_audioControlPlayerView->setDownloading(busy); }
    void fileActionsShowDownloaded(bool stored) override { m_audioControlPlayerView->setDownloaded(stored); }
    void fileActionsPresentShareSheet(const std::shared_ptr<kit::ActivityViewController>& sheet) override;
    // A share waits for the download it asked for.
    bool isShouldShowShare() const;

    // What the picture view shows (tests read it, as the images may be missing).
    std::string shownImageName() { return picture().shownImageName(); }

private:
    std::shared_ptr<AudioControlPlayerView> m_audioControlPlayerView;
    std::shared_ptr<RadioInfoView> m_chanelInfoView;
    std::shared_ptr<AudioCarouselView> m_audioCarouselView;
    std::shared_ptr<TimerView> m_timerView;
    std::shared_ptr<kit::ImageView> m_backgroundView;
    std::shared_ptr<kit::ImageView> m_imvChannel;
    std::shared_ptr<kit::Button> m_btnClose;

    AudioPlayerQueue m_queue;
    PanToDismiss m_pan { dismissDistance };
    kit::ObserverToken m_statusObserver;
    kit::RequestToken m_artworkRequest;
    kit::RequestToken m_reloadImageRequest;
    std::shared_ptr<AudioPlayerFileActions> m_fileActions;
    std::shared_ptr<AudioPlayerPicture> m_picture;
};
