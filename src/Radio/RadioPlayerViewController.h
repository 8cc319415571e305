// RadioPlayerViewController: the full-screen player of one internet-radio
// channel out of a list, playing through the radio stream player.
//
// It shows the channel in the radio info header and the control panel over a
// blurred copy of its picture, steps to the next or previous channel (the
// list wraps; a list of one stays), keeps favourites in the radio model
// ("updateNotiKey" after each change), records the listening history on
// appearing, three seconds after each reload and on dismissal
// ("updateHisNoti"), opens and closes the sleep-timer panel and leaves with
// a downward pan. It plays a channel that is already current by resuming it.
// Remote play and pause act on the radio stream player while it is the one
// in use, and dismissing closes this screen. Whenever AudioPlaybackModel
// changes (another player takes the audio) its play button shows the stream
// as it is. Storyboard "Main", identifier
// "RadioPlayerViewController"; whoever opens it sets channelItem, radioItems
// and currentIndex first (without a channel it shows and starts nothing).
// Main thread only.
#pragma once

#include "Audio/PanToDismiss.h"
#include "Audio/RadioInfoView.h"
#include "Core/DelayedBlocks.h"
#include "Core/RadioItem.h"
#include "Radio/AudioPlayerView.h"
#include "Views/TimerView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class RadioPlayerViewController : public kit::ViewController,
                                  public audioPlayerViewDelegate,
                                  public radioInfoViewDelegate,
                                  public timerViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RadioPlayerViewController";
    static constexpr const char* updateNotiKey = "updateNotiKey";
    static constexpr const char* updateHisNoti = "updateHisNoti";
    static constexpr const char* hideRadioMiniPlayerKey = "HideRadioMiniPlayerKey";
    static constexpr double historyDelay = 3;
    static constexpr double dismissDistance = 100;
    static constexpr int blurTag = 10;
    static constexpr int backgroundTag = 11;

    static void registerScene();

    // Outlets.
    std::shared_ptr<AudioPlayerView> audioPlayerView;
    std::shared_ptr<RadioInfoView> chanelInfoView;
    std::shared_ptr<TimerView> timerView;
    std::shared_ptr<kit::ImageView> backgroundView;
    std::shared_ptr<kit::ImageView> imvChannel;

    std::optional<RadioItem> channelItem;
    int currentIndex = 0;
    // Where the current pan began, in window coordinates.
    kit::Point initialTouchPoint() const { return m_pan.initialTouchPoint(); }
    std::vector<RadioItem> radioItems;

    void loadView() override;
    void viewDidLoad() override;
    // The panel stays above what covers the window's bottom (the banner, the
    // mini player), so its sleep-timer and volume row shows.
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    void setupChannel();
    void setBlurredBackground(const kit::ImagePtr& image);
    void playChannel();
    void reloadPlayer();
    void updateLikeState();
    void playChannelAtIndex(int index);
    void playNext();
    void playPrevious();
    void showTimer();
    void hideTimer();
    void updateNowPlayingInfo();
    void catchNotification(const kit::Notification& notification);
    void panGestureRecognizerHandler(kit::GestureRecognizer::State state, kit::Point locationInWindow);

    // audioPlayerViewDelegate.
    void didSelectedOnNext() override { playNext(); }
    void didSelectedOnPrevious() override { playPrevious(); }
    void didSelected_Like() override;
    void didSelected_Unlike() override;
    void didSelectedOnPlay() override { }
    void didSelectedOnPause() override { }
    void didSelectedOnTimerShow() override { showTimer(); }
    void didSelectedOnTimerHide() override { hideTimer(); }
    void didSelectedToShowNotices() override { }

    // radioInfoViewDelegate.
    void didSelectedOnDismiss() override;
    void didReloadPlayer() override { reloadPlayer(); }

    // timerViewDelegate: its OK button closed the panel.
    void didSelectedOnClose() override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    PanToDismiss m_pan { dismissDistance };
    // Records a listening of the channel; a saved one is announced.
    void addHistory(const RadioItem& channel);
    void showChannelImage(const kit::ImagePtr& image);

    kit::ObserverToken m_statusObserver;
    kit::ObserverToken m_modelObserver;
    kit::RequestToken m_imageRequest;
    kit::RequestToken m_artworkRequest;
};
