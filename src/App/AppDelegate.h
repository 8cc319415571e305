// AppDelegate: the hub of the app: the application's delegate, the owner
// of the screens and views that exist once, and the app-wide state that
// screens share.
//
// One instance per process, reached through appDelegate(); the application
// holds it as its delegate. Its operations are the app's entry points; the
// work is done by named helpers it owns, each in its own file: the launch
// with its network decision and offline start (AppLaunch), files opened
// into the app (OpenedFile), the start-up once the settings are in
// (AppStartup), notification permission and push (AppNotifications), the
// window's overlays (WindowOverlays), the audio hand-over (AudioHandOver),
// the interstitials (InterstitialController)
// and what the libraries under the app reach it through (ShellHooks).
//
// The shared screens and views are made at first use and kept for the
// process. State is read through getters and changed through the
// operations beside them; the store container and the reload flags live in
// Core (StoreContainer). The video players are Video's (VideoPlayer); the
// app only places them. In the background a playing video is paused after
// the time stored under "PlayTimeInBGKey" (two hours when absent);
// returning cancels that timer. Main thread only.
#pragma once

#include "App/AppLaunch.h"
#include "App/AppNotifications.h"
#include "App/AppStartup.h"
#include "App/AudioHandOver.h"
#include "App/InterstitialController.h"
#include "App/WindowOverlays.h"
#include "Core/PersistentContainer.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/RemoteConfigReader.h"
#include "Core/VideoItem.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/DatabaseReference.h"
#include "kit/cloud/Messaging.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/Application.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Window;
class ViewController;
}
class CustomTabbarController;
class CustomNavigationViewController;
class BannerAdView;
class SmartBannerAdView;
struct MediaItem;

// What a background fetch brought, for the push callback's completion.
enum class BackgroundFetchResult { NewData, NoData, Failed };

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
    // Root of the realtime database, taken at launch; read by the settings
    // screen and the database readers (tests set their own, or none).
    const std::optional<kit::DatabaseReference>& refDatabase() const { return m_refDatabase; }
    void setRefDatabase(std::optional<kit::DatabaseReference> root) { m_refDatabase = std::move(root); }
    // Where the settings load reads a remote document; made over the
    // database root at launch when nobody set one (tests set their own).
    void setConfigReader(std::shared_ptr<RemoteConfigReader> reader) { m_launch.setConfigReader(std::move(reader)); }
    // The background play limit, from entering the background with a
    // playing video until the next return to the foreground; none otherwise.
    kit::Timer* bgTimer() const { return m_bgTimer.get(); }
    // All orientations but upside down once the tab bar has allowed them,
    // portrait only before; never turned off again.
    bool enableAllOrientation() const { return m_enableAllOrientation; }
    void allowAllOrientations() { m_enableAllOrientation = true; }
    // Set by the side menu while it is open; holds interstitials back.
    bool isMenuOpening() const { return m_isMenuOpening; }
    void setMenuOpening(bool opening) { m_isMenuOpening = opening; }
    // True after an offline start, for the rest of the process.
    bool isUseOffline() const { return m_launch.isUseOffline(); }
    // Whether the score video maker shows kick-off times in UTC.
    bool isUseUTCTimeZone() const;
    // The file last opened into the app (its copy in Documents); the import
    // and record screens clear it once they have imported it.
    const std::optional<std::filesystem::path>& importingURL() const { return m_importingURL; }
    void clearImportingURL() { m_importingURL.reset(); }

    // The store container (StoreContainer::shared()), made and loaded at
    // first use.
    PersistentContainer& persistentContainer();
    // StoreContainer::saveContext().
    void saveContext();

    // Shared screens and views, each made at first use and kept ----------------

    // The root after start-up.
    std::shared_ptr<CustomTabbarController> tabbarVC();
    // The floating player's host and the screen tracker.
    std::shared_ptr<CustomNavigationViewController> navigationVC();
    // The window banner strip, made with a zero frame.
    std::shared_ptr<BannerAdView> bannerAdView();
    // The app's one 300 by 250 ad panel.
    std::shared_ptr<SmartBannerAdView> smartBannerAdView();
    // The tab build's copy of the settings' tab list, taken at first use and
    // never refreshed.
    const std::vector<PlaylistItem>& tabbarControllerSections();
    // The same screens when already made, none before; for work that must
    // not make them.
    const std::shared_ptr<CustomNavigationViewController>& navigationVCIfMade() const { return m_navigationVC; }
    const std::shared_ptr<BannerAdView>& bannerAdViewIfMade() const { return m_bannerAdView; }

    // The screen the user sees, from `controller` (by default the key
    // window's root): a navigation controller's visible screen, a tab bar
    // controller's selected screen, else what a controller presents,
    // followed to the end. None without a key window or root.
    static std::shared_ptr<kit::ViewController> topViewController(std::shared_ptr<kit::ViewController> controller = nullptr);
    unsigned supportedInterfaceOrientations(kit::Window*) override;

    // Launch (AppLaunch) -----------------------------------------------------

    // Window and launch screen, database root, settings load, the network
    // decision, remote controls. Returns true.
    bool didFinishLaunching(const kit::Json& options) override;
    // Reachability of the network (unknown counts as offline).
    bool isConnectedToNetwork();
    // The launch-time network decision.
    void checkInternetConnection();
    // Applies the built-in manifest and starts with the recorder on top.
    void startOfflineMode();
    // A file handed to the app: accepted only when it is an existing regular
    // local file ("file://" URL or plain path), which is copied into
    // Documents under a safe name and handed to the import screen; anything
    // else is ignored with a message.
    bool openURL(const std::string& url, const kit::Json& options) override;
    // Pushes the import screen for the file on the top screen's navigation
    // controller; nothing without a top screen or navigation controller.
    void openImportScreen(const std::filesystem::path& file);

    // Start-up once the settings are in (AppStartup) -------------------------

    // The tab bar root, the player parked, ads, "app_open" and a pending
    // import. May run again (remote settings after an offline start).
    void configDidLoad();
    // Makes the tab bar the root (first start: stores the init key first),
    // then pushes the recorder (offline) or restores the last tab.
    void setupRootViewController(const std::string& key);
    // Builds the tabs from the tab list.
    void setupTabbar(const std::string& storyboardName);
    // Starts the ad network, the window banner and the first interstitial
    // as the settings allow.
    void startAds();
    // Adds the banner strip to the window and has it load its one banner.
    void setupBannerAdView();

    // Notifications and push (AppNotifications) ------------------------------

    // Notification permission for a match reminder. `completion` hears once,
    // on the main queue, whether it was granted.
    void requestNotificationPermission(kit::OnceCallback<void(bool granted)> completion);
    // Asks for permission, records the answer under
    // "ENABLE_REMOTE_NOTIFICATION" and registers for push messages.
    void registerForPushNotifications();
    // 1 authorised, 2 denied, 0 otherwise; on the main queue.
    void notificationPermissionState(kit::OnceCallback<void(int state)> completion);
    void didRegisterForRemoteNotifications(const std::string& deviceToken) override;
    void didReceiveRemoteNotification(const kit::Json& payload);
    void didReceiveRemoteNotification(const kit::Json& payload,
        kit::OnceCallback<void(BackgroundFetchResult)> completion);
    // Notification centre: nothing is shown in the foreground; an opened
    // notification is only printed.
    void willPresent(kit::UserNotificationCenter&, const kit::DeliveredNotification&,
        kit::OnceCallback<void(unsigned presentationOptions)> completion) override;
    void didReceive(kit::UserNotificationCenter&, const kit::NotificationResponse&,
        kit::OnceCallback<void()> completion) override;

    // Life cycle -------------------------------------------------------------

    // With a playing video (and play in background on), starts the
    // background play limit.
    void didEnterBackground() override;
    // Refreshes the audio views, cancels the background play limit and
    // logs "app_open".
    void willEnterForeground() override;
    void willTerminate() override;
    // The background limit is reached: pauses the video player (only it).
    void pauseAudio();

    // Audio hand-overs (AudioHandOver) ---------------------------------------

    // The full audio player and the mini player, placed in the window
    // (AudioHandOver owns both).
    AudioHandOver& audioHandOver() { return m_audioHandOver; }

    // The window's overlays (WindowOverlays) ---------------------------------

    // Front to back: minimized video player, banner, mini player.
    void bringOverlaysToFront() { m_overlays.bringToFront(); }
    // How far the banner and the mini player, where they show in front of
    // the view's screen, reach over the view's bottom edge (0 otherwise).
    double overlayCover(const kit::View& view) const { return m_overlays.cover(view); }
    // Lays the screen in front out again after an overlay moved, showed or
    // hid, so its lists take their new bottom insets.
    void overlaysDidChange() { WindowOverlays::didChange(); }
    // With banners on: hidden as asked, but always hidden while a full-screen
    // ad shows. With banners off: nothing.
    void setBannerHidden(bool hidden) { m_overlays.setBannerHidden(hidden); }
    // Stores whether the tab bar shows, re-places the banner above it (or
    // above the bottom safe-area edge) and shows or hides the tab bar.
    void setTabbarVisible(bool visible) { m_overlays.setTabbarVisible(visible); }
    // The banner above the tab bar or at the window's bottom, the players
    // right above it (WindowOverlays::placeBanner, placePlayers).
    void placeBanner(bool aboveTabBar) { m_overlays.placeBanner(aboveTabBar); }
    void placeOverlayPlayers() { m_overlays.placePlayers(); }

    // Interstitials (InterstitialController: its gate, request cap and what
    // an ad does to the players) ---------------------------------------------

    InterstitialController& interstitials() { return *m_interstitials; }
    // True from the ad's about-to-present callback until it is dismissed or
    // fails.
    bool isShowingFullAd() const { return m_interstitials->isShowing(); }
    // Called on screen changes and item taps all over the app.
    void showInterstitialIfNeeded() { m_interstitials->showIfNeeded(); }
    // Shows the loaded ad from the top screen, or requests one.
    void showInterstitial() { m_interstitials->show(); }
    // Requests an ad unless the request cap is reached.
    void loadInterstitial() { m_interstitials->load(); }
    void interstitialDidReceive() { m_interstitials->didReceive(); }
    void interstitialWillPresent() { m_interstitials->willPresent(); }
    void interstitialDidDismiss() { m_interstitials->didDismiss(); }
    void interstitialDidFail() { m_interstitials->didFail(); }

private:
    std::shared_ptr<kit::Window> m_window;
    std::optional<kit::DatabaseReference> m_refDatabase;
    // The timer dies with the app delegate, so it never calls a dead one.
    std::unique_ptr<kit::Timer> m_bgTimer;
    bool m_enableAllOrientation = false;
    bool m_isMenuOpening = false;
    std::optional<std::filesystem::path> m_importingURL;

    std::shared_ptr<CustomTabbarController> m_tabbarVC;
    std::shared_ptr<CustomNavigationViewController> m_navigationVC;
    std::shared_ptr<BannerAdView> m_bannerAdView;
    std::shared_ptr<SmartBannerAdView> m_smartBannerAdView;
    std::optional<std::vector<PlaylistItem>> m_tabbarSections;

    AppLaunch m_launch { *this };
    AppStartup m_startup { *this };
    std::shared_ptr<AppNotifications> m_notifications = std::make_shared<AppNotifications>(*this);
    WindowOverlays m_overlays { *this };
    AudioHandOver m_audioHandOver { *this };
    std::shared_ptr<InterstitialController> m_interstitials = std::make_shared<InterstitialController>(*this);
};

// The process-wide app delegate.
AppDelegate& appDelegate();
