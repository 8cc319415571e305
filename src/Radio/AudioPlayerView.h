// AudioPlayerView: the control panel at the bottom of the radio player
// screen: play and pause, volume, like, the sleep-timer button, next and
// previous, and a loading indicator.
//
// It acts on the radio stream player itself (play, pause, volume), keeps the
// like state in the like button's tag (1 not liked, 2 liked) and the timer
// state in the timer button's tag (1 closed, 2 open), and reports every user
// action to its delegate, the screen (held weakly, as the screen holds the
// panel). A like counts towards the store review under
// "store-kit-request-review": a stored count n becomes n + 1 and asks for the
// review a second later only while n lies in -3...3; no count asks every
// time. The indicator stops five seconds after each start. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/RadioItem.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Slider.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class audioPlayerViewDelegate {
public:
    virtual ~audioPlayerViewDelegate() = default;
    virtual void didSelectedOnNext() = 0;
    virtual void didSelectedOnPrevious() = 0;
    virtual void didSelected_Like() = 0;
    virtual void didSelected_Unlike() = 0;
    virtual void didSelectedOnPlay() = 0;
    virtual void didSelectedOnPause() = 0;
    virtual void didSelectedOnTimerShow() = 0;
    virtual void didSelectedOnTimerHide() = 0;
    virtual void didSelectedToShowNotices() = 0;
};

class AudioPlayerView : public kit::View {
public:
    static constexpr const char* nibName = "AudioPlayerView";
    static constexpr double panelHeight = 220;
    // How long the loading indicator turns at most.
    static constexpr double indicatorSeconds = 5;

    AudioPlayerView();
    // The panel's place: full width, 220 high, at the bottom of the screen
    // (83 higher on a notch phone).
    static kit::Rect panelFrame();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::Button> playButton;
    std::shared_ptr<kit::Slider> sliderVolume;
    std::shared_ptr<kit::Button> btnLike;
    std::shared_ptr<kit::Button> btnTimer;
    std::optional<RadioItem> channelItem;
    std::weak_ptr<audioPlayerViewDelegate> delegate;
    std::shared_ptr<kit::ActivityIndicatorView> actInd;
    std::string storeKitKey = "store-kit-request-review";

    void startAnimating();
    void updatePlayButton(bool playing);
    void requestReviewIfNeeded();

    // Controls.
    void btnPlay_Clicked();
    void slideVolume();
    void btnTimer_Clicked();
    void btnLike_Clicked();
    void btnNext_Clicked();
    void btnPrevious_Clicked();

    // What the play button shows now ("pause" while playing).
    bool showsPlaying() const { return m_showsPlaying; }

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupView();

    bool m_showsPlaying = false;
};
