// PlayerView: the native surface of the one video player.
//
// It owns the player (made with the view, never replaced), shows its
// pictures through a PlayerViewLayer and covers it with a loading overlay
// while a stream loads or stalls. The container asks it to play a URL: it
// loads the asset's "playable" and "hasProtectedContent" keys, makes the
// item and reports to its delegate (the screen) that it is ready, or not,
// with the frame's failure message, when the asset cannot be played. A load
// that finishes after another URL was asked for is dropped. It feeds the
// overlay's time labels and slider, pauses on a stall and resumes when the
// item keeps up again (or 30 s later), and reports the end of its own
// current item once (again only with repeat on). Each item it is asked to
// play is a new item, so two items that share a clip each report their end.
// It never decides which video plays.
//
// It knows neither its frame's class nor the screen's: the frame that asked
// it to play is reached through PlayerViewFrame, the screen through
// PlayerViewDelegate, both held weakly. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Video/PlayerViewLayer.h"
#include "kit/base/NotificationCenter.h"
#include "kit/playback/Player.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class PlayerControlsView;

// The frame around the view: its overlay, failure message and pause flag.
class PlayerViewFrame {
public:
    virtual ~PlayerViewFrame() = default;
    virtual std::shared_ptr<PlayerControlsView> playerControl() const = 0;
    // Paused by request: the view starts nothing on its own.
    virtual bool isForcePaused() const = 0;
    virtual void showMessage() = 0;
    virtual void hideMessage() = 0;
    // A new item clears the frame's mark of a recent slider seek.
    virtual void setMovedProgressPoint(bool moved) = 0;
};

// What the view asks of the screen and tells it.
class PlayerViewDelegate {
public:
    virtual ~PlayerViewDelegate() = default;
    // The picture may start now: no ad covers it, the player shows and no
    // failure message does.
    virtual bool playerViewMayPlay() const = 0;
    // An ended item plays again.
    virtual bool playerViewRepeats() const = 0;
    // The item can play (or cannot); it played to its end (its address).
    virtual void playerViewReady(bool ready) = 0;
    virtual void playerViewEnded(const std::string& url) = 0;
};

class PlayerView : public kit::View {
public:
    static constexpr const char* nibName = "PlayerView";
    // A set-up older than this is run again on the next play request.
    static constexpr double setupLifetime = 7200;
    static constexpr double stallResumeDelay = 30;
    static constexpr double readyDelay = 1;
    static constexpr double seekResumeDelay = 0.5;

    PlayerView();
    explicit PlayerView(const kit::Rect& frame);
    ~PlayerView() override;

    // The screen, held weakly; without one the view starts nothing.
    void setDelegate(std::weak_ptr<PlayerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Plays a stream for the frame (which is remembered for its flags
    // and its message).
    void startPlayVideo(const std::string& url, const std::shared_ptr<PlayerViewFrame>& frame);
    // Starts the player unless it plays already or the screen may not play
    // now; an item that has ended starts again.
    void play();
    // Pauses while seeking and resumes half a second later if it was playing.
    void seekTo(float seconds);
    void showLoading();
    void hideLoading();
    void layoutLoadingView(bool landscape);

    const kit::PlayerPtr& player() const { return m_player; }
    const kit::PlayerItemPtr& playerItem() const { return m_playerItem; }
    void clearPlayerItem();
    const kit::AssetPtr& asset() const { return m_asset; }
    // A non-null asset starts loading its keys.
    void setAsset(kit::AssetPtr asset);
    bool isReadyToPlay() const { return m_isReadyToPlay; }
    bool isPlaying() const;
    float progressValue() const { return m_progressValue; }

    std::shared_ptr<PlayerViewLayer> playerViewLayer() const { return m_playerViewLayer.lock(); }
    std::shared_ptr<kit::View> loadingView() const { return m_loadingView.lock(); }
    std::shared_ptr<kit::ActivityIndicatorView> loadingActivityIndicator() const { return m_loadingActivityIndicator.lock(); }

    void touchesBegan(const std::vector<kit::Touch*>& touches) override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setupPlayer();
    void removePlayerObservers();
    void asynchronouslyLoadURLAsset(const kit::AssetPtr& asset);
    void preparePlayerItem();
    void failToPlay();
    void reportReady(bool ready);
    void updatePlayTime(const kit::MediaTime& time);
    void bufferingChanged();
    void playerDidFinishPlaying(const kit::Notification& notification);
    void detectPanPlayerView(kit::GestureRecognizer& recognizer);
    bool isForcePaused() const;

    std::weak_ptr<PlayerViewLayer> m_playerViewLayer;
    std::weak_ptr<kit::View> m_loadingView;
    std::weak_ptr<kit::ActivityIndicatorView> m_loadingActivityIndicator;
    // The frame that last asked to play (it owns this view).
    std::weak_ptr<PlayerViewFrame> m_parentPlayerView;
    std::weak_ptr<PlayerViewDelegate> m_delegate;
    float m_progressValue = 0;
    // The item whose end was reported; another item's end is new.
    std::weak_ptr<kit::PlayerItem> m_endedItem;
    bool m_hasInitPlayer = false;
    std::shared_ptr<kit::TapGestureRecognizer> m_tapPlayerView;
    std::shared_ptr<kit::PanGestureRecognizer> m_panRecognizerPlayerView;
    std::optional<kit::Point> m_lastLocation;
    bool m_isReadyToPlay = false;
    std::optional<double> m_initPlayerTime;
    kit::PlayerPtr m_player;
    kit::AssetPtr m_asset;
    kit::PlayerObserverToken m_timeObserverToken;
    kit::PlayerItemPtr m_playerItem;
    kit::ObserverToken m_endObserver;
    kit::ObserverToken m_bufferingObserver;
};
