// AppShell: the app's side of the shell services the libraries under it
// reach through ShellOperations: the window's chrome, the interstitial
// gate, the screen tracker, notification permission and the session
// (database root, imported file, permission page). Each call goes to the
// app delegate or the screen that does the work. The video players are
// Video's own (VideoPlayer); App installs that owner as ShellOperations'
// VideoPlayback.
//
// One instance for the process; ShellOperations holds it weakly.
// installLibraryServices() installs what the libraries need to reach the
// video player, the tab bar, permission and the session, and the reminder bell's
// services (AppMatchReminders); installWindowHooks()
// adds the banner's hiding, the interstitial gate and the screen tracker,
// which only a launched app has. Main thread only.
#pragma once

#include "Core/ShellServices.h"

class AppShell final : public WindowChrome,
                       public AdGate,
                       public ScreenTracker,
                       public NotificationPermission,
                       public AppSession {
public:
    static void installLibraryServices();
    static void installWindowHooks();

    void setBannerHidden(bool hidden) override;
    double bannerHeight() override;
    double overlayCover(const kit::View& view) override;
    void setTabbarVisible(bool visible) override;
    void setTabBadge(const std::optional<std::string>& value, const std::string& type) override;

    void showInterstitialIfNeeded() override;
    void trackScreenEvent(const std::string& screen, const std::string& event) override;

    void requestNotificationPermission(kit::OnceCallback<void(bool granted)> answer) override;
    void notificationPermissionState(kit::OnceCallback<void(int state)> answer) override;
    void registerForPushNotifications() override;

    std::optional<kit::DatabaseReference> databaseRoot() override;
    void clearImportingURL() override;
    std::shared_ptr<kit::ViewController> cameraRollPermissionPage() override;

private:
    static const std::shared_ptr<AppShell>& instance();
    // Off until installWindowHooks(): the banner is then left alone.
    bool m_windowHooks = false;
};
