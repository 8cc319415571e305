/*
 * Runs the whole app against a sample world, on the device and with the player overlay and banner
 * that an AppScene names. launch() sets up the platform services first, starts the application,
 * waits for the tab bar and banner, and then brings up the overlay through the taps a user would
 * make. The helpers wait by running the main loop until a condition holds, and many return an
 * assertion result, so a failure names the step that broke. TearDown resets the shared objects and
 * drops the test's own references.
 */
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/AppScreens.h"
#include "App/BannerAdView.h"
#include "App/CustomTabbarController.h"
#include "App/SideMenuPresenter.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "Audio/RadioInfoView.h"
#include "Core/VideoItem.h"
#include "Radio/RadioModel.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerControlsView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/RunLoop.h"
#include "kit/host/PermissionAlert.h"
#include "kit/image/ImageIO.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Reachability.h"
#include "kit/playback/AudioCaptureSource.h"
#include "kit/playback/Player.h"
#include "kit/services/BannerView.h"
#include "kit/services/MobileAds.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/Label.h"
#include "kit/ui/MoreListController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/NavigationController.h"
#include "Video/VideoPlayer.h"

// The profile is kept as a function and called at launch, not when the list is built. The banner
// is left at the default the type gives it.
std::vector<AppScene> appScenes(PlayerOverlay player)
{
    return { AppScene { "phone", &kit::DeviceProfile::phone, player }, AppScene { "notch", &kit::DeviceProfile::notchPhone, player },
        AppScene { "pad", &kit::DeviceProfile::pad, player } };
}

// Three devices times two overlays gives six scenes; PlayerOverlay::None is not among them.
std::vector<AppScene> appScenes()
{
    auto scenes = appScenes(PlayerOverlay::MiniPlayer);
    auto corner = appScenes(PlayerOverlay::CornerPlayer);
    scenes.insert(scenes.end(), corner.begin(), corner.end());
    return scenes;
}

namespace {
const char* overlayName(PlayerOverlay player)
{
    switch (player) {
    case PlayerOverlay::None: return "NoPlayer";
    case PlayerOverlay::MiniPlayer: return "MiniPlayer";
    case PlayerOverlay::CornerPlayer: return "CornerPlayer";
    }
    return "";
}
}

// Google Test accepts letters, digits and underscores in these names and needs them to be unique.
// A pad with the corner player and no banner becomes "pad_CornerPlayer_NoBanner".
std::string appSceneName(const ::testing::TestParamInfo<AppScene>& info)
{
    return std::string(info.param.device) + "_" + overlayName(info.param.player) + (info.param.banner ? "" : "_NoBanner");
}

// Google Test finds this by argument type and uses it to print the parameter, such as "phone with
// MiniPlayer and the banner".
void PrintTo(const AppScene& scene, std::ostream* out)
{
    *out << scene.device << " with " << overlayName(scene.player) << (scene.banner ? " and the banner" : "");
}

// The desktop's file dialog, answered as the test set it, on a later turn.
class AppWorldTest::Chooser : public kit::FileChooser {
public:
    void choose(const kit::FileChooserRequest&, kit::ViewController&, kit::FileChooserAnswer answer) override
    {
        ++opened;
        // The answer comes after choose() has returned, as from a real dialog, so the task must
        // own both the callback and a copy of the files.
        kit::mainQueue().async([answer = std::move(answer), files = reply]() mutable { answer(files); });
    }
    std::optional<std::vector<std::string>> reply;
    int opened = 0;
};

void AppWorldTest::SetUp()
{
    SampleFixture::SetUp();
    // Every player the app makes from now on plays into the card.
    m_sound = kit::testing::SoundCard::install();
    // Nothing is picked until the test says what.
    m_chooser = std::make_shared<Chooser>();
    // The installation is held in a member until TearDown, which releases it before the chooser it
    // refers to.
    m_chooserInstallation = kit::FileChooser::install(m_chooser);
}

// The application and its delegate go first, so that the app is taken down before the shared
// players, services and sound card it works with.
void AppWorldTest::TearDown()
{
    kit::Application::reset();
    AppDelegate::resetShared();
    SideMenuPresenter::reset();
    DPArrowMenu::resetShared();
    AudioPlayer::resetShared();
    AudioPlayerUtils::resetShared();
    kit::Reachability::setOverride(std::nullopt);
    kit::PhotoLibrary::reset();
    kit::AudioCaptureSource::setDefaultFactory(nullptr);
    kit::PermissionAlert::uninstall();
    kit::ImageLoader::setDecoder(nullptr);
    kit::MobileAds::reset();
    // These references would otherwise keep the window and the tab bar, with its screens, alive
    // after the application has been reset.
    window.reset();
    tabs.reset();
    m_sound.reset();
    m_chooserInstallation.reset();
    m_chooser.reset();
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    SampleFixture::TearDown();
}

// For parameterised tests. GetParam() is valid just in those, so a plain test has to pass its
// scene to the other overload.
void AppWorldTest::launch() { launch(GetParam()); }

// The services, the decoder and the screens are in place before the application launches, because
// start-up may already use them. A fatal failure returns from this function alone, so the calling
// test goes on, perhaps with a null window or tab bar.
void AppWorldTest::launch(const AppScene& scene)
{
    m_scene = scene;
    kit::Screen::setProfile(scene.profile());
    useRunBundle();
    kit::Reachability::setOverride(true);
    kit::PhotoLibrary::shared().setFolder(mediaFolder() / "Photos");
    kit::PhotoLibrary::shared().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    // The microphone hears a tone, so a take holds sound; its prompt is the
    // desktop's alert in the window.
    kit::AudioCaptureSource::setDefaultFactory([] { return kit::AudioCaptureSource::makeTone(); });
    kit::PermissionAlert::install();
    // As the program's main() does.
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    registerAppScreens();
    // The ad network fills banners, so the strip stands where the running
    // app draws it. Interstitials stay empty unless a test turns them on:
    // one comes at times of its own (counted calls, minutes since the last,
    // the first run's early ad) and would cover whatever step of a flow is
    // on screen then; the gate and the ad screens have tests of their own.
    auto& ads = kit::MobileAds::shared();
    ads.setFillPolicy(kit::MobileAds::Format::Banner, scene.banner ? kit::MobileAds::Fill::Always : kit::MobileAds::Fill::Never);
    ads.setFillPolicy(kit::MobileAds::Format::Interstitial, kit::MobileAds::Fill::Never);

    auto& application = kit::Application::shared();
    application.setDelegate(AppDelegate::shared());
    ASSERT_TRUE(application.launch());
    settle(1);
    window = application.keyWindow();
    tabs = appDelegate().tabbarVC();
    ASSERT_TRUE(window && tabs) << "the app shows its tab bar";
    if (scene.banner) {
        // Asks for the strip only if it has been made, so that the check does not create what it
        // is waiting for. A strip without an ad, or with a hidden ancestor, does not count.
        ASSERT_TRUE(settleUntil([] {
            auto strip = appDelegate().overlays().bannerAdViewIfMade();
            return strip && strip->bannerView() && strip->bannerView()->hasAd() && isShown(*strip);
        })) << "the banner is filled and shown";
    }
    switch (scene.player) {
    case PlayerOverlay::None: break;
    case PlayerOverlay::MiniPlayer: ASSERT_TRUE(showMiniPlayer()); break;
    case PlayerOverlay::CornerPlayer: ASSERT_TRUE(showCornerPlayer()); break;
    }
    // Bringing up an overlay plays a station or a clip into the card. Clearing comes after that,
    // so the test starts listening from nothing.
    forgetSound();
}

::testing::AssertionResult AppWorldTest::showMiniPlayer()
{
    // Reaches the mini player the way a user does: play a station in the full player, close that
    // player, then pause from the bar. The result is a bar that is shown with its station paused.
    auto stations = RadioModel::getUKChannels(false, false, false, "");
    if (!stations || stations->empty())
        return ::testing::AssertionFailure() << "the sample world has no radio station";
    // What a tap on a station in a radio list does.
    AudioShell::shared().presentRadio(stations->front(), *stations, 0);
    auto screen = appDelegate().audioHandOver().audioPlayerVC();
    if (!settleUntil([&] { return visibleScreen() == screen && AudioPlayer::shared().isPlaying(); }))
        return ::testing::AssertionFailure() << "the full player does not play " << stations->front().channelName;
    // isPlaying() is just the app's own view of things; frames on the card show that sound really
    // came out.
    if (!settleUntil([&] { return m_sound->heard().frames > 0; }))
        return ::testing::AssertionFailure() << "no sound of " << stations->front().channelName << " reached the device";
    auto dismiss = screen->chanelInfoView() ? kit::testing::findFirst<kit::Button>(*screen->chanelInfoView()) : nullptr;
    if (!dismiss)
        return ::testing::AssertionFailure() << "the full player has no ˅";
    if (auto tapped = kit::testing::tap(*dismiss); !tapped)
        return tapped << " (the full player's ˅)";
    // Fetched once, after the full player was told to close. If there is no bar by now, the wait
    // below cannot succeed and the failure is reported there.
    auto bar = appDelegate().audioHandOver().miniPlayerViewIfMade();
    if (!settleUntil([&] { return bar && isShown(*bar) && visibleScreen() != screen; }))
        return ::testing::AssertionFailure() << "the mini player does not show after the full player closed";
    if (auto tapped = kit::testing::tap(*bar->btnPlay()); !tapped)
        return tapped << " (the mini player's pause)";
    // The tap alone is not proof, so the helper waits for the player to stop. A station left
    // running would go on adding sound during the test.
    if (!settleUntil([] { return !AudioPlayer::shared().isPlaying(); }))
        return ::testing::AssertionFailure() << "the mini player's pause does not stop the station";
    settle(0.5);
    return ::testing::AssertionSuccess();
}

// The container, the view and its player may each be missing while the screen loads; that answers
// false, so the function can be polled. A rate above zero means the clip is moving.
bool AppWorldTest::videoPlaysFullScreen()
{
    auto player = VideoPlayer::shared()->screen();
    auto container = player->playerContainerView();
    auto view = container ? container->playerView() : nullptr;
    auto avPlayer = view ? view->player() : nullptr;
    return avPlayer && avPlayer->rate() > 0 && player->state() == stateOfVC::fullScreen;
}

::testing::AssertionResult AppWorldTest::playCatalogueClip()
{
    VideoItem clip;
    clip.videoId = "kmSample001";
    clip.videoTitle = "Rovers 2-1 Athletic: all the goals";
    clip.channelID = "UCkickmoraSampleTV00001";
    // What a tap on a video row does.
    VideoPlayer::shared()->play(clip);
    if (!settleUntil(videoPlaysFullScreen))
        return ::testing::AssertionFailure() << "the video player does not play the clip";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AppWorldTest::pauseTheVideo()
{
    auto player = VideoPlayer::shared()->screen();
    auto controls = kit::testing::findFirst<PlayerControlsView>(*player->view());
    if (!controls)
        return ::testing::AssertionFailure() << "the video player has no controls";
    // A tap on the picture flips the controls between all shown and all
    // hidden; a video that has just started shows its bars without the
    // centre controls, so the pause button may take a second tap.
    for (int tap = 0; tap < 2 && !isShown(*controls->btnPlayVideo()); ++tap) {
        if (auto tapped = kit::testing::tap(*player->playerContainerView()); !tapped)
            return tapped << " (the picture, for its controls)";
        settle(0.5);
    }
    if (auto tapped = kit::testing::tap(*controls->btnPlayVideo()); !tapped)
        return tapped << " (the video's pause)";
    if (!settleUntil([] { return !videoPlaysFullScreen(); }))
        return ::testing::AssertionFailure() << "the video's pause does not stop it";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AppWorldTest::showCornerPlayer()
{
    // Builds on the two steps before it: the clip must play in full screen and be paused before it
    // is minimised. A failure in either is returned as it is, with its own message.
    if (auto played = playCatalogueClip(); !played)
        return played;
    if (auto paused = pauseTheVideo(); !paused)
        return paused;
    auto player = VideoPlayer::shared()->screen();
    // No null check is needed, since pauseTheVideo() has just found these controls. It also
    // brought them on screen, which the tap on the close button relies on.
    auto controls = kit::testing::findFirst<PlayerControlsView>(*player->view());
    if (auto tapped = kit::testing::tap(*controls->btnCloseVideo()); !tapped)
        return tapped << " (the video's minimise)";
    if (!settleUntil([&] { return player->state() == stateOfVC::minimized; }))
        return ::testing::AssertionFailure() << "the video does not go to the corner";
    settle(1);
    return ::testing::AssertionSuccess();
}

// Work already queued is run first; then the loop goes on for the given time.
void AppWorldTest::settle(double seconds)
{
    kit::mainRunLoop().drain();
    kit::mainRunLoop().runFor(seconds);
}

bool AppWorldTest::settleUntil(const std::function<bool()>& done) { return kit::testing::runUntilDoneMovingClock(done, 0.1); }

std::shared_ptr<kit::ViewController> AppWorldTest::visibleScreen() { return kit::testing::visibleController(); }

// Opens a tab by its section type through real taps and returns the first screen of its stack, or
// null when no section has that type. Sections and controllers are matched by index, so the
// manifest in use must build a tab for each section before the one wanted.
std::shared_ptr<kit::ViewController> AppWorldTest::openTab(const std::string& type)
{
    if (!tabs)
        return nullptr;
    const auto sections = appDelegate().startup().tabbarControllerSections();
    const auto controllers = tabs->viewControllers();
    for (size_t index = 0; index < sections.size() && index < controllers.size(); ++index) {
        if (sections[index].type != type)
            continue;
        window->layoutIfNeeded();
        // A copy: the bar may make its buttons again while the app runs.
        const auto buttons = tabs->tabBar()->itemButtons();
        const int barTabs = tabs->barTabCount();
        // Tabs that do not fit the bar are rows of the More list, counted from zero after the
        // bar's own tabs. With four tabs in the bar, index 5 is row 5 - 4 = 1.
        if (static_cast<int>(index) < barTabs) {
            EXPECT_TRUE(kit::testing::tap(*buttons.at(index))) << "the bar button of " << type;
        } else {
            // The More list: its bar button (twice when a tab of it is shown), then its row.
            auto more = tabs->moreNavigationController();
            auto list = std::dynamic_pointer_cast<kit::MoreListController>(more->viewControllers().front());
            for (int tap = 0; tap < 2 && !(tabs->isMoreSelected() && more->topViewController() == list); ++tap) {
                window->layoutIfNeeded(); // the bar as drawn: a selection made anew
                auto moreButton = tabs->tabBar()->itemButtons().back();
                EXPECT_TRUE(kit::testing::tap(*moreButton)) << "the bar's More";
                settle(1);
            }
            // If two taps have not led to the list itself, picking a row would act on another
            // screen, so the helper gives up with null.
            if (!list || more->topViewController() != list)
                return nullptr;
            EXPECT_TRUE(kit::testing::pickRow(*list->tableView(), { 0, static_cast<int>(index) - barTabs })) << "the More row of " << type;
        }
        settle(1);
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(controllers[index]);
        // A tab that is not a navigation controller, or has an empty stack, is returned itself.
        if (!navigation || navigation->viewControllers().empty())
            return controllers[index];
        return navigation->viewControllers().front();
    }
    return nullptr;
}

bool AppWorldTest::isShown(const kit::View& view)
{
    if (!view.window())
        return false;
    // Hiding or fading a view also hides what is inside it, so the whole chain of superviews is
    // checked: a label with alpha 1 in a container with alpha 0 is not shown. Being covered or
    // outside the window is not considered.
    for (const kit::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    return true;
}

::testing::AssertionResult AppWorldTest::tapItemShowing(const std::string& text)
{
    std::shared_ptr<kit::View> item;
    const bool shown = settleUntil([&] {
        // Cleared at each attempt, so a view found in an earlier pass and gone since is not
        // tapped.
        item = nullptr;
        auto key = kit::Application::shared().keyWindow();
        if (!key)
            return false;
        // Cells may not exist or have their frames before layout, so it is forced before the
        // search.
        key->layoutIfNeeded();
        for (auto& label : kit::testing::findAll<kit::View>(*key)) {
            auto* asLabel = dynamic_cast<kit::Label*>(label.get());
            auto* asButton = dynamic_cast<kit::Button*>(label.get());
            const bool showsText = (asLabel && asLabel->text() == text) || (asButton && asButton->currentTitle() == text);
            if (!showsText || !isShown(*label))
                continue;
            // The text itself may not take taps, so the search climbs to the nearest cell or
            // control, starting with the view itself; a titled button is therefore its own target.
            // Text with no such ancestor does not count and the wait goes on. The break leaves
            // this climb alone, so a later match still replaces the item.
            for (auto view = label; view; view = view->superview())
                if (dynamic_cast<kit::CollectionViewCell*>(view.get()) || dynamic_cast<kit::TableViewCell*>(view.get())
                    || dynamic_cast<kit::Control*>(view.get())) {
                    item = view; // the last found is drawn in front
                    break;
                }
        }
        return item != nullptr;
    });
    if (!shown)
        return ::testing::AssertionFailure() << "nothing shows \"" << text << "\"";
    return kit::testing::tap(*item);
}

::testing::AssertionResult AppWorldTest::answerAlertWhenShown(const std::string& action)
{
    if (!settleUntil([] { return kit::testing::presentedAlert() != nullptr; }))
        return ::testing::AssertionFailure() << "no alert shows to answer \"" << action << "\"";
    return kit::testing::answerAlert(action);
}

// Applies to dialogs opened from now on; one already open has copied the earlier reply.
void AppWorldTest::chooseFiles(std::optional<std::vector<std::string>> paths) { m_chooser->reply = std::move(paths); }

// Counts from zero in each test, because SetUp makes a new chooser.
int AppWorldTest::fileDialogsOpened() const { return m_chooser->opened; }

// The name is given without its extension: "tone" becomes /media/sounds/tone.mp3 on the sample
// service, which must already exist.
std::string AppWorldTest::sampleSoundURL(const std::string& name) const { return service->url("/media/sounds/" + name + ".mp3"); }
