// ShellOperations: the one place through which screens and the libraries
// under the app reach the shell's services (ShellServices.h): the window
// banner, the interstitial gate, the screen tracker, the video player's
// state (for the libraries below Video; those above read Video's
// VideoPlayer), the tab bar, notification permission, the camera
// roll's permission page, the database root and the file opened into the
// app.
//
// The app installs its services at launch; tests install fakes. The
// operations hold each service weakly, so a service that is gone counts as
// not installed: a call then does nothing and a reader answers the neutral
// value (no banner height, the player hidden, no permission, no page, no
// database root). Main thread only, and checked.
#pragma once

#include "Core/ShellServices.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ShellOperations {
public:
    static ShellOperations& shared();
    // Back to no services (tests).
    static void reset();

    void install(std::weak_ptr<WindowChrome> service);
    void install(std::weak_ptr<AdGate> service);
    void install(std::weak_ptr<ScreenTracker> service);
    void install(std::weak_ptr<VideoPlayback> service);
    void install(std::weak_ptr<NotificationPermission> service);
    void install(std::weak_ptr<AppSession> service);

    // The services installed now (null while none is).
    std::shared_ptr<WindowChrome> chrome() const;
    std::shared_ptr<AdGate> adGate() const;
    std::shared_ptr<ScreenTracker> tracker() const;
    std::shared_ptr<VideoPlayback> playback() const;
    std::shared_ptr<NotificationPermission> permission() const;
    std::shared_ptr<AppSession> session() const;

    void bannerHidden(bool hidden) const;
    void interstitialGate() const;
    void trackScreen(const std::string& screen, const std::string& event) const;
    double currentBannerHeight() const;
    double bottomOverlayCover(const kit::View& view) const;
    void tabbarVisible(bool visible) const;
    void tabBadge(const std::optional<std::string>& value, const std::string& type) const;

    stateOfVC playerState() const;
    bool videoPlayerActive() const;

    // Without an installed service the answer is "not granted" / 0, still once.
    void askNotificationPermission(kit::OnceCallback<void(bool granted)> answer) const;
    void readNotificationPermission(kit::OnceCallback<void(int state)> answer) const;
    void registerForPush() const;

    std::shared_ptr<kit::ViewController> closingPermissionPage() const;
    std::optional<kit::DatabaseReference> database() const;
    void importDone() const;

private:
    std::weak_ptr<WindowChrome> m_chrome;
    std::weak_ptr<AdGate> m_adGate;
    std::weak_ptr<ScreenTracker> m_tracker;
    std::weak_ptr<VideoPlayback> m_playback;
    std::weak_ptr<NotificationPermission> m_permission;
    std::weak_ptr<AppSession> m_session;
};
