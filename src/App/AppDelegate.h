// AppDelegate: the application's delegate: the launch, the window and the
// screens that hold it (the tab bar root and the navigation controller that
// is the video player's stage), and the helpers that do the app's work.
//
// One instance per process, reached through appDelegate(); the application
// holds it as its delegate. It keeps only what the platform calls on it
// (launch, opened files, push and notification callbacks, the life cycle)
// and hands out its helpers, each owning its state and reached directly:
// the launch with its network decision, offline start and opened file
// (AppLaunch), the start-up once the settings are in with the tab list
// (AppStartup), notification permission and push (AppNotifications), the
// window's overlays with the banner strip (WindowOverlays), the audio
// screens and mini bar (AudioHandOver) and the interstitials with the side
// menu's hold on them (InterstitialController). Helpers that need each
// other hold each other, not the delegate; what the libraries under the app
// reach goes through ShellHooks.
//
// The shared screens are made at first use and kept for the process. The
// store container and the reload flags live in Core (StoreContainer). The
// video players are Video's (VideoPlayer); the app only places them. In the
// background a playing video is paused after the time stored under
// "PlayTimeInBGKey" (two hours when absent); returning cancels that timer.
// Main thread only.
#pragma once

#include "App/AppLaunch.h"
#include "App/AppNotifications.h"
#include "App/AppStartup.h"
#include "App/AudioHandOver.h"
#include "App/InterstitialController.h"
#include "App/WindowOverlays.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/Messaging.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/Application.h"

#include <memory>
#include <string>

namespace kit {
class Window;
class ViewController;
}
class CustomTabbarController;
class CustomNavigationViewController;
class SmartBannerAdView;

class AppDelegate : public kit::ApplicationDelegate,
                    public kit::UserNotificationCenterDelegate,
                    public kit::MessagingDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* initKey = "APP_INIT_KEY";
    static constexpr const char* initKeyValue = "YESV11";
    static constexpr const char* lastSelectedTabKey = "LAST_SELECTED_TABBAR_INDEX";
    static constexpr const char* gcmMessageIDKey = "gcm.message_id";
    // "1" once a permission request has completed.
    static constexpr const char* askedNotificationKey = "AskedNotificationKey";
    // Whether reminders may be set (true: authorised, false: denied).
    static constexpr const char* enableRemoteNotificationKey = "ENABLE_REMOTE_NOTIFICATION";
    // Seconds a video may play in the background.
    static constexpr const char* playTimeInBackgroundKey = "PlayTimeInBGKey";
    static constexpr double defaultPlayTimeInBackground = 7200;

    // The shared instance, for the application to hold.
    static std::shared_ptr<AppDelegate> shared();
    // Forgets the shared instance, the video player, the store container and the reload flags
    // so the next appDelegate() starts fresh (tests, between cases; the
    // container then reopens under the current app home).
    static void resetShared();
    // This delegate when it is the shared one; empty for one made apart,
    // whose asynchronous answers then go nowhere.
    std::weak_ptr<AppDelegate> sharedSelf();

    // State ------------------------------------------------------------------

    // The app's window, made at launch; none before that (tests set their own).
    const std::shared_ptr<kit::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<kit::Window> window) { m_window = std::move(window); }
    // The background play limit, from entering the background with a
    // playing video until the next return to the foreground; none otherwise.
    kit::Timer* bgTimer() const { return m_bgTimer.get(); }
    // All orientations but upside down once the tab bar has allowed them,
    // portrait only before; never turned off again.
    bool enableAllOrientation() const { return m_enableAllOrientation; }
    void allowAllOrientations() { m_enableAllOrientation = true; }

    // Shared screens, each made at first use and kept ------------------------

    // The root after start-up.
    std::shared_ptr<CustomTabbarController> tabbarVC();
    // The floating player's host and the screen tracker.
    std::shared_ptr<CustomNavigationViewController> navigationVC();
    // The same when already made, none before; for work that must not make it.
    const std::shared_ptr<CustomNavigationViewController>& navigationVCIfMade() const { return m_navigationVC; }
    // The app's one 300 by 250 ad panel.
    std::shared_ptr<SmartBannerAdView> smartBannerAdView();

    // The screen the user sees, from `controller` (by default the key
    // window's root): a navigation controller's visible screen, a tab bar
    // controller's selected screen, else what a controller presents,
    // followed to the end. None without a key window or root.
    static std::shared_ptr<kit::ViewController> topViewController(std::shared_ptr<kit::ViewController> controller = nullptr);
    unsigned supportedInterfaceOrientations(kit::Window*) override;

    // What the platform calls ------------------------------------------------

    // The launch (AppLaunch::run). Returns true.
    bool didFinishLaunching(const kit::Json& options) override;
    // A file handed to the app: accepted only when it is an existing regular
    // local file ("file://" URL or plain path), which is copied into
    // Documents under a safe name and handed to the import screen; anything
    // else is ignored with a message.
    bool openURL(const std::string& url, const kit::Json& options) override;
    void didRegisterForRemoteNotifications(const std::string& deviceToken) override;
    // Notification centre: nothing is shown in the foreground; an opened
    // notification is only printed.
    void willPresent(kit::UserNotificationCenter&, const kit::DeliveredNotification&,
        kit::OnceCallback<void(unsigned presentationOptions)> completion) override;
    void didReceive(kit::UserNotificationCenter&, const kit::NotificationResponse&,
        kit::OnceCallback<void()> completion) override;
    // With a playing video (and play in background on), starts the
    // background play limit, which pauses the video player (only it).
    void didEnterBackground() override;
    // Refreshes the audio views, cancels the background play limit and
    // logs "app_open".
    void willEnterForeground() override;
    void willTerminate() override;

    // The helpers, each reached directly ------------------------------------

    AppLaunch& launch() { return m_launch; }
    AppStartup& startup() { return m_startup; }
    AppNotifications& notifications() { return *m_notifications; }
    WindowOverlays& overlays() { return m_overlays; }
    const WindowOverlays& overlays() const { return m_overlays; }
    AudioHandOver& audioHandOver() { return m_audioHandOver; }
    InterstitialController& interstitials() { return *m_interstitials; }

private:
    std::shared_ptr<kit::Window> m_window;
    // The timer dies with the app delegate, so it never calls a dead one.
    std::unique_ptr<kit::Timer> m_bgTimer;
    bool m_enableAllOrientation = false;

    std::shared_ptr<CustomTabbarController> m_tabbarVC;
    std::shared_ptr<CustomNavigationViewController> m_navigationVC;
    std::shared_ptr<SmartBannerAdView> m_smartBannerAdView;

    // The helpers hold each other; the interstitials come first, as the
    // overlays and the audio hand-over are made with them.
    std::shared_ptr<InterstitialController> m_interstitials
        = std::make_shared<InterstitialController>(*this, m_overlays, m_audioHandOver);
    WindowOverlays m_overlays { *this, *m_interstitials, m_audioHandOver };
    AudioHandOver m_audioHandOver { *this, *m_interstitials, m_overlays };
    AppLaunch m_launch { *this, m_startup };
    AppStartup m_startup { *this, m_launch, *m_interstitials, m_overlays };
    std::shared_ptr<AppNotifications> m_notifications = std::make_shared<AppNotifications>(*this);
};

// The process-wide app delegate.
AppDelegate& appDelegate();
