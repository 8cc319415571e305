// ShellOperations: the calls through which screens reach the shell: the
// window banner, the interstitial gate, the screen tracker, the players,
// the tab bar, notification permission, the camera roll's permission page,
// the database root and the file opened into the app.
//
// Screens and the libraries under the app never include the app itself;
// they reach the banner's hiding (AppDelegate.setBannerHidden), the
// interstitial gate (AppDelegate.showInterstitialIfNeeded), the screen
// tracker (CustomNavigationViewController.trackScreenEvent), the video
// player and the rest only through this one place. Each member is a
// function the app installs at launch (tests install recorders); an unset
// member does nothing and a reader answers the neutral value (no banner
// height, the player hidden, no permission, no page, no database root).
// Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/VideoItem.h"
#include "kit/cloud/DatabaseReference.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class View;
class ViewController;
}

struct ShellOperations {
    std::function<void(bool hidden)> setBannerHidden;
    std::function<void()> showInterstitialIfNeeded;
    std::function<void(const std::string& screen, const std::string& event)> trackScreenEvent;
    // The window banner's height (0 while there is none).
    std::function<double()> bannerHeight;
    // How far the window banner and the audio mini player, where they show
    // in front of the view, reach over its bottom edge.
    std::function<double(const kit::View& view)> overlayCover;
    // Shows or hides the tab bar and re-places the banner above it.
    std::function<void(bool visible)> setTabbarVisible;
    // Puts a badge on (or, with nothing, takes it off) the tab of a section
    // type, making the tab bar first when there is none yet.
    std::function<void(const std::optional<std::string>& value, const std::string& type)> setTabBadge;

    // The floating video player: plays an item (a list becomes its play
    // list), its presentation state, and whether it is the screen in front
    // or minimized over another one.
    std::function<void(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list)> playVideo;
    std::function<void(const VideoItem& item)> playVideoInSystemPlayer;
    std::function<stateOfVC()> videoPlayerState;
    std::function<bool()> isVideoPlayerActive;

    // Notification permission: asks (the answer arrives once, on the main
    // queue), reads the state (1 authorised, 2 denied, 0 otherwise) and
    // registers for push messages.
    std::function<void(std::function<void(bool granted)> answer)> requestNotificationPermission;
    std::function<void(std::function<void(int state)> answer)> notificationPermissionState;
    std::function<void()> registerForPushNotifications;

    // Makes the photo-library permission page the camera-roll browser
    // presents, set to close itself once done (not to start the app's root
    // over, as it does on a first run).
    std::function<std::shared_ptr<kit::ViewController>()> cameraRollPermissionPage;

    // The realtime database's root, once the launch has taken it.
    std::function<std::optional<kit::DatabaseReference>()> databaseRoot;

    // Forgets the file last opened into the app once a screen has imported
    // a file, so a later rebuild of the tabs does not import it again.
    std::function<void()> clearImportingURL;

    static ShellOperations& shared();
    // Back to no operations (tests).
    static void reset();

    void bannerHidden(bool hidden) const;
    void interstitialGate() const;
    void trackScreen(const std::string& screen, const std::string& event) const;
    double currentBannerHeight() const;
    double bottomOverlayCover(const kit::View& view) const;
    void tabbarVisible(bool visible) const;
    void tabBadge(const std::optional<std::string>& value, const std::string& type) const;
    void play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list = std::nullopt) const;
    void playInSystemPlayer(const VideoItem& item) const;
    stateOfVC playerState() const;
    bool videoPlayerActive() const;
    // Without an installed call the answer is "not granted" / 0, still once.
    void askNotificationPermission(std::function<void(bool granted)> answer) const;
    void readNotificationPermission(std::function<void(int state)> answer) const;
    void registerForPush() const;
    std::shared_ptr<kit::ViewController> closingPermissionPage() const;
    std::optional<kit::DatabaseReference> database() const;
    void importDone() const;
};
