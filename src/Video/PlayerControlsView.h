// PlayerControlsView: the control overlay over the native player view.
//
// A top bar (title, close, share, reload, timer, rating, zoom), a bottom bar
// (times, slider, live mark) and centre controls (step back, play, step
// forward). It keeps no playback state: play, step, slider and timer go to
// its delegate (the container, held weakly); minimise, close, zoom, share
// and reload go to the screen through PlayerControlsScreen, also held
// weakly. The player view and the container feed
// its labels and slider; the slider ignores playback updates while the
// user holds it. Main thread only.
#pragma once

#include "Video/PlayerControlDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

// What the top bar asks of the screen.
class PlayerControlsScreen {
public:
    virtual ~PlayerControlsScreen() = default;
    virtual void controlsMinimise() = 0;
    virtual void controlsClose() = 0;
    // Landscape full screen now; the zoom button turns the other way.
    virtual bool controlsIsLandscape() const = 0;
    virtual void controlsTurn(bool landscape) = 0;
    virtual void controlsReload() = 0;
    virtual void controlsShare() = 0;
};

class PlayerControlsView : public kit::View {
public:
    static constexpr const char* nibName = "PlayerControlsView";
    // Button tags: the step buttons step forward above this tag; the close
    // button minimises with tag 1.
    static constexpr int stepForwardAboveTag = 10;
    static constexpr int minimiseTag = 1;

    PlayerControlsView();
    explicit PlayerControlsView(const kit::Rect& frame);

    // The container, held weakly; it sets itself at its set-up.
    std::shared_ptr<PlayerControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PlayerControlDelegate> delegate) { m_delegate = std::move(delegate); }
    // The screen, held weakly; the screen sets itself.
    void setScreen(std::weak_ptr<PlayerControlsScreen> screen) { m_screen = std::move(screen); }

    void setPlaying(bool playing);
    void setThumbLarge(bool large);
    void setDuration(const std::string& text);
    // Moves the slider only while the user does not hold it.
    void setProgress(float value);
    void resetProgress();
    void layoutProgress(bool landscape);
    void setCentreControlsHidden(bool hidden);
    void setTopBarHidden(bool hidden);
    void setBottomBarHidden(bool hidden);
    // Shows both bars at once when they are hidden; otherwise nothing.
    void showControls(bool show);
    void setZoomIcon(bool toFullScreen);

    bool shouldUpdateProgress() const { return m_shouldUpdateProgress; }
    // The play button shows the pause image.
    bool showsPauseImage() const { return m_showsPause; }
    bool isThumbLarge() const { return m_thumbLarge; }
    // "zoom_in" or "zoom_out".
    const std::string& zoomIconName() const { return m_zoomIcon; }
    double progressPosY() const { return m_progressPosY; }

    // Nib actions.
    void timeProgressStartChangeValue();
    void timeProgressChangeValue();
    void timeProgressEndChangeValue();
    void btnPlayVideoClick();
    void playPreNextVideo(const kit::View& sender);
    void btnTimerClick();
    void btnCloseVideoClick(const kit::View& sender);
    void btnZoomClick();
    void reloadClick();
    void shareClick();
    void favoriteClick();

    std::shared_ptr<kit::View> topControlView() const { return m_topControlView.lock(); }
    std::shared_ptr<kit::View> bottomControlView() const { return m_bottomControlView.lock(); }
    std::shared_ptr<kit::Label> startTimeLabel() const { return m_startTimeLabel.lock(); }
    std::shared_ptr<kit::Label> durationLabel() const { return m_durationLabel.lock(); }
    std::shared_ptr<kit::Label> lblLive() const { return m_lblLive.lock(); }
    std::shared_ptr<kit::Label> lblVideoTitle() const { return m_lblVideoTitle.lock(); }
    std::shared_ptr<kit::Slider> timeProgress() const { return m_timeProgress.lock(); }
    std::shared_ptr<kit::Button> btnCloseVideo() const { return m_btnCloseVideo.lock(); }
    std::shared_ptr<kit::View> controlContainerView() const { return m_controlContainerView.lock(); }
    std::shared_ptr<kit::Button> btnForward() const { return m_btnForward.lock(); }
    std::shared_ptr<kit::Button> btnBackward() const { return m_btnBackward.lock(); }
    std::shared_ptr<kit::Button> btnPlayVideo() const { return m_btnPlayVideo.lock(); }
    std::shared_ptr<kit::Button> btnCircle() const { return m_btnCircle.lock(); }
    std::shared_ptr<kit::Button> btnFavorite() const { return m_btnFavorite.lock(); }
    std::shared_ptr<kit::Button> btnQuitPlayer() const { return m_btnQuitPlayer.lock(); }
    std::shared_ptr<kit::Button> btnZoom() const { return m_btnZoom.lock(); }
    std::shared_ptr<kit::Button> btnReload() const { return m_btnReload.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }
    std::shared_ptr<kit::Button> btnTimer() const { return m_btnTimer.lock(); }

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    void setupView();
    void seekToSliderValue();

    std::weak_ptr<PlayerControlDelegate> m_delegate;
    std::weak_ptr<PlayerControlsScreen> m_screen;
    std::weak_ptr<kit::View> m_topControlView;
    std::weak_ptr<kit::View> m_bottomControlView;
    std::weak_ptr<kit::Label> m_startTimeLabel;
    std::weak_ptr<kit::Label> m_durationLabel;
    std::weak_ptr<kit::Label> m_lblLive;
    std::weak_ptr<kit::Label> m_lblVideoTitle;
    std::weak_ptr<kit::Slider> m_timeProgress;
    std::weak_ptr<kit::Button> m_btnCloseVideo;
    std::weak_ptr<kit::View> m_controlContainerView;
    std::weak_ptr<kit::Button> m_btnForward;
    std::weak_ptr<kit::Button> m_btnBackward;
    std::weak_ptr<kit::Button> m_btnPlayVideo;
    std::weak_ptr<kit::Button> m_btnCircle;
    std::weak_ptr<kit::Button> m_btnFavorite;
    std::weak_ptr<kit::Button> m_btnQuitPlayer;
    std::weak_ptr<kit::Button> m_btnZoom;
    std::weak_ptr<kit::Button> m_btnReload;
    std::weak_ptr<kit::Button> m_btnShare;
    std::weak_ptr<kit::Button> m_btnTimer;
    bool m_shouldUpdateProgress = true;
    bool m_showsPause = false;
    bool m_thumbLarge = false;
    std::string m_zoomIcon;
    // The slider's vertical position in its bar (the nib constraint's constant).
    double m_progressPosY = 0;
};
