// AppDelegate: the hub of the app: the launch, the start-up once the
// settings are in, the tab bar, the shared flags and the persistent
// container.
//
// One instance per process, reached through appDelegate(); the application
// holds it as its delegate. The launch shows the launch screen, starts the
// settings load and decides once whether the device is offline (asking
// first when the settings say so). configDidLoad() replaces the launch
// screen with the tab bar built from the settings' tab list; it may run more
// than once (remote settings arriving after an offline start) and then
// builds the tabs afresh. Files opened into the app are accepted only when
// they are existing regular local files; they are copied into Documents
// under a safe name and handed to the import screen.
//
// The store container and the reload flags live in Core (StoreContainer);
// the delegate opens the container through it.
//
// Notifications: permission is asked only on demand (a match reminder, the
// notifications switch); the first grant or denial per installation is
// logged. The app delegate is the notification centre's and the push
// client's delegate; notifications arriving in the foreground are never
// shown. The centre answers on its own queue: every answer moves to the
// main queue before defaults, analytics, push registration or the caller's
// completion are touched, so those completions run on the main queue.
// In the background a playing video is paused after the time stored under
// "PlayTimeInBGKey" (two hours when absent); returning cancels that timer.
// Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PersistentContainer.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/RemoteConfigReader.h"
#include "Core/VideoItem.h"
#include "kit/base/Date.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/DatabaseReference.h"
#include "kit/cloud/Messaging.h"
#include "kit/net/RequestToken.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/Application.h"

#include <filesystem>
#include <functional>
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
class PlayerViewController;
class SmartBannerAdView;
class SystemPlayerViewController;
class AudioPlayerViewController;
class AudioMiniPlayerView;
class InterstitialController;
class VideoHandOver;
class AudioHandOver;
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

    // The app's window, made at launch; none before that.
    std::shared_ptr<kit::Window> window;
    // Root of the realtime database, taken at launch.
    std::optional<kit::DatabaseReference> refDatabase;
    // Where the settings loader reads a remote document; made over
    // refDatabase at launch when nobody set one (tests set their own).
    std::shared_ptr<RemoteConfigReader> configReader;

    std::optional<RadioItem> currentRadioChannel;
    std::optional<VideoItem> currentVideoItem;
    // The background play limit, from entering the background with a
    // playing video until the next return to the foreground.
    std::unique_ptr<kit::Timer> bgTimer;
    bool enableAllOrientation = false;
    bool isRadioPlaying = false;
    bool isMenuOpening = false;
    // True after an offline start, for the rest of the process.
    bool isUseOffline = false;
    bool hasInitMiniPlayerView = false;
    bool isUseUTCTimeZone = false;
    int attemptRequestCount = 0;

    // The file last opened into the app (its copy in Documents); the import
    // and record screens clear it once they have imported it.
    std::optional<std::filesystem::path> importingURL;

    // The store container (StoreContainer::shared()), made and loaded at
    // first use.
    PersistentContainer& persistentContainer();
    // StoreContainer::saveContext().
    void saveContext();

    // The one video player screen, made from its nib at first use and kept.
    std::shared_ptr<PlayerViewController> playerVC();
    // The root after start-up, made at first use.
    std::shared_ptr<CustomTabbarController> tabbarVC();
    // The floating player's host and the screen tracker, made at first use.
    std::shared_ptr<CustomNavigationViewController> navigationVC();
    // The window banner strip, made at first use with a zero frame.
    std::shared_ptr<BannerAdView> bannerAdView();
    // The audio player screen (from its nib, presented over full screen),
    // the mini player and the platform movie-player screen, each made once.
    std::shared_ptr<AudioPlayerViewController> audioPlayerVC();
    std::shared_ptr<AudioMiniPlayerView> miniPlayerView();
    std::shared_ptr<SystemPlayerViewController> playerViewController();
    // The tab build's copy of the settings' tab list, taken at first use and
    // never refreshed.
    const std::vector<PlaylistItem>& tabbarControllerSections();

    // Launch: window and launch screen, database root, settings load, the
    // network decision, remote controls. Returns true.
    bool didFinishLaunching(const kit::Json& options) override;
    // A file handed to the app: accepted only when it is an existing regular
    // local file ("file://" URL or plain path), which is copied into
    // Documents under a safe name; anything else is ignored with a message.
    bool openURL(const std::string& url, const kit::Json& options) override;
    unsigned supportedInterfaceOrientations(kit::Window*) override;

    // Reachability of the network (unknown counts as offline).
    bool isConnectedToNetwork();
    // The launch-time network decision.
    void checkInternetConnection();
    // Applies the built-in manifest and starts with the recorder on top.
    void startOfflineMode();
    // Pushes the import screen for the file on the top screen's navigation
    // controller; nothing without a top screen or navigation controller.
    void openImportScreen(const std::filesystem::path& file);

    // The settings are applied: the tab bar root, the player parked, ads,
    // "app_open" and a pending import.
    void configDidLoad();
    // Makes the tab bar the root (first start: stores the init key first),
    // then pushes the recorder (offline) or restores the last tab.
    void setupRootViewController(const std::string& key);
    // Starts the ad network when banners or interstitials are enabled, puts
    // the window banner in place (hidden a second later when the home
    // banner is off), requests the first interstitial and logs the unit
    // identifiers in use.
    void startAds();
    // Adds the banner strip to the window (again: to the front) and has it
    // load its one banner.
    void setupBannerAdView();
    // Builds the tabs from the tab list; types no storyboard scene makes
    // are left out.
    void setupTabbar(const std::string& storyboardName);

    // Notification permission for a match reminder. `completion` hears once,
    // on the main queue, whether it was granted.
    void requestNotificationPermission(kit::OnceCallback<void(bool granted)> completion);
    // Asks for permission, records the answer under
    // "ENABLE_REMOTE_NOTIFICATION" and registers for push messages.
    void registerForPushNotifications();
    // 1 authorised, 2 denied, 0 otherwise; on the main queue.
    void notificationPermissionState(kit::OnceCallback<void(int state)> completion);
    // The background limit is reached: pauses the video player (only it).
    void pauseAudio();

    // Life cycle.
    void didEnterBackground() override;
    void willEnterForeground() override;
    void willTerminate() override;

    // Push messages.
    void didRegisterForRemoteNotifications(const std::string& deviceToken) override;
    void didReceiveRemoteNotification(const kit::Json& payload);
    void didReceiveRemoteNotification(const kit::Json& payload,
        std::function<void(BackgroundFetchResult)> completion);

    // Notification centre: nothing is shown in the foreground; an opened
    // notification is only printed.
    void willPresent(kit::UserNotificationCenter&, const kit::DeliveredNotification&,
        kit::OnceCallback<void(unsigned presentationOptions)> completion) override;
    void didReceive(kit::UserNotificationCenter&, const kit::NotificationResponse&,
        kit::OnceCallback<void()> completion) override;

    // The screen the user sees, from `controller` (by default the key
    // window's root): a navigation controller's visible screen, a tab bar
    // controller's selected screen, else what a controller presents,
    // followed to the end. None without a key window or root.
    static std::shared_ptr<kit::ViewController> topViewController(std::shared_ptr<kit::ViewController> controller = nullptr);

    // The shared instance, for the application to hold.
    static std::shared_ptr<AppDelegate> shared();
    // Forgets the shared instance, the store container and the reload flags
    // so the next appDelegate() starts fresh (tests, between cases; the
    // container then reopens under the current app home).
    static void resetShared();

    // Hand-overs: playback and the window's overlays. Videos go to the video
    // hand-over.
    VideoHandOver& videoHandOver();
    // The audio players and the mini player go to the audio hand-over.
    AudioHandOver& audioHandOver();

    // Plays the item in the floating player; a related playlist empties the
    // player's lists, a list becomes its play list. Hides the mini player
    // and reports "native-player" with the video id.
    void playVideo(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list = std::nullopt,
        const std::optional<PlaylistItem>& relatedPlaylist = std::nullopt);
    // Plays a random item of the list with the list as play list; reports
    // "native-player-shuffle". An empty list does nothing.
    void playVideosShuffled(const std::vector<VideoItem>& list);
    // Presents the platform movie player on the top screen and plays the
    // item's URL, or the stream resolved for its id; reports "player". The
    // banner hides for five seconds.
    void playVideoInSystemPlayer(const VideoItem& item);
    // Presents the add-to-playlist chooser on the top screen; when a video is
    // added, the list under it reloads (while that screen still exists).
    void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video);
    void presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index);
    void presentRadioPlayer(const RadioItem& channel, const std::vector<RadioItem>& list, int index);
    // Hides the mini player, closes a minimized video and presents the audio
    // player screen on the top screen.
    void presentAudioPlayer();
    // Dismisses the audio player screen, then shows the mini player with the item.
    void dismissAudioPlayer(const RadioItem& item);
    // Shows the mini player only with a window and a channel, no audio player
    // screen on top, the video player hidden and no full-screen ad.
    void showMiniPlayer();
    // With the mini player in the window and a channel: hides it, remembers
    // whether audio played and pauses it.
    void hideMiniPlayer();
    void addMiniPlayerToWindow();
    // Installed at launch: the closing of every platform movie-player
    // screen brings the banner and the mini player back, and the shell
    // pages' banner and tracking calls reach this delegate.
    static void installShellHooks();
    // Installs the shell operations the libraries under the app use to
    // reach the players, the tab bar, notification permission, the camera
    // roll's permission page and the database root (ShellOperations). Part of installShellHooks; tests
    // install them alone.
    static void installShellOperations();
    // The audio players' and mini bar's way to this delegate (AudioShell);
    // part of installShellOperations.
    static void installAudioShell();
    // Front to back: minimized video player, banner, mini player.
    void bringOverlaysToFront();
    // How far the banner and the mini player, where they show in front of
    // the view's screen, reach over the view's bottom edge (0 otherwise).
    double overlayCover(const kit::View& view) const;
    // Lays the screen in front out again after an overlay moved, showed or
    // hid, so its lists take their new bottom insets.
    void overlaysDidChange();

    // With banners on: hidden as asked, but always hidden while a full-screen
    // ad shows. With banners off: nothing.
    void setBannerHidden(bool hidden);
    // Stores whether the tab bar shows, re-places the banner above it (or
    // above the bottom safe-area edge) and shows or hides the tab bar.
    void setTabbarVisible(bool visible);

    // Interstitials, kept by the interstitial controller (its gate, request
    // cap and what an ad does to the players).
    InterstitialController& interstitials();
    // True from the ad's about-to-present callback until it is dismissed or
    // fails.
    bool isShowingFullAd();
    // Called on screen changes and item taps all over the app.
    void showInterstitialIfNeeded();
    // Shows the loaded ad from the top screen, or requests one.
    void showInterstitial();
    // Requests an ad unless the request cap is reached.
    void loadInterstitial();
    void interstitialDidReceive();
    void interstitialWillPresent();
    void interstitialDidDismiss();
    void interstitialDidFail();
    // The app's one 300 by 250 ad panel, made at first use.
    std::shared_ptr<SmartBannerAdView> smartBannerAdView();

private:
    // This delegate when it is the shared one; empty for one made apart.
    std::weak_ptr<AppDelegate> sharedSelf();
    void becomeNotificationDelegate();
    // Logs the first grant or denial and registers for push messages when
    // the status is neither; `recordsAnswer` also stores the answer under
    // "ENABLE_REMOTE_NOTIFICATION". Main queue.
    void applyNotificationSettings(const kit::NotificationSettings&, bool recordsAnswer);

    std::shared_ptr<PlayerViewController> m_playerVC;
    std::shared_ptr<CustomTabbarController> m_tabbarVC;
    std::shared_ptr<CustomNavigationViewController> m_navigationVC;
    std::shared_ptr<BannerAdView> m_bannerAdView;
    std::shared_ptr<AudioPlayerViewController> m_audioPlayerVC;
    std::shared_ptr<AudioMiniPlayerView> m_miniPlayerView;
    std::shared_ptr<SystemPlayerViewController> m_playerViewController;
    std::shared_ptr<VideoHandOver> m_videoHandOver;
    std::shared_ptr<AudioHandOver> m_audioHandOver;
    std::optional<std::vector<PlaylistItem>> m_tabbarSections;
    DelayedBlocks m_delays; // work delayed for later, dropped with this object

    std::shared_ptr<InterstitialController> m_interstitials;
    std::shared_ptr<SmartBannerAdView> m_smartBannerAdView;
};

// The process-wide app delegate.
AppDelegate& appDelegate();
