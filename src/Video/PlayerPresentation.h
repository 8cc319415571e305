// PlayerPresentation: where and how the video player shows.
//
// It owns the presentation state (full screen, minimized, hidden), tells
// the player's delegate (the navigation controller, held weakly) after every
// change where to place the view, and lays the view out for the state: full
// screen shows the detail table, minimized scales the view down to its
// corner. It follows the pan gesture on the container (down to minimize, up
// to restore, sideways off the screen to hide), the rotation to landscape
// full screen and back, and shares the current item.
//
// It never holds the screen: what it reads of the screen and asks of it
// goes through PlayerPresentationScreen, which the screen implements and the
// presentation holds weakly. Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/VideoItem.h"
#include "Video/PlayerVCDelegate.h"
#include "kit/ui/GestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <optional>

class PlayerContainerView;
namespace kit {
class TableView;
class View;
class ViewController;
}

// The device's orientation, numbered as the platform numbers it.
enum class DeviceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 3,
    landscapeRight = 4,
    faceUp = 5,
    faceDown = 6,
};

// What the presentation reads of the screen it presents and asks of it.
class PlayerPresentationScreen {
public:
    virtual ~PlayerPresentationScreen() = default;
    // The screen's own view (made at first use), the player's frame and the table below it.
    virtual std::shared_ptr<kit::View> presentedView() = 0;
    virtual std::shared_ptr<PlayerContainerView> presentedContainer() const = 0;
    virtual std::shared_ptr<kit::TableView> presentedDetailTable() const = 0;
    // The item a share offers.
    virtual const std::optional<VideoItem>& presentedItem() const = 0;
    // The video pauses (a share sheet opens); dragged off the screen, the
    // player is emptied too.
    virtual void presentationPausesVideo(bool empty) = 0;
    virtual void presentationPresent(const std::shared_ptr<kit::ViewController>& sheet) = 0;
};

class PlayerPresentation : public std::enable_shared_from_this<PlayerPresentation> {
public:
    static constexpr double layoutDuration = 0.3;
    // A sideways drag that leaves the view left of this share of the screen hides the player.
    static constexpr double hideDragShare = 0.25;

    // The screen presented, held weakly.
    void setScreen(std::weak_ptr<PlayerPresentationScreen> screen) { m_screen = std::move(screen); }

    stateOfVC state() const { return m_state; }
    // The state, told to the delegate.
    void setState(stateOfVC newState);
    // The state alone, for a step that tells the delegate after its other changes.
    void assignState(stateOfVC newState);
    Direction direction() const { return m_direction; }
    // Landscape full screen.
    bool isFullscreen() const { return m_isFullscreen; }
    std::weak_ptr<PlayerVCDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<PlayerVCDelegate> delegate) { m_delegate = std::move(delegate); }

    void minimizePlayer();
    void updateLayoutForState();
    void layoutPlayerView();
    kit::Rect playerFrame();
    void scaleDetailView(double fraction);
    void installPanGesture(PlayerContainerView& container);
    // One event of the pan recogniser on the container, translation and
    // velocity in window coordinates.
    void minimizeGesture(kit::GestureRecognizer::State phase, kit::Point translation, kit::Point velocity);
    // Forces the device's orientation (the zoom button); the rotation
    // follows as the platform's change would.
    void setDeviceOrientation(DeviceOrientation orientation);
    void rotatedPlayerView(DeviceOrientation orientation);
    void shareVideo();

private:
    std::shared_ptr<PlayerContainerView> frameView() const;
    std::shared_ptr<kit::View> screenView() const;

    std::weak_ptr<PlayerPresentationScreen> m_screen;
    stateOfVC m_state = stateOfVC::hidden;
    Direction m_direction = Direction::none;
    bool m_isFullscreen = false;
    // Places the player's view in the window (the shell's navigation controller); not owned.
    std::weak_ptr<PlayerVCDelegate> m_delegate;
    std::shared_ptr<kit::GestureRecognizer> m_panRecognizer;
    bool m_sidewaysDrag = false;
    stateOfVC m_panEndState = stateOfVC::minimized;
    // Bumped on every rotation, so a delayed banner step of an earlier landscape turn does nothing.
    uint64_t m_rotationCount = 0;
};
