// ShellServices: what the app shell does for the libraries under it, one
// small interface per service: the window's chrome (banner, tab bar,
// overlays), the interstitial gate, the screen tracker, the video player's
// state, notification permission and the app's session
// (database root, the file opened into the app, the camera roll's
// permission page).
//
// The app implements them (the video player's is Video's VideoPlayer) and
// installs them in ShellOperations at launch; tests install fakes. Libraries never call these directly: they go through
// ShellOperations, which answers the neutral value while a service is not
// installed. Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/base/OnceCallback.h"
#include "kit/cloud/DatabaseReference.h"
#include "kit/services/PhotoAsset.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class View;
class ViewController;
}

// The window banner, the tab bar and the overlays over a screen's bottom.
class WindowChrome {
public:
    virtual ~WindowChrome() = default;
    virtual void setBannerHidden(bool hidden) = 0;
    // The window banner's height (0 while there is none).
    virtual double bannerHeight() = 0;
    // How far the window banner and the audio mini player, where they show
    // in front of the view, reach over its bottom edge.
    virtual double overlayCover(const kit::View& view) = 0;
    // Shows or hides the tab bar and re-places the banner above it.
    virtual void setTabbarVisible(bool visible) = 0;
    // Puts a badge on (or, with nothing, takes it off) the tab of a section
    // type, making the tab bar first when there is none yet.
    virtual void setTabBadge(const std::optional<std::string>& value, const std::string& type) = 0;
};

// The full-screen ad shown now and then on screen changes and item taps.
class AdGate {
public:
    virtual ~AdGate() = default;
    virtual void showInterstitialIfNeeded() = 0;
};

class ScreenTracker {
public:
    virtual ~ScreenTracker() = default;
    virtual void trackScreenEvent(const std::string& screen, const std::string& event) = 0;
};

// The video player as the libraries below Video see it: its state. Video's
// VideoPlayer implements it; what plays, and the remote keys, are asked of
// that owner directly by the libraries above Video.
class VideoPlayback {
public:
    virtual ~VideoPlayback() = default;
    // Its presentation state, and whether it is the screen in front or
    // minimized over another one.
    virtual stateOfVC videoPlayerState() = 0;
    virtual bool isVideoPlayerActive() = 0;
};

// Asks (the answer arrives once, on the main queue), reads the state (1
// authorised, 2 denied, 0 otherwise) and registers for push messages.
class NotificationPermission {
public:
    virtual ~NotificationPermission() = default;
    virtual void requestNotificationPermission(kit::OnceCallback<void(bool granted)> answer) = 0;
    virtual void notificationPermissionState(kit::OnceCallback<void(int state)> answer) = 0;
    virtual void registerForPushNotifications() = 0;
};

class AppSession {
public:
    virtual ~AppSession() = default;
    // The realtime database's root, once the launch has taken it.
    virtual std::optional<kit::DatabaseReference> databaseRoot() = 0;
    // Forgets the file last opened into the app once a screen has imported
    // it, so a later rebuild of the tabs does not import it again.
    virtual void clearImportingURL() = 0;
    // The photo-library permission page the camera-roll browser presents,
    // set to close itself once done (not to start the app's root over, as
    // it does on a first run).
    virtual std::shared_ptr<kit::ViewController> cameraRollPermissionPage() = 0;
};
