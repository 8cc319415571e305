/*
 * Turns the loaded settings into the first usable screen. configDidLoad() sets the order: the tabs
 * are built and become the window's root, the player work is scheduled, the ads start, and a
 * waiting file's import screen goes on top. The tab bar's view must exist before the ads, since
 * the banner is placed by the bar's frame. The tab list is kept from its first use, while theme
 * and ad settings are read from CMSConfig on each run, and missing ad units are filled in there.
 */
#include "App/AppStartup.h"

#include "App/AppDelegate.h"
#include "App/AppLaunch.h"
#include "App/InterstitialController.h"
#include "App/OpenedFile.h"
#include "App/WindowOverlays.h"
#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "Audio/AudioPlayer.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Recording/RecordViewController.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Checks.h"
#include "kit/base/FirstFrame.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/Analytics.h"
#include "kit/draw/FontLibrary.h"
#include "kit/image/NamedImage.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <chrono>

namespace {
constexpr const char* defaultTabImage = "star.png";
constexpr const char* tabFontFamily = "OpenSans";
constexpr double tabFontSize = 10;
}

AppStartup::AppStartup(AppDelegate& app, AppLaunch& launch, InterstitialController& interstitials, WindowOverlays& overlays)
    : m_app(app)
    , m_launch(launch)
    , m_interstitials(interstitials)
    , m_overlays(overlays)
{
}

void AppStartup::configDidLoad()
{
    KIT_ASSERT_MAIN_THREAD();
    setupRootViewController(kit::UserDefaults::standard().stringForKey(AppDelegate::initKey).value_or(""));
    parkPlayerOnceShown();
    preparePlayerAhead();
    startAds();
    if (CMSConfig::settings().isEnableTrackingUser)
        kit::Analytics::logEvent(AnalyticsEvents::appOpen);
    // Comes last, when the root is in place for the import screen to go on.
    if (const auto& file = m_launch.importingURL())
        OpenedFile::pushImportScreen(*file);
}

void AppStartup::setupRootViewController(const std::string& key)
{
    KIT_ASSERT_MAIN_THREAD();
    auto keyWindow = kit::Application::shared().keyWindow();
    // Without a key window nothing is built and the init key is not stored either, so a later call
    // can still count as the first start.
    if (!keyWindow)
        return;
    // The nested call passes initKeyValue itself, so it gets past this test and the recursion is
    // one level deep. The key is stored before that call.
    if (key != AppDelegate::initKeyValue) {
        auto& defaults = kit::UserDefaults::standard();
        defaults.setString(AppDelegate::initKey, AppDelegate::initKeyValue);
        defaults.synchronize();
        appDelegate().startup().setupRootViewController(AppDelegate::initKeyValue);
        return;
    }
    setupTabbar("Main");
    keyWindow->setRootViewController(m_app.tabbarVC());
    keyWindow->makeKeyAndVisible();

    // Offline, the return below also skips restoring the last tab. If the recorder, the top screen
    // or its navigation controller is missing, the plain tab bar stays.
    if (m_launch.isUseOffline()) {
        auto recorder = kit::Storyboard(RecordViewController::storyboardName).instantiate(RecordViewController::identifier);
        auto top = AppDelegate::topViewController();
        if (recorder && top)
            if (auto navigation = top->navigationController())
                navigation->push(recorder, true);
        return;
    }
    auto stored = kit::UserDefaults::standard().object(AppDelegate::lastSelectedTabKey);
    if (CMSConfig::settings().isEnableRememberTabbarIndex && stored && stored->is_number()) {
        // A stored 2 is used as it is; a stored 2.7 is cut to 2.
        auto index = stored->is_number_integer() ? stored->get<long long>()
                                                 : static_cast<long long>(stored->get<double>());
        m_app.tabbarVC()->restoreSelectedIndex(index);
        AnaEvent::logEvent(AnalyticsActions::tabbarInitSelectedIndexPrefix + std::to_string(index));
    }
}

namespace {

// Headset and media keys reach the tab bar controller; this carries their
// actions to the players: the shared audio player and the video player.
void installRemoteActions()
{
    using Action = CustomTabbarController::RemoteAction;
    // Assigned again on each tab build, replacing the earlier handler. It captures nothing and
    // fetches the players when a key is pressed, so it does not depend on this object's lifetime.
    CustomTabbarController::remoteActionPerformer() = [](Action action) {
        switch (action) {
        case Action::ResumeVideo:
            VideoPlayer::shared()->resumeVideo();
            break;
        case Action::NextVideo:
            VideoPlayer::shared()->playNextVideo();
            break;
        case Action::ResumeAudio:
            AudioPlayer::shared().play();
            break;
        case Action::PauseAudio:
            AudioPlayer::shared().pause();
            break;
        case Action::PauseVideo:
            VideoPlayer::shared()->pauseVideo();
            break;
        // Named rather than left to a default label, so a compiler that checks enum switches can
        // point out a newly added action.
        case Action::Nothing:
        case Action::DefaultAction:
            break;
        }
    };
}

} // namespace

void AppStartup::setupTabbar(const std::string& storyboardName)
{
    KIT_ASSERT_MAIN_THREAD();
    installRemoteActions();
    kit::Storyboard storyboard(storyboardName);
    std::vector<std::shared_ptr<kit::ViewController>> tabs;
    std::vector<PlaylistItem> sections;
    for (const auto& item : tabbarControllerSections()) {
        auto screen = storyboard.instantiate(item.type);
        // Skipping before either push keeps the two lists in step: tabs[i] is built from
        // sections[i]. With three items whose second has no scene, both lists hold two entries and
        // the third item sits at index 1 in each.
        if (!screen)
            continue;
        // The item's note is the image name. Only an absent note gives the default image; an empty
        // one is passed on as it is.
        auto image = kit::namedImage(item.note.value_or(defaultTabImage));
        auto& tabItem = screen->tabBarItem();
        tabItem.title = item.title;
        tabItem.image = image;
        tabItem.selectedImage = image;
        auto navigation = std::make_shared<CustomNavigationViewController>();
        navigation->showsMenuButton = true;
        navigation->setViewControllers({ screen });
        // The tab bar controller's direct children are these navigation controllers, not the
        // screens, so the item filled in above has to be handed to the wrapper for its title and
        // image to show.
        navigation->tabBarItem() = screen->tabBarItem();
        tabs.push_back(navigation);
        sections.push_back(item);
    }
    auto controller = m_app.tabbarVC();
    controller->setTabs(std::move(tabs), std::move(sections));
    // The bar gets its frame with the view, and the window banner, made
    // just below, places itself above the bar by that frame.
    controller->loadViewIfNeeded();

    auto& tabBar = controller->tabBar();
    // Without this font family the bar keeps the title font it already has.
    if (kit::FontLibrary::familyExists(tabFontFamily))
        tabBar->titleFont = kit::Font::named(tabFontFamily, tabFontSize);
    const auto& theme = CMSConfig::settings().themeStyle;
    tabBar->setTintColor(theme.highlightColor);
    tabBar->barTintColor = theme.bgColorNavigationBar;
    // The bar and the area behind the tab screens take the theme too, so
    // the frame matches the screens that draw their own headers.
    if (theme.bgColorNavigationBar)
        tabBar->setBackgroundColor(theme.bgColorNavigationBar);
    if (theme.bgColor)
        controller->view()->setBackgroundColor(theme.bgColor);
    // A global setting: it reaches navigation bars beyond the ones built here.
    kit::NavigationBarAppearance::global().hidden = true;
}

void AppStartup::startAds()
{
    KIT_ASSERT_MAIN_THREAD();
    // A reference, so the fallback unit written below lands in the shared settings and not in a
    // copy.
    auto& admob = CMSConfig::settings().admob;
    // Either kind of ad needs the network, so it is started once for both, before the first
    // request.
    if (admob.isEnableBanner || admob.isEnableInterstitial)
        kit::MobileAds::shared().start();
    if (admob.isEnableBanner) {
        setupBannerAdView();
        // The block holds no pointer to this object and asks appDelegate() when it runs; keeping
        // it in m_delays ties it to this object's life.
        if (!admob.isShowHomeBanner)
            m_delays.add(Utils::delay(1, [] { appDelegate().overlays().setBannerHidden(true); }));
    }
    if (admob.isEnableInterstitial) {
        // An unset unit falls back to the network's test unit, kept in the
        // settings so every later request uses the same one.
        if (admob.interstitialID.empty())
            admob.interstitialID = kit::MobileAds::testInterstitialUnitId;
        // load() takes no unit, so the fallback has to be in the settings before this call.
        m_interstitials.load();
        AnaEvent::logEvent(admob.interstitialID);
    }
}

void AppStartup::setupBannerAdView()
{
    KIT_ASSERT_MAIN_THREAD();
    // Without a window the strip is not attached, but the rest of this method still runs.
    if (const auto& window = m_app.window())
        window->addSubview(m_overlays.bannerAdView());
    m_overlays.bannerAdView()->loadBanner(kit::AdSize::smartBannerPortrait());
    auto& bannerID = CMSConfig::settings().admob.bannerID;
    if (bannerID.empty())
        bannerID = kit::MobileAds::testBannerUnitId;
    AnaEvent::logEvent(bannerID);
}

void AppStartup::parkPlayerOnceShown()
{
    KIT_ASSERT_MAIN_THREAD();
    // Bound weakly to the app delegate: if it is gone when the frame is shown, nothing happens.
    // The navigation controller is looked up only then, and may be null.
    kit::firstFrame().afterShown(kit::weakBind(m_app.sharedSelf(), [](AppDelegate& app) {
        if (auto navigation = app.navigationVC())
            navigation->setupPlayerView();
    }));
}

void AppStartup::preparePlayerAhead()
{
    KIT_ASSERT_MAIN_THREAD();
    // Half a second after start-up, then a turn every twentieth of a second
    // with pieces for about 4 ms of it: a frame due meanwhile is late by a
    // piece at most.
    constexpr double turnGap = 0.05;
    constexpr int gapsBeforeFirst = 10;
    constexpr double budgetSeconds = 0.004;
    // A second run replaces the earlier timer and starts a new count. The count sits behind a
    // shared_ptr because the lambda is not mutable and could not change a plain captured int.
    m_playerPreparation = kit::Timer::scheduledQuiet(turnGap, true, [gaps = std::make_shared<int>(0)](kit::Timer& timer) {
        // The count goes up on each turn, whatever the frame's state. Turns 1 to 9 stop here; the
        // tenth, 10 x 0.05 = 0.5 s in, is the first that may work. If the first frame is not open
        // by then, later turns keep checking.
        if (++*gaps < gapsBeforeFirst || !kit::firstFrame().isOpen())
            return;
        const auto start = std::chrono::steady_clock::now();
        // The clock is read after a piece, so a turn with work left does at least one. With pieces
        // of 3 ms, the first leaves the turn under 4 ms, the second brings it to 6 ms and ends it.
        // The next turn carries on.
        while (VideoPlayer::shared()->prepareAhead())
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds)
                return;
        // Reached only once prepareAhead() returns false; the timer repeats, so without this it
        // would go on firing with nothing to do.
        timer.invalidate();
    });
}

const std::vector<PlaylistItem>& AppStartup::tabbarControllerSections()
{
    // An absent list is stored as an empty one, which still fills the optional: no tabs also
    // counts as taken, and the settings are not asked again.
    if (!m_tabbarSections)
        m_tabbarSections = CMSConfig::settings().tabbarControllerSections.value_or(std::vector<PlaylistItem> {});
    return *m_tabbarSections;
}
