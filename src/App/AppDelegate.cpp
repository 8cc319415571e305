/*
 * Keeps the process's one delegate, makes the shared screens on demand, finds the screen in front
 * and passes platform callbacks on to the helpers. Launch and opened URLs go to m_launch,
 * notification callbacks to AppNotifications. Entering the background and returning work as a pair
 * through m_bgTimer: the first may start it, the second cancels it.
 */
#include "App/AppDelegate.h"

#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "App/SmartBannerAdView.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/StoreContainer.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

namespace {

// Returns the slot itself by reference, so that shared() can fill it and resetShared() can empty
// it.
std::shared_ptr<AppDelegate>& sharedAppDelegateInstance()
{
    static std::shared_ptr<AppDelegate> instance;
    return instance;
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    auto& instance = sharedAppDelegateInstance();
    // The slot is filled after the constructor has returned. A helper that called appDelegate()
    // while being built would find it empty and start another delegate.
    if (!instance)
        instance = std::make_shared<AppDelegate>();
    return instance;
}

AppDelegate& appDelegate() { return *AppDelegate::shared(); }

void AppDelegate::resetShared()
{
    // The delegate is let go first, so if this was its last owner, its helpers and timer are torn
    // down before the video player and the store are reset.
    sharedAppDelegateInstance().reset();
    VideoPlayer::reset();
    StoreContainer::reset();
    ReloadFlags::reset();
}

std::weak_ptr<AppDelegate> AppDelegate::sharedSelf()
{
    // shared() makes the instance when there is none, so asking a delegate made apart can create
    // the shared one.
    return shared().get() == this ? shared() : nullptr;
}

// Shared screens and views ---------------------------------------------------

std::shared_ptr<CustomTabbarController> AppDelegate::tabbarVC()
{
    // The check and the creation below are not locked; keeping to one thread is what prevents two
    // controllers from being made.
    KIT_ASSERT_MAIN_THREAD();
    if (!m_tabbarVC)
        m_tabbarVC = std::make_shared<CustomTabbarController>();
    return m_tabbarVC;
}

std::shared_ptr<CustomNavigationViewController> AppDelegate::navigationVC()
{
    KIT_ASSERT_MAIN_THREAD();
    // Until this first runs, navigationVCIfMade() returns an empty pointer.
    if (!m_navigationVC)
        m_navigationVC = std::make_shared<CustomNavigationViewController>();
    return m_navigationVC;
}

std::shared_ptr<SmartBannerAdView> AppDelegate::smartBannerAdView()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_smartBannerAdView)
        m_smartBannerAdView = std::make_shared<SmartBannerAdView>(kit::Rect {});
    return m_smartBannerAdView;
}

// Walks down one step per round until a controller presents nothing further. With a tab bar root
// whose selected tab is a navigation controller showing a list that presents a chooser, the steps
// are tab bar, navigation controller, list, chooser, and the chooser is returned.
std::shared_ptr<kit::ViewController> AppDelegate::topViewController(std::shared_ptr<kit::ViewController> controller)
{
    if (!controller) {
        auto window = kit::Application::shared().keyWindow();
        if (!window)
            return nullptr;
        controller = window->rootViewController();
    }
    while (controller) {
        if (auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(controller)) {
            controller = navigation->visibleViewController();
            continue;
        }
        if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(controller)) {
            // A tab bar controller with no selection falls through and is treated like a plain
            // screen.
            if (auto selected = tabs->selectedViewController()) {
                controller = selected;
                continue;
            }
        }
        auto presented = controller->presentedViewController();
        // The comparison with itself ends the walk for a controller that reports itself as
        // presented, which would otherwise loop forever.
        if (!presented || presented == controller)
            return controller;
        controller = presented;
    }
    // Reached when the window has no root or a navigation controller has no visible screen.
    return nullptr;
}

unsigned AppDelegate::supportedInterfaceOrientations(kit::Window*)
{
    return m_enableAllOrientation ? kit::InterfaceOrientationMask::AllButUpsideDown
                                  : kit::InterfaceOrientationMask::Portrait;
}

// Launch ---------------------------------------------------------------------

bool AppDelegate::didFinishLaunching(const kit::Json& /*options*/)
{
    m_launch.run();
    return true;
}

bool AppDelegate::openURL(const std::string& url, const kit::Json& /*options*/)
{
    return m_launch.openURL(url);
}

// Notifications and push -----------------------------------------------------

void AppDelegate::didRegisterForRemoteNotifications(const std::string&)
{
    // The push client stand-in issued this token itself and already holds
    // it; a real client would be handed it here and detect its type.
}

void AppDelegate::willPresent(kit::UserNotificationCenter&, const kit::DeliveredNotification& notification,
    kit::OnceCallback<void(unsigned presentationOptions)> completion)
{
    AppNotifications::willPresent(notification, std::move(completion));
}

void AppDelegate::didReceive(kit::UserNotificationCenter&, const kit::NotificationResponse& response,
    kit::OnceCallback<void()> completion)
{
    AppNotifications::didReceive(response, std::move(completion));
}

// Life cycle -----------------------------------------------------------------

void AppDelegate::didEnterBackground()
{
    KIT_ASSERT_MAIN_THREAD();
    if (CMSConfig::settings().isEnablePlayInBackground && VideoPlayer::shared()->isPlaying()) {
        auto stored = kit::UserDefaults::standard().object(playTimeInBackgroundKey);
        // A stored 1800 allows half an hour; a missing value or one that is not a number gives the
        // default 7200 seconds.
        double seconds = stored && stored->is_number() ? stored->get<double>() : defaultPlayTimeInBackground;
        // The callback captures nothing and looks the player up when it fires. Firing does not
        // clear m_bgTimer, so bgTimer() stays set until the return to the foreground.
        m_bgTimer = kit::Timer::scheduled(seconds, false, [](kit::Timer&) {
            VideoPlayer::shared()->pauseVideo();
        });
    }
    KIT_LOG_INFO() << "applicationDidEnterBackground";
}

void AppDelegate::willEnterForeground()
{
    KIT_ASSERT_MAIN_THREAD();
    KIT_LOG_INFO() << "applicationWillEnterForeground";
    m_audioHandOver.willEnterForeground();
    // Empty when no video was playing on the way out or background play was off, so there is
    // nothing to cancel.
    if (m_bgTimer) {
        m_bgTimer->invalidate();
        m_bgTimer.reset();
        KIT_LOG_INFO() << "release timer";
    }
    if (CMSConfig::settings().isEnableTrackingUser)
        kit::Analytics::logEvent(AnalyticsEvents::appOpen);
}

void AppDelegate::willTerminate() { StoreContainer::saveContext(); }

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetAppDelegate { &AppDelegate::resetShared };
