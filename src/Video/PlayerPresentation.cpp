/*
 * Moves the player between its full, minimized and hidden states, by call or by drag, and turns it
 * with the device. A change of state has two halves: the delegate places the player, through
 * animatePlayerView() or movePlayerView(), while updateLayoutForState() scales the screen's own
 * view and fades its table. m_state says where the player sits; m_isFullscreen says whether the
 * video fills a sideways screen, which rotatedPlayerView() allows only in the full state. The
 * layout methods read both members, so they are set before the layout calls.
 */
#include "Video/PlayerPresentation.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoActions.h"
#include "Views/LayoutFunctions.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace {

// Shrinks the view towards its top left corner: 0 is full size, 1 is half size. Scaling about the
// centre leaves a gap at the left and top, which the shift takes back. For a width of 400 at
// fraction 1 the view becomes 200 wide with a gap of 100, and the shift is -0.25 * 400 = -100.
// Bounds are used because, unlike the frame, they don't change with the transform.
kit::AffineTransform playerMinimizedTransform(const kit::View& view, double fraction)
{
    double scale = 1 - 0.5 * fraction;
    kit::Rect bounds = view.bounds();
    return kit::AffineTransform::scale(scale, scale)
        .concatenating(kit::AffineTransform::translation(-0.25 * bounds.width() * fraction, -0.25 * bounds.height() * fraction));
}

} // namespace

std::shared_ptr<PlayerContainerView> PlayerPresentation::frameView() const
{
    auto screen = m_screen.lock();
    return screen ? screen->presentedContainer() : nullptr;
}

std::shared_ptr<kit::View> PlayerPresentation::screenView() const
{
    auto screen = m_screen.lock();
    return screen ? screen->presentedView() : nullptr;
}

// Records the state and has the delegate animate to it, but leaves the screen's own view alone;
// callers pair it with updateLayoutForState().
void PlayerPresentation::setState(stateOfVC newState)
{
    KIT_ASSERT_MAIN_THREAD();
    m_state = newState;
    if (auto placer = m_delegate.lock())
        placer->animatePlayerView(newState);
}

// The state is set before the container check, so it reads minimized even when there is no
// container yet to move.
void PlayerPresentation::minimizePlayer()
{
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    m_state = stateOfVC::minimized;
    auto container = frameView();
    if (!container)
        return;
    container->hideControls();
    setState(stateOfVC::minimized);
    updateLayoutForState();
}

// Animates the screen's own view to match m_state. The hidden state has no layout here, so the
// view keeps the transform it had.
void PlayerPresentation::updateLayoutForState()
{
    auto container = frameView();
    auto screen = m_screen.lock();
    if (!container || !screen || m_state == stateOfVC::hidden)
        return;
    auto own = screen->presentedView();
    auto table = screen->presentedDetailTable();
    if (m_state == stateOfVC::fullScreen) {
        own->setBackgroundColor(kit::Color::black());
        if (auto close = container->btnClose())
            close->setHidden(true);
        kit::View::animate(
            layoutDuration,
            [own, table] {
                if (table)
                    table->setAlpha(1);
                own->setTransform(kit::AffineTransform::identity());
            },
            kit::weakBind(*this, [](PlayerPresentation& self, bool) {
                // Sent elsewhere while it moved: the new state placed the bar.
                if (self.m_state != stateOfVC::fullScreen)
                    return;
                if (auto later = self.frameView())
                    later->hideControls();
                ShellOperations::shared().tabbarVisible(false);
            }));
        return;
    }
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    container->hideControls();
    if (auto close = container->btnClose()) {
        close->setHidden(false);
        // Over the controls' layer, which covers the picture even when faded.
        if (auto parent = close->superview())
            parent->bringSubviewToFront(close.get());
    }
    own->setBackgroundColor(kit::Color::clear());
    kit::AffineTransform target = playerMinimizedTransform(*own, 1);
    kit::View::animate(layoutDuration, [own, table, target] {
        if (table)
            table->setAlpha(0);
        own->setTransform(target);
    });
}

// Upright, the height is 9/16 of the width plus 60 on some devices: a width of 320 gives 180, or
// 240 with the extra. Sideways, width and height are swapped to fill the turned screen. Without a
// container the screen's own frame is returned, or an empty one.
kit::Rect PlayerPresentation::playerFrame()
{
    auto container = frameView();
    if (!container) {
        auto own = screenView();
        return own ? own->frame() : kit::Rect {};
    }
    kit::Rect screen = screenBounds();
    kit::Point origin = container->frame().origin;
    if (m_isFullscreen)
        return { origin, { screen.height(), screen.width() } };
    double height = screen.width() * 9 / 16 + (isIPhoneX() ? 60 : 0);
    return { origin, { screen.width(), height } };
}

void PlayerPresentation::layoutPlayerView()
{
    auto container = frameView();
    if (!container)
        return;
    kit::Rect frame = playerFrame();
    double top = isNotchDevice() && !m_isFullscreen ? 44 : 0;
    kit::View::animate(
        layoutDuration,
        [container, frame, top] { container->setFrame({ frame.x(), top, frame.width(), frame.height() }); },
        kit::weakBind(*this, [](PlayerPresentation& self, bool) {
            auto later = self.frameView();
            if (auto native = later ? later->playerView() : nullptr)
                native->layoutLoadingView(self.m_isFullscreen);
        }));
}

// Follows the finger, so it sets the transform without animating. The table stays invisible during
// the drag; updateLayoutForState() fades it back in if the drag ends in the full state.
void PlayerPresentation::scaleDetailView(double fraction)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    if (auto table = screen->presentedDetailTable())
        table->setAlpha(0);
    if (auto own = screen->presentedView())
        own->setTransform(playerMinimizedTransform(*own, fraction));
}

// Called for each phase of the drag: every call moves the views, and only Ended settles the state.
// The setting blocks dragging from the full state alone, so a minimized player can still be
// dragged with it off. A sideways video can't be dragged.
void PlayerPresentation::minimizeGesture(kit::GestureRecognizer::State phase, kit::Point translation, kit::Point velocity)
{
    const auto& settings = CMSConfig::settings();
    auto container = frameView();
    if ((!settings.isEnablePlayerGesture && m_state == stateOfVC::fullScreen) || m_isFullscreen || !container)
        return;
    kit::Rect screen = screenBounds();
    if (phase == kit::GestureRecognizer::State::Began) {
        // Fixed at the start so that the drag can't switch axis midway. Equal speeds count as
        // sideways.
        m_direction = std::abs(velocity.x) >= std::abs(velocity.y) ? Direction::left : Direction::up;
        container->hideControls();
    }
    auto placer = m_delegate.lock();
    switch (m_state) {
    case stateOfVC::fullScreen: {
        // The share of the screen height dragged, up or down alike: 200 of 800 gives 0.25, a scale
        // of 0.875.
        double fraction = std::abs(translation.y) / screen.height();
        scaleDetailView(fraction);
        if (placer)
            placer->movePlayerView(stateOfVC::fullScreen, fraction);
        m_sidewaysDrag = false;
        m_panEndState = stateOfVC::minimized;
        break;
    }
    case stateOfVC::minimized:
        if (m_direction == Direction::left) {
            if (placer)
                placer->movePlayerView(stateOfVC::hidden, translation.x);
            m_sidewaysDrag = true;
        } else {
            // Runs backwards from 1, as the view starts at half size: 200 of 800 gives 0.75, a
            // scale of 0.625.
            double fraction = 1 - std::abs(translation.y) / screen.height();
            scaleDetailView(fraction);
            if (placer)
                placer->movePlayerView(stateOfVC::minimized, fraction);
            m_sidewaysDrag = false;
            m_panEndState = stateOfVC::fullScreen;
        }
        break;
    case stateOfVC::hidden:
        m_sidewaysDrag = false;
        m_panEndState = stateOfVC::fullScreen;
        break;
    }
    if (phase != kit::GestureRecognizer::State::Ended)
        return;
    if (m_sidewaysDrag) {
        auto own = screenView();
        // Dragged far enough left, the player is hidden and its video paused; otherwise it goes
        // back to its minimized place.
        if (own && own->frame().x() < hideDragShare * screen.width()) {
            m_state = stateOfVC::hidden;
            updateLayoutForState();
            setState(stateOfVC::hidden);
            if (auto presented = m_screen.lock())
                presented->presentationPausesVideo(true);
        } else {
            setState(stateOfVC::minimized);
            updateLayoutForState();
        }
    } else {
        ShellOperations::shared().tabbarVisible(settings.isEnableShowTabbar);
        // A vertical drag ends in the other state however short it was, since m_panEndState
        // depends on the starting state and not on the distance.
        m_state = m_panEndState;
        updateLayoutForState();
        setState(m_panEndState);
    }
    m_sidewaysDrag = false;
    KIT_LOG_INFO() << "minimizeGesture end";
}

void PlayerPresentation::setDeviceOrientation(DeviceOrientation orientation) { rotatedPlayerView(orientation); }

// Ignored unless the player is in the full state. m_isFullscreen changes before
// layoutPlayerView(), which takes both size and top margin from it. Sideways, the container is
// brought to the front to cover its siblings; upright, it goes behind them again.
void PlayerPresentation::rotatedPlayerView(DeviceOrientation orientation)
{
    auto container = frameView();
    if (m_state != stateOfVC::fullScreen || !container)
        return;
    auto controls = container->playerControl();
    const bool pad = kit::Screen::main().isPad();
    if (orientation == DeviceOrientation::landscapeLeft || orientation == DeviceOrientation::landscapeRight) {
        m_isFullscreen = true;
        ++m_rotationCount;
        layoutPlayerView();
        if (controls) {
            if (auto quit = controls->btnQuitPlayer())
                quit->setHidden(true);
            controls->setZoomIcon(true);
            if (auto close = controls->btnCloseVideo())
                close->setHidden(true);
        }
        if (pad)
            pinEdgesToSuperviewOnPad(*container);
        if (auto parent = container->superview())
            parent->bringSubviewToFront(container.get());
        return;
    }
    if (orientation != DeviceOrientation::portrait)
        return;
    m_isFullscreen = false;
    ++m_rotationCount;
    // Pinning on the pad uses constraints; this returns the container to placing by frame before
    // layoutPlayerView() sets one.
    if (pad)
        container->setTranslatesAutoresizingMaskIntoConstraints(true);
    if (controls)
        if (auto close = controls->btnCloseVideo())
            close->setHidden(false);
    layoutPlayerView();
    if (controls) {
        if (auto quit = controls->btnQuitPlayer())
            quit->setHidden(false);
        controls->setZoomIcon(false);
    }
    if (auto parent = container->superview())
        parent->sendSubviewToBack(container.get());
}

// Shares the file and title of a local video that has both. Otherwise only the configured link is
// offered, and if that is empty too the sheet opens with no items.
void PlayerPresentation::shareVideo()
{
    auto screen = m_screen.lock();
    if (!screen || !screen->presentedContainer())
        return;
    std::vector<kit::ActivityItem> items;
    const auto& settings = CMSConfig::settings();
    const auto& item = screen->presentedItem();
    std::string title = item ? item->videoTitle.value_or("") : "";
    if (item && item->videoType == "local" && item->videoURL && !item->videoURL->empty() && !title.empty()) {
        items.push_back(kit::ActivityItem::makeFile(*item->videoURL));
        items.push_back(kit::ActivityItem::makeText(title));
    } else if (!settings.itunesURL.empty()) {
        items.push_back(kit::ActivityItem::makeText(settings.itunesURL));
    }
    auto sheet = std::make_shared<kit::ActivityViewController>(items);
    screen->presentationPausesVideo(false);
    sheet->subject = title;
    ShellOperations::shared().bannerHidden(true);
    // The banner comes back on every outcome. A cancelled sheet logs nothing, while a completed
    // one adds the activity's name to the event when it is known.
    sheet->setCompletion([](std::optional<std::string> activity, bool completed, std::optional<std::string> error) {
        if (error)
            AnaEvent::logEvent(VideoActions::shareVideoError);
        else if (completed)
            AnaEvent::logEvent(activity ? std::string(VideoActions::sharedVideo) + "-" + *activity : VideoActions::sharedVideo);
        ShellOperations::shared().bannerHidden(false);
    });
    screen->presentationPresent(sheet);
    AnaEvent::logEvent(VideoActions::videoShare);
}

void PlayerPresentation::installPanGesture(PlayerContainerView& container)
{
    m_panRecognizer = std::make_shared<kit::PanGestureRecognizer>(
        kit::weakBind(*this, [](PlayerPresentation& self, kit::GestureRecognizer& recognizer) {
            auto pan = static_cast<kit::PanGestureRecognizer*>(&recognizer);
            auto own = self.screenView();
            auto window = own ? own->window() : nullptr;
            // Measured in the window because the screen's own view is scaled and shifted by this
            // same drag, which would distort distances taken in it.
            self.minimizeGesture(recognizer.state(), pan->translation(window), pan->velocity(window));
        }));
    container.addGestureRecognizer(m_panRecognizer);
}

// Only records the state: unlike setState(), it tells the delegate nothing and starts no
// animation.
void PlayerPresentation::assignState(stateOfVC newState) { m_state = newState; }
