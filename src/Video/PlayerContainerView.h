// PlayerContainerView: the frame of the one video player.
//
// It holds the native player view, the control overlay (whose delegate it
// is), the failure message, the up-next panel, the sleep-timer panel and a
// close button. It owns when the controls show and auto-hide (3 s after a
// play or tap, and only while the video plays: never once it has ended or
// is paused, before the item is ready, within 3 s of a slider seek, or
// while the timer panel is open), the play,
// pause and seek entry points, the failure message (which pauses and
// records one "VideoFail" activity), and the pause flag isForcePaused, which
// keeps automatic resumes from starting a player paused by request. It is
// the native view's frame (PlayerViewFrame). What it reads of the screen and
// asks of it (the failure report's title and address, a restore from the
// corner, a close) goes through PlayerContainerDelegate, which the screen
// implements and the frame holds weakly. Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/DelayedBlocks.h"
#include "Video/NextVideoView.h"
#include "Video/PlayerControlDelegate.h"
#include "Video/PlayerControlsView.h"
#include "Video/PlayerView.h"
#include "Views/TimerView.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

// What the frame reads of the screen and asks of it.
class PlayerContainerDelegate {
public:
    virtual ~PlayerContainerDelegate() = default;
    // A failure report names the item's title and the stream address tried.
    virtual std::string containerItemTitle() const = 0;
    virtual std::string containerStreamAddress() const = 0;
    // A tap on the picture restores a minimized player and toggles the
    // controls of a full-screen one.
    virtual stateOfVC containerState() const = 0;
    virtual void containerRestore() = 0;
    // The corner's close button.
    virtual void containerClose() = 0;
};

class PlayerContainerView : public kit::View, public PlayerControlDelegate, public PlayerViewFrame {
public:
    static constexpr const char* nibName = "PlayerContainerView";
    static constexpr double autoHideInterval = 3;
    static constexpr double sliderSeekGuard = 3;
    static constexpr int stepSeconds = 5;

    // Made by make(): set-up binds the views' actions to the container.
    static std::shared_ptr<PlayerContainerView> make(const kit::Rect& frame = { 0, 0, 375, 211 });
    explicit PlayerContainerView(const kit::Rect& frame);

    // The screen, held weakly.
    void setDelegate(std::weak_ptr<PlayerContainerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Paused by request (the user, an ad, a failure): automatic resumes
    // leave the player alone until a play by request clears the flag.
    bool isForcePaused() const override { return m_isForcePaused; }
    void setForcePaused(bool paused) { m_isForcePaused = paused; }
    // A play by request: clears the flag, then play().
    void resumeByRequest();
    // A pause by request: pauses the player, shows the play image, sets the flag.
    void pauseByRequest();
    // A slider seek happened less than 3 s ago (a new item clears it).
    bool isMovedProgressPoint() const { return m_isMovedProgressPoint; }
    void setMovedProgressPoint(bool moved) override { m_isMovedProgressPoint = moved; }

    void playURL(const std::string& url);
    // Starts the player (with its guards), shows the pause image and, when it
    // now plays, restarts the auto-hide timer.
    void play();
    void hideControls();
    void showLoading();
    void showMessage() override;
    void hideMessage() override;
    bool isPlaying() const;
    // The slider's maximum in whole seconds.
    int durationSeconds() const;
    void toggleControls();
    void restartAutoHideTimer();
    bool isAutoHideTimerRunning() const { return m_eventTimer && m_eventTimer->isValid(); }
    void stopNextVideoCountdown();
    void countdownNextVideo();
    void cancelNextVideo();
    void playNextVideoNow();

    // PlayerControlDelegate
    void seekFromSlider(float value) override;
    void togglePlayPause() override;
    void stepSeek(bool forward) override;
    void toggleTimerView() override;

    void tapPlayerScreen();
    void autoHideControls();
    void btnCloseClicked();

    std::shared_ptr<PlayerControlsView> playerControl() const override { return m_playerControl.lock(); }
    std::shared_ptr<PlayerView> playerView() const { return m_playerView.lock(); }
    std::shared_ptr<kit::View> messageView() const { return m_messageView.lock(); }
    std::shared_ptr<NextVideoView> nextVideoView() const { return m_nextVideoView.lock(); }
    std::shared_ptr<TimerView> timerView() const { return m_timerView.lock(); }
    std::shared_ptr<kit::Button> btnClose() const { return m_btnClose.lock(); }

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupViews();
    void fadeControlsOut();

    std::weak_ptr<PlayerContainerDelegate> m_delegate;
    std::weak_ptr<PlayerControlsView> m_playerControl;
    std::weak_ptr<PlayerView> m_playerView;
    std::weak_ptr<kit::View> m_messageView;
    std::weak_ptr<NextVideoView> m_nextVideoView;
    std::weak_ptr<kit::Label> m_lblNextVideoDowncount;
    std::weak_ptr<TimerView> m_timerView;
    std::weak_ptr<kit::Button> m_btnClose;
    std::unique_ptr<kit::Timer> m_eventTimer;
    std::unique_ptr<kit::Timer> m_nextVideoTimer;
    int m_downcountNextVideo = 5;
    bool m_isForcePaused = false;
    bool m_isMovedProgressPoint = false;
};
