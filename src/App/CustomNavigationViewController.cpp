/*
 * Acts as the stage for the video player's view, which sits in the key window and not in this
 * controller's own view, so it can stay visible while screens change beneath it. setupPlayerView()
 * parks it off screen; animatePlayerView() then carries it between full screen, the corner and
 * hidden, while movePlayerView() follows a finger in between. Minimizing shrinks the frame and
 * sets a flag, which resetPlayerFrame() uses to restore the full size. Apart from that, the
 * controller sends screen-tracking hits and keeps the menu button placed.
 */
#include "App/CustomNavigationViewController.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/TabMenuButton.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "Views/FrontPlacement.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/DrawReach.h"
#include "kit/net/HttpClient.h"
#include "kit/net/Url.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace {

// Contains '%' itself, so text that is already encoded gets encoded a second time.
constexpr std::string_view trackingEncodedCharacters = "!*'();:@&=+$,/?%#[]| ";
constexpr double videoAspect = 9.0 / 16.0;
constexpr double edgeMargin = 10;
constexpr double notchAllowance = 44;
constexpr double tabbarAllowance = 88;

kit::Size mainScreenSize() { return kit::Screen::main().bounds().size; }

double bannerHeight() { return appDelegate().overlays().bannerAdView()->frame().size.height; }

void bringBannerToFront(kit::Window& window) { window.bringSubviewToFront(appDelegate().overlays().bannerAdView().get()); }

} // namespace

void CustomNavigationViewController::setupPlayerView()
{
    auto& owner = *VideoPlayer::shared();
    // Must be set before the other methods are of use: animating, moving and resetting all return
    // early without a player view.
    m_playerView = owner.screen()->view();
    m_playerView->setFrame({ hiddenInitOrigin(), mainScreenSize() });
    owner.setStage(std::static_pointer_cast<CustomNavigationViewController>(shared_from_this()));
    if (auto window = kit::Application::shared().keyWindow()) {
        // A repeated set-up does not add the view again when it is already in this window.
        if (m_playerView->superview().get() != window.get())
            window->addSubview(m_playerView);
        bringToFrontUnderPresentedScreens(*m_playerView);
    }
}

void CustomNavigationViewController::animatePlayerView(stateOfVC state)
{
    auto window = kit::Application::shared().keyWindow();
    if (!window || !m_playerView)
        return;
    bringToFrontUnderPresentedScreens(*m_playerView);
    std::weak_ptr<kit::Window> shownIn = window;
    auto view = m_playerView;
    switch (state) {
    case stateOfVC::minimized: {
        // A copy, so the drop is added for this move and the cached origin stays unchanged.
        auto origin = minimizedOrigin();
        origin.y += m_minimizedDrop;
        kit::View::animate(
            moveDuration, [view, origin] { view->setFrame({ origin, view->frame().size }); },
            kit::weakBind(*this, [shownIn](CustomNavigationViewController& self, bool) {
                if (!self.m_playerView)
                    return;
                auto frame = self.m_playerView->frame();
                // The height shrinks only once the move has ended; during it the view keeps its
                // size. On a 390-point screen with a 50-point banner the result is 195 * 9/16 +
                // 50, about 159.7.
                frame.size.height = mainScreenSize().width / 2 * videoAspect + bannerHeight();
                self.m_playerView->setFrame(frame);
                // Tells resetPlayerFrame() that the frame no longer has the full-screen size.
                self.m_isNeedToResetPlayerFrame = true;
                if (auto window = shownIn.lock())
                    bringBannerToFront(*window);
                // The screen beneath keeps its actions clear of the corner.
                WindowOverlays::didChange();
            }));
        break;
    }
    case stateOfVC::fullScreen:
        view->setFrame({ fullScreenOrigin, view->frame().size });
        kit::View::animateSpring(
            moveDuration, 0, 1.0, 5.0, kit::AnimationOptions::BeginFromCurrentState,
            [view] { view->setFrame({ fullScreenOrigin, view->frame().size }); },
            kit::weakBind(*this, [shownIn](CustomNavigationViewController& self, bool) {
                // Restores the full height if the player came from the corner; without an earlier
                // minimizing it does nothing.
                self.resetPlayerFrame();
                if (auto window = shownIn.lock())
                    bringBannerToFront(*window);
            }));
        break;
    case stateOfVC::hidden: {
        auto origin = hiddenOrigin();
        kit::View::animate(
            moveDuration, [view, origin] { view->setFrame({ origin, view->frame().size }); },
            [](bool) {
                // The banner returns as the settings have it, and only after the player has left
                // the screen.
                appDelegate().overlays().setBannerHidden(!CMSConfig::settings().admob.isEnableBanner);
                WindowOverlays::didChange();
            });
        break;
    }
    }
}

void CustomNavigationViewController::resetPlayerFrame()
{
    if (!m_isNeedToResetPlayerFrame || !m_playerView)
        return;
    KIT_LOG_INFO() << "resetPlayerFrame";
    m_playerView->setFrame({ fullScreenOrigin, mainScreenSize() });
    m_isNeedToResetPlayerFrame = false;
}

void CustomNavigationViewController::movePlayerView(stateOfVC state, double offset)
{
    if (!m_playerView)
        return;
    auto frame = m_playerView->frame();
    // A drag towards hidden changes x alone. The absolute value sends the view left whichever sign
    // the offset has: on a 390-point screen an offset of -30 gives 195 - 30 - 10 = 155.
    if (state == stateOfVC::hidden)
        frame.origin.x = mainScreenSize().width / 2 - std::abs(offset) - edgeMargin;
    else
        frame.origin = playerOriginForPan(offset);
    m_playerView->setFrame(frame);
}

kit::Point CustomNavigationViewController::playerOriginForPan(double fraction) const
{
    // Runs in a straight line from the top-left corner at fraction 0 to near the minimized corner
    // at 1. On a 390 by 844 screen, fraction 1 gives x = 380 - 195 = 185 and y = 834 - 109.7,
    // about 724.3.
    auto size = mainScreenSize();
    double halfWidth = size.width / 2;
    return { (size.width - edgeMargin) * fraction - halfWidth * fraction,
        (size.height - edgeMargin) * fraction - halfWidth * videoAspect * fraction };
}

kit::Point CustomNavigationViewController::hiddenInitOrigin()
{
    if (!m_hiddenInitOrigin) {
        // Past the window's bottom-left corner by more than a drawing may
        // spill: the parked view's layers count as changed on every frame,
        // and a spill reaching the corner would redraw it, and all a blur
        // there reads, each time.
        auto size = screenBounds().size;
        constexpr double clear = 2 * kit::kDrawSpill;
        m_hiddenInitOrigin = kit::Point { -size.width - clear, size.height + clear };
    }
    return *m_hiddenInitOrigin;
}

kit::Point CustomNavigationViewController::hiddenOrigin()
{
    if (!m_hiddenOrigin) {
        auto size = screenBounds().size;
        // One screen width to the left and near the bottom, so the minimized player slides out
        // sideways. On 390 by 844 this is (-390, about 724.3). Computed once and kept.
        m_hiddenOrigin = kit::Point { -size.width, size.height - size.width / 2 * videoAspect - edgeMargin };
    }
    return *m_hiddenOrigin;
}

kit::Point CustomNavigationViewController::minimizedOrigin()
{
    if (!m_minimizedOrigin) {
        auto size = screenBounds().size;
        // Stacks upwards from the bottom: video height, banner, then the notch and tab bar
        // allowances. On a 390 by 844 notch phone with a 50-point banner and the tab bar, y is 844
        // - 109.7 - 50 - 44 - 88, about 552.3. The value is kept from the first call, so it
        // reflects the banner height and settings of that moment.
        double y = size.height - size.width / 2 * videoAspect - bannerHeight();
        if (isNotchDevice())
            y -= notchAllowance;
        if (CMSConfig::settings().isEnableShowTabbar)
            y -= tabbarAllowance;
        m_minimizedOrigin = kit::Point { size.width / 2 - 2, y };
    }
    return *m_minimizedOrigin;
}

void CustomNavigationViewController::setMinimizedDrop(double drop)
{
    if (drop == m_minimizedDrop)
        return;
    // Stored even when the player is not minimized, so the next move to the corner uses it. A
    // positive drop lowers the player.
    m_minimizedDrop = drop;
    if (!m_playerView || VideoPlayer::shared()->state() != stateOfVC::minimized)
        return;
    auto frame = m_playerView->frame();
    // Counted from the cached origin and not from the current frame, so repeated changes do not
    // add up.
    frame.origin.y = minimizedOrigin().y + drop;
    m_playerView->setFrame(frame);
}

std::string CustomNavigationViewController::encodeTrackingEvent(std::string_view event)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(event.size());
    for (char c : event) {
        // Characters outside the list pass through unchanged, so "a&b c" becomes "a%26b%20c".
        if (trackingEncodedCharacters.find(c) == std::string_view::npos) {
            encoded += c;
            continue;
        }
        // The unsigned value keeps both table indexes within 0 to 15: '&' is 0x26, giving '2' and
        // then '6'.
        auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += hex[byte >> 4];
        encoded += hex[byte & 0xF];
    }
    return encoded;
}

std::string CustomNavigationViewController::trackingHitText(std::string_view screen, std::string_view event)
{
    const auto& settings = CMSConfig::settings();
    // Parameters are joined on with '&', so the configured address has to have its query started
    // already.
    std::string text = settings.realtimeTrackingURL;
    text += "&app=";
    text += settings.appName;
    text += "&v=";
    text += screen;
    text += "&e=";
    text += encodeTrackingEvent(event);
    return text;
}

void CustomNavigationViewController::trackScreenEvent(const std::string& screen, const std::string& event)
{
    if (!CMSConfig::settings().isEnableTrackingUser)
        return;
    auto url = kit::Url::fromString(trackingHitText(screen, event));
    // Text that does not form a URL ends the report here, before the analytics event as well.
    if (!url)
        return;
    // Fire and forget: the reply is neither read nor rendered, and each hit
    // runs to its end even when the next report comes in.
    auto request = kit::HttpRequest::get(url->string());
    request.timeoutSeconds = trackingTimeoutSeconds;
    kit::HttpClient::shared().send(std::move(request), [](kit::HttpResult) { }).detach();
    // Logged without waiting for the hit's outcome, and with the screen name alone.
    AnaEvent::logEvent(screen);
}

void CustomNavigationViewController::viewDidLayoutSubviews()
{
    kit::NavigationController::viewDidLayoutSubviews();
    // Repeated on every layout pass, so the button follows changes in the view's size.
    if (showsMenuButton)
        TabMenuButton::place(*this);
}
