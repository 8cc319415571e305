// The tab bar once built: selection memory, badges by section type,
// orientation and remote controls.
#include "ShellTestSupport.h"

#include "App/SideMenuPresenter.h"
#include "App/TabMenuButton.h"
#include "Audio/AudioPlayer.h"
#include "Core/Constant.h"
#include "Home/HomeViewController.h"
#include "Views/HeaderView.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/PlayerViewController.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "Video/VideoPlayer.h"
#include "Video/VideoShell.h"

#include <gtest/gtest.h>

using Action = CustomTabbarController::RemoteAction;
using kit::RemoteControlEvent;

// The stored position is looked up by the tab's title, not taken from the tapped index. The built
// tabs are "A" at 0 and "Records" at 1, because "Gone" has no screen.
TEST_F(ShellTest, SelectingATabStoresItsPositionAmongTheBuiltTabs)
{
    launch();
    auto& defaults = kit::UserDefaults::standard();

    tabs()->selectFromTabBar(1);
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_EQ(defaults.integerForKey(AppDelegate::lastSelectedTabKey), 1);
    EXPECT_EQ(countAction("tabbar-selected-Records"), 1);

    // Two tabs of the same title remember the first; an unknown title
    // stores the tab count, which restores as the first tab.
    tabs()->viewControllers()[1]->tabBarItem().title = "A";
    // Index 1 is tapped, but the first tab titled "A" is at 0, so 0 is stored.
    tabs()->selectFromTabBar(1);
    EXPECT_EQ(defaults.integerForKey(AppDelegate::lastSelectedTabKey), 0);
    tabs()->viewControllers()[1]->tabBarItem().title = "Elsewhere";
    // No tab is titled "Elsewhere" when the search runs, so it ends at 2, the number of tabs.
    tabs()->selectFromTabBar(1);
    EXPECT_EQ(defaults.integerForKey(AppDelegate::lastSelectedTabKey), 2);
    // 2 is past the last of two tabs, and restoring it must fall back to 0 instead of selecting
    // nothing.
    tabs()->restoreSelectedIndex(2);
    EXPECT_EQ(tabs()->selectedIndex(), 0);
}

// A badge names a section type, and sections and tabs do not share positions: "RecordListVC" is at
// index 2 among the sections but at 1 among the tabs. Using the section index would run past the
// two tabs.
TEST_F(ShellTest, BadgesGoToTheBuiltTabOfTheSectionType)
{
    launch();
    auto badge = [&](int index) { return tabs()->viewControllers()[static_cast<size_t>(index)]->tabBarItem().badgeValue; };

    // "RecordListVC" is the third section but the second built tab.
    tabs()->setBadge("1", "RecordListVC");
    EXPECT_EQ(badge(1), "1");
    EXPECT_FALSE(badge(0));
    // The bar has its own list of items, so the value must arrive there as well as on the
    // controller's item.
    EXPECT_EQ(tabs()->tabBar()->items()[1].badgeValue, "1");

    // One type has a section but no tab, the other has neither; both calls must be harmless and
    // leave the first tab without a badge.
    tabs()->setBadge("1", "Unregistered");
    tabs()->setBadge("1", "NoSuchType");
    EXPECT_FALSE(badge(0));

    tabs()->removeBadge("RecordListVC");
    EXPECT_FALSE(badge(1));
}

// The order of the checks matters. Asking the tab bar for its orientations is what turns
// enableAllOrientation on, so the delegate answers Portrait before that call and AllButUpsideDown
// after it, while the tab bar itself still answers Portrait.
TEST_F(ShellTest, TheTabBarAllowsLandscapeOnlyForAFullScreenVideo)
{
    launch();
    EXPECT_FALSE(appDelegate().enableAllOrientation());
    EXPECT_EQ(appDelegate().supportedInterfaceOrientations(nullptr), kit::InterfaceOrientationMask::Portrait);

    EXPECT_EQ(tabs()->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::Portrait);
    EXPECT_TRUE(appDelegate().enableAllOrientation());
    EXPECT_EQ(appDelegate().supportedInterfaceOrientations(nullptr), kit::InterfaceOrientationMask::AllButUpsideDown);

    // With the video in full screen the tab bar stops answering Portrait by itself and passes on
    // what the selected controller supports.
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::fullScreen);
    EXPECT_EQ(tabs()->supportedInterfaceOrientations(), tabs()->selectedViewController()->supportedInterfaceOrientations());
}

// The mapping is a static function that takes the player state as an argument, so it is tested
// without the fixture or a launch.
TEST(CustomTabbarControllerRemote, ActionsByEventAndPlayer)
{
    struct Case {
        RemoteControlEvent::Subtype subtype;
        Action withVideo;
        Action withoutVideo;
    };
    // Nothing and DefaultAction are separate answers. The previous-track key gives Nothing with or
    // without a video, while stop, toggle and seeking give DefaultAction in both cases.
    const Case cases[] = {
        { RemoteControlEvent::Play, Action::ResumeVideo, Action::ResumeAudio },
        { RemoteControlEvent::Pause, Action::PauseVideo, Action::PauseAudio },
        { RemoteControlEvent::NextTrack, Action::NextVideo, Action::Nothing },
        { RemoteControlEvent::PreviousTrack, Action::Nothing, Action::Nothing },
        { RemoteControlEvent::Stop, Action::DefaultAction, Action::DefaultAction },
        { RemoteControlEvent::TogglePlayPause, Action::DefaultAction, Action::DefaultAction },
        { RemoteControlEvent::BeginSeekingForward, Action::DefaultAction, Action::DefaultAction },
    };
    for (const auto& [subtype, withVideo, withoutVideo] : cases) {
        SCOPED_TRACE(static_cast<int>(subtype));
        EXPECT_EQ(CustomTabbarController::remoteControlAction(subtype, true), withVideo);
        EXPECT_EQ(CustomTabbarController::remoteControlAction(subtype, false), withoutVideo);
    }
}

// Five events are sent and three actions come out. With the player hidden, Play resumes the audio
// and NextTrack maps to Nothing; once it is minimised, Pause and NextTrack go to the video and
// PreviousTrack maps to Nothing. An event that maps to Nothing does not reach the performer.
TEST_F(ShellTest, RemoteControlEventsReachTheTabBarAndFollowThePlayerState)
{
    launch();
    std::vector<Action> performed;
    // The performer refers to a local vector, so it must not be called once the test body has
    // ended. TearDown clears it before it resets the application.
    CustomTabbarController::remoteActionPerformer() = [&](Action action) { performed.push_back(action); };
    auto send = [](RemoteControlEvent::Subtype subtype) {
        RemoteControlEvent event;
        event.subtype = subtype;
        kit::Application::shared().sendRemoteControlEvent(event);
    };

    send(RemoteControlEvent::Play);
    send(RemoteControlEvent::NextTrack);
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::minimized);
    send(RemoteControlEvent::Pause);
    send(RemoteControlEvent::NextTrack);
    send(RemoteControlEvent::PreviousTrack);
    EXPECT_EQ(performed, (std::vector<Action> { Action::ResumeAudio, Action::PauseVideo, Action::NextVideo }));
}

TEST_F(ShellTest, EveryTabsFirstScreenOpensTheSideMenuFromItsMenuButton)
{
    launch();
    auto window = kit::Application::shared().keyWindow();
    ASSERT_TRUE(window);
    auto menuButtonOf = [](kit::View& root) -> std::shared_ptr<kit::Button> {
        for (auto& button : kit::testing::findAll<kit::Button>(root))
            if (button->identifier() == TabMenuButton::identifier)
                return button;
        return nullptr;
    };
    std::shared_ptr<kit::Button> last;
    for (size_t index = 0; index < tabs()->viewControllers().size(); ++index) {
        // Selecting the tab and letting time pass gives its first screen the chance to load and
        // get its button; the layout pass then gives the button its frame.
        tabs()->setSelectedIndex(static_cast<int>(index));
        runFor(0.5);
        window->layoutIfNeeded();
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(tabs()->viewControllers()[index]);
        ASSERT_TRUE(navigation);
        auto button = menuButtonOf(*navigation->viewControllers().front()->view());
        ASSERT_TRUE(button) << "tab " << index;
        // Subviews are drawn in order, so the last one lies on top. A header added after the
        // button would cover it and take its taps.
        EXPECT_EQ(navigation->viewControllers().front()->view()->subviews().back(), button) << "above the screen's header";
        last = button;
    }
    // The loop ends with the last tab selected, so `last` belongs to the screen now showing and
    // can be hit.
    ASSERT_TRUE(kit::testing::tap(*last)) << "the button takes the tap";
    runFor(1);
    auto menu = SideMenuPresenter::shared().menuNavigationController();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->presentingViewController(), tabs());
    // The presenter is shared between tests, so the menu is closed and given time to go before the
    // presenter is reset.
    SideMenuPresenter::shared().dismissMenu(false);
    runFor(1);
    SideMenuPresenter::reset();
}

class HomeBarTest : public ShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HomeBarTest, TheMenuButtonSharesTheTitleBarsRowBelowTheStatusStrip)
{
    // The profile is set before launch() so that the window and the first layout use that device's
    // size and insets. A name other than "notch" or "pad" means the plain phone.
    const auto& name = GetParam();
    kit::Screen::setProfile(name == "notch" ? kit::DeviceProfile::notchPhone()
            : name == "pad"                 ? kit::DeviceProfile::pad()
                                            : kit::DeviceProfile::phone());
    // Home is the sole section, which makes it tab 0 below. The manifest must be written before
    // the launch that reads it.
    writeManifest(manifest({ { "tabbarControllerSections",
        kit::Json::array({ { { "title", "Home" }, { "key", "home" }, { "type", "HomeViewController" }, { "priority", 1 } } }) } }));
    launch();
    auto window = kit::Application::shared().keyWindow();
    tabs()->setSelectedIndex(0);
    runFor(0.5);
    window->layoutIfNeeded();
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(tabs()->viewControllers()[0]);
    ASSERT_TRUE(navigation);
    auto home = std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(home && home->headerView());
    std::shared_ptr<kit::Button> menu;
    for (auto& button : kit::testing::findAll<kit::Button>(*home->view()))
        if (button->identifier() == TabMenuButton::identifier)
            menu = button;
    auto title = home->headerView()->lblTopTitle();
    ASSERT_TRUE(menu && title);
    // A frame is relative to its own superview, so both are converted to window coordinates before
    // they are compared.
    auto menuFrame = menu->convert(menu->bounds(), window.get());
    auto titleFrame = title->convert(title->bounds(), window.get());
    // Sharing a row means the vertical centres agree within one point; the two heights may differ.
    EXPECT_NEAR(titleFrame.midY(), menuFrame.midY(), 1);
    EXPECT_GE(titleFrame.minY(), statusBarHeight()) << "below the status strip";
    EXPECT_GE(titleFrame.minX(), menuFrame.maxX());
    EXPECT_GE(home->collectionDataView()->frame().minY(), titleFrame.maxY()) << "the feed starts under the bar";
}

INSTANTIATE_TEST_SUITE_P(Devices, HomeBarTest, ::testing::Values("phone", "notch", "pad"));

TEST_F(ShellTest, ThePlaylistChooserOpensFromTheShell)
{
    launch();
    // Asks the shell to open the chooser instead of making one here, so the test also depends on
    // what start-up registered.
    VideoShell::shared().choosePlaylist(std::nullopt, std::nullopt);
    runFor(1);
    auto chooser = std::dynamic_pointer_cast<ChoosePlaylistVC>(AppDelegate::topViewController());
    ASSERT_TRUE(chooser) << "the app's start-up registers the chooser";
    EXPECT_TRUE(chooser->isDismiss);
}

// No performer is installed here, so the actions really run, unlike in the recording test above.
// The video player is still hidden, which sends Pause and Play to the audio.
TEST_F(ShellTest, AMediaKeyPausesAndResumesThePlayingAudio)
{
    launch();
    auto audio = kit::Player::make();
    AudioPlayer::shared().player = audio;
    audio->play();
    ASSERT_TRUE(AudioPlayer::shared().isPlaying());
    auto send = [](RemoteControlEvent::Subtype subtype) {
        RemoteControlEvent event;
        event.subtype = subtype;
        kit::Application::shared().sendRemoteControlEvent(event);
    };
    send(RemoteControlEvent::Pause);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    send(RemoteControlEvent::Play);
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    // The shared audio player outlives this test body, so the test's own player is taken out
    // again.
    AudioPlayer::shared().player = nullptr;
}
