// The launch: settings from the manifest or the database, online and
// offline (with and without the question), first and later starts.
#include "ShellTestSupport.h"

#include "App/LaunchScreenViewController.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Screen.h"
#include "Core/CMSConfig.h"
#include "Recording/RecordViewController.h"
#include "Video/PlayerViewController.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/MobileAds.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "Video/VideoPlayer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The titles come in tab order, so comparing the list checks the order as well as the names.
std::vector<std::string> tabTitles(const CustomTabbarController& tabs)
{
    std::vector<std::string> titles;
    for (const auto& tab : tabs.viewControllers())
        titles.push_back(tab->tabBarItem().title);
    return titles;
}

} // namespace

TEST_F(ShellTest, ManifestOnlineBuildsTheTabsFromTheSettingsAndSkipsUnknownTypes)
{
    launch();

    // The tab bar controller itself is the window's root, not a child of some other screen.
    ASSERT_EQ(root(), tabs());
    EXPECT_EQ(tabTitles(*tabs()), (std::vector<std::string> { "A", "Records" }));
    EXPECT_EQ(tabs()->tabTypes(), (std::vector<std::string> { "TabA", "RecordListVC" }));
    for (const auto& tab : tabs()->viewControllers()) {
        // Each tab is a navigation controller with a single screen in it; the bar is hidden, but
        // the stack is what later screens are pushed on.
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(tab);
        ASSERT_TRUE(navigation);
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<TabScreen>(navigation->viewControllers().front()));
        EXPECT_TRUE(navigation->isNavigationBarHidden());
    }
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    EXPECT_FALSE(appDelegate().launch().isUseOffline());
    EXPECT_TRUE(appDelegate().launch().refDatabase().has_value());
    EXPECT_EQ(kit::Application::shared().statusBarStyle, kit::StatusBarStyle::LightContent);
    EXPECT_TRUE(kit::Application::shared().isReceivingRemoteControlEvents());
    EXPECT_TRUE(kit::MobileAds::shared().isStarted());
    // The player is parked in the window, out of sight.
    auto playerView = VideoPlayer::shared()->screen()->view();
    // Both sides are compared as plain view pointers, since the window is a view of a derived
    // type.
    EXPECT_EQ(playerView->superview().get(), static_cast<kit::View*>(appDelegate().window().get()));
    // The right edge lies at or beyond the window's left edge; the half point allows for rounding.
    EXPECT_LT(playerView->frame().maxX(), 0.5);

    auto names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "app_open"), 1);
    EXPECT_EQ(countAction("app-use-online"), 1);
    EXPECT_FALSE(contains(actions(), "app-use-offline"));
    // The settings were applied before the network check.
    auto all = analytics->events();
    // The events are in the order they were logged, so comparing the two iterators compares times.
    // A missing online event would give the end and pass, which is why both events are counted
    // above.
    auto open = std::find_if(all.begin(), all.end(), [](auto& event) { return event.name == "app_open"; });
    auto online = std::find_if(all.begin(), all.end(),
        [](auto& event) { return event.parameters.value("content_type", "") == "app-use-online"; });
    EXPECT_LT(open, online);
}

TEST_F(ShellTest, FirstStartStoresTheInitKeyAndAppliesTheStoredTabOnce)
{
    // The tab is stored but the init key is not, which makes this a first start that still finds a
    // tab to restore.
    kit::UserDefaults::standard().setInteger(AppDelegate::lastSelectedTabKey, 1);
    launch();

    EXPECT_EQ(kit::UserDefaults::standard().stringForKey(AppDelegate::initKey), "YESV11");
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_EQ(countAction("tabbar-init-selected-index-1"), 1);
}

TEST_F(ShellTest, StoredTabRestoreFollowsTheSettingAndTheBuiltTabs)
{
    struct Case {
        bool remember;
        long long stored;
        int expected;
    };
    // Two tabs are built, so only 0 and 1 are valid. A stored 1 is used when the setting is on and
    // ignored when it is off; 2 is one past the end and -3 is negative, so both fall back to 0.
    for (auto [remember, stored, expected] : { Case { true, 1, 1 }, Case { false, 1, 0 }, Case { true, 2, 0 }, Case { true, -3, 0 } }) {
        SCOPED_TRACE(std::to_string(stored) + (remember ? " remembered" : " not remembered"));
        // Each row needs an app that has not launched yet. The settings, the delegate and the
        // application are reset first, and the new delegate then gets the reader again, because
        // the fixture's reader was set on the old one.
        CMSConfig::resetToDefaults();
        AppDelegate::resetShared();
        kit::Application::reset();
        appDelegate().launch().setConfigReader(reader);
        writeManifest(manifest({ { "isEnableRememberTabbarIndex", remember } }));
        // With the init key already stored, this counts as a later start, where the setting
        // decides about the restore.
        kit::UserDefaults::standard().setString(AppDelegate::initKey, "YESV11");
        kit::UserDefaults::standard().setInteger(AppDelegate::lastSelectedTabKey, stored);
        launch();
        EXPECT_EQ(tabs()->selectedIndex(), expected);
    }
}

TEST_F(ShellTest, ManifestOfflineWithoutTheQuestionStartsOfflineWithTheRecorder)
{
    kit::UserDefaults::standard().setInteger(AppDelegate::lastSelectedTabKey, 1);
    setOnline(false);
    launch();

    EXPECT_TRUE(appDelegate().launch().isUseOffline());
    ASSERT_EQ(root(), tabs());
    auto top = AppDelegate::topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<RecordViewController>(top));
    // The recorder is pushed on the selected tab's own stack, so going back leads to that tab.
    EXPECT_EQ(static_cast<kit::ViewController*>(top->navigationController().get()), tabs()->selectedViewController().get());
    EXPECT_EQ(countAction("app-use-no-internet"), 1);
    EXPECT_EQ(countAction("app-use-offline"), 1);
    // This action belongs to the question, which is not asked here.
    EXPECT_FALSE(contains(actions(), "app-no-internet-detected"));
    // Only the config-loaded step logs the start.
    auto names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "app_open"), 1);
}

TEST_F(ShellTest, ManifestOfflineWithTheQuestionWaitsForTheUser)
{
    // The manifest is applied before the network check, so its wish to ask the user takes effect
    // in this launch.
    writeManifest(manifest({ { "isNeedToCheckInternet", true } }));
    setOnline(false);
    launch();

    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Internet Problem");
    EXPECT_EQ(alert->message(), "Please check your internet connection");
    EXPECT_EQ(countAction("app-no-internet-detected"), 1);
    // Nothing is decided while the question is open; only the answer below starts the offline
    // mode.
    EXPECT_FALSE(appDelegate().launch().isUseOffline());

    ASSERT_TRUE(kit::testing::answerAlert("Use Offline"));
    // Gives the alert time to go away and the recorder time to come up before the top screen is
    // read.
    runFor(1);
    EXPECT_TRUE(appDelegate().launch().isUseOffline());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordViewController>(AppDelegate::topViewController()));
    EXPECT_EQ(countAction("app-use-offline"), 1);
}

TEST_F(ShellTest, CancellingTheOfflineQuestionLeavesTheAppAsItIs)
{
    writeManifest(manifest({ { "isNeedToCheckInternet", true } }));
    setOnline(false);
    launch();

    ASSERT_TRUE(kit::testing::answerAlert("Cancel"));
    runFor(1);
    // Cancelling neither starts the offline mode nor opens the recorder, though there is still no
    // connection.
    EXPECT_FALSE(appDelegate().launch().isUseOffline());
    EXPECT_FALSE(std::dynamic_pointer_cast<RecordViewController>(AppDelegate::topViewController()));
    EXPECT_FALSE(contains(actions(), "app-use-offline"));
}

TEST_F(ShellTest, RemoteSettingsKeepTheLaunchScreenUntilTheyArrive)
{
    useRemoteSettings();
    launch();

    EXPECT_TRUE(reader->asked());
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchScreenViewController>(root()));
    // The network check does not wait for the settings: the action is logged while the launch
    // screen is still the root.
    EXPECT_EQ(countAction("app-use-online"), 1);

    // The answer is what replaces the launch screen by the tab bar.
    reader->answer(manifest());
    runFor(1);
    ASSERT_EQ(root(), tabs());
    EXPECT_EQ(tabs()->viewControllers().size(), 2u);
}

// While remote settings load, the launch screen is what the window draws:
// the app's icon centred on the dark background.
TEST_F(ShellTest, TheLaunchScreenShowsTheIconWhileTheSettingsLoad)
{
    // The pictures must be in the test's bundle before the launch, as the launch screen looks for
    // them there.
    for (const char* file : { "launchicon.png", "launchicon@2x.png" })
        std::filesystem::copy_file(resourcesRoot / file, bundleRoot / file);
    useRemoteSettings();
    launch();
    ASSERT_TRUE(std::dynamic_pointer_cast<LaunchScreenViewController>(root()));

    auto window = kit::Application::shared().keyWindow();
    ASSERT_TRUE(window);
    // Brings the frames up to date, so the picture is not drawn from an unfinished layout.
    window->layoutIfNeeded();
    const double scale = kit::Screen::main().scale();
    auto picture = kit::Renderer::renderView(*window, scale);
    const kit::Size size = window->bounds().size;
    // All in pixels. The icon's box reaches 60 points each way from the centre; at a scale of 2
    // that is 120 pixels each way.
    const int centreX = int(size.width * scale / 2), centreY = int(size.height * scale / 2), half = int(60 * scale);
    const uint32_t background = 0xff121212;
    int iconPixels = 0, strayPixels = 0;
    for (int y = 0; y < picture->pixelHeight(); y += 2)
        for (int x = 0; x < picture->pixelWidth(); x += 2) {
            // Every pixel looked at is either inside the icon's box or outside it, and adds one to
            // that side's count if it differs from the background.
            const bool inIcon = std::abs(x - centreX) < half && std::abs(y - centreY) < half;
            const bool drawn = picture->pixel(x, y) != background;
            (inIcon ? iconPixels : strayPixels) += drawn;
        }
    // Taking every second pixel both ways gives about half * half samples in the box, so at least
    // a quarter of them must be drawn: with half at 120, more than 3600 of about 14400. An icon
    // with clear parts still passes.
    EXPECT_GT(iconPixels, half * half / 4) << "the icon is drawn in the middle";
    EXPECT_EQ(strayPixels, 0) << "nothing but the background around it";
}

TEST_F(ShellTest, RemoteSettingsOfflineStartWithoutAskingAndBuildAgainWhenTheyArrive)
{
    // The manifest would ask, but the question is decided before any
    // remote document is applied, so the default (no question) holds.
    writeManifest(manifest({ { "isNeedToCheckInternet", true } }));
    useRemoteSettings();
    setOnline(false);
    launch();

    EXPECT_FALSE(kit::testing::presentedAlert());
    EXPECT_TRUE(appDelegate().launch().isUseOffline());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordViewController>(AppDelegate::topViewController()));
    EXPECT_EQ(countAction("app-use-no-internet"), 1);
    // Holding the old tab keeps it alive, so a new tab cannot get the same address and look like
    // the old one.
    auto firstTab = tabs()->viewControllers().front();

    reader->answer(manifest());
    runFor(1);
    ASSERT_EQ(root(), tabs());
    EXPECT_NE(tabs()->viewControllers().front(), firstTab);
    auto names = eventNames();
    // The tabs are built twice, but the start is logged once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "app_open"), 1);
}

TEST_F(ShellTest, AMissingManifestLeavesTheLaunchScreenOffline)
{
    std::filesystem::remove(bundleRoot / "Branding" / "manifest.json");
    setOnline(false);
    launch();

    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchScreenViewController>(root()));
    // The network check still runs and logs the lack of a connection, but without settings no
    // offline start follows it.
    EXPECT_FALSE(appDelegate().launch().isUseOffline());
    EXPECT_EQ(countAction("app-use-no-internet"), 1);
    EXPECT_FALSE(contains(actions(), "app-use-offline"));
}

TEST_F(ShellTest, AdsStartOnlyWhenAKindIsEnabled)
{
    // Both kinds have to be off; the fixture's own manifest starts the ads, as the first test
    // shows.
    writeManifest(manifest({ { "admob", { { "isEnableBanner", false }, { "isEnableInterstitial", false } } } }));
    launch();
    EXPECT_FALSE(kit::MobileAds::shared().isStarted());
}

TEST_F(ShellTest, TabImagesComeFromTheNotesOrTheStar)
{
    std::filesystem::copy_file(resourcesRoot / "star.png", bundleRoot / "star.png");
    std::filesystem::copy_file(resourcesRoot / "recent.png", bundleRoot / "recent.png");
    auto document = manifest();
    // This section ends up as tab 1, not 2, because one section of the manifest has a type that
    // gets no tab. For the same reason the section added below makes three tabs out of four.
    document["tabbarControllerSections"][2]["note"] = "recent";
    document["tabbarControllerSections"].push_back(
        { { "title", "Plain" }, { "key", "p" }, { "type", "TabA" }, { "priority", 4 }, { "note", "no-such-image" } });
    writeManifest(document);
    launch();

    ASSERT_EQ(tabs()->viewControllers().size(), 3u);
    auto item = [&](size_t index) { return tabs()->viewControllers()[index]->tabBarItem(); };
    ASSERT_TRUE(item(0).image);
    // The first tab has no usable note and gets the star; the same picture serves for the selected
    // state.
    EXPECT_EQ(item(0).image->name(), "star.png");
    EXPECT_EQ(item(0).selectedImage, item(0).image);
    ASSERT_TRUE(item(1).image);
    EXPECT_EQ(item(1).image->name(), "recent");
    // A note that names no picture leaves the tab without one, not with the star, and the tab is
    // still built with its title.
    EXPECT_FALSE(item(2).image);
    EXPECT_EQ(item(2).title, "Plain");
}

TEST_F(ShellTest, AdsLogTheUnitIdentifiersInUse)
{
    // Only the banner's identifier is given, so the interstitial has to fall back.
    writeManifest(manifest({ { "admob", { { "isEnableBanner", true }, { "isEnableInterstitial", true }, { "bannerID", "banner-unit" } } } }));
    launch();
    EXPECT_EQ(countAction("banner-unit"), 1);
    EXPECT_EQ(countAction(kit::MobileAds::testInterstitialUnitId), 1);
    // The fallback is also written into the settings, so later readers see the identifier that is
    // really in use.
    EXPECT_EQ(CMSConfig::settings().admob.interstitialID, kit::MobileAds::testInterstitialUnitId);
}
