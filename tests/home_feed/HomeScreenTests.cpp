// The feed screen: the stale-feed rule around its bound, the reload button,
// the reload flag, the gate and tracking on appearing, and remote controls
// with their order of actions and analytics, and what they do to the video
// that plays.
#include "../kit_media/MediaFixtures.h"

#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/StoreContainer.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Audio/testing/AudioPlayerRecorder.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeViewController.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "kit/draw/Renderer.h"
#include "kit/playback/Player.h"
#include "kit/testing/playback/SoundCard.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Storyboard.h"
#include "Core/MenuItemReceiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Shows the real feed screen with its shell, audio and video calls replaced by entries in one log.
// Because they share that log, a test can check the order between them and not just that each took
// place. Analytics go to a separate sink, so the order between a call and its analytics event
// isn't recorded.
class HomeScreenTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::Analytics::removeAllSinks();
        kit::Analytics::addSink(sink);
        auto& shell = FakeShell::installed();
        shell.showInterstitialIfNeeded = [this] { log.push_back("gate"); };
        shell.trackScreenEvent = [this](const std::string& screen, const std::string& event) { log.push_back("track " + screen + " " + event); };
        shell.setTabbarVisible = [this](bool visible) { log.push_back(visible ? "tabbar on" : "tabbar off"); };
        shell.setBannerHidden = [this](bool hidden) { log.push_back(hidden ? "banner hidden" : "banner shown"); };
        // Counted instead of logged, because it happens while the screen is set up and the log is
        // cleared after that.
        shell.registerForPushNotifications = [this] { ++pushRegistrations; };
        shell.videoPlayerState = [] { return stateOfVC::hidden; };
        audioPlayer = std::make_unique<AudioPlayerRecorder>(log);
        auto& video = FakeVideoPlayer::installed();
        video.onResumeVideo = [this] { log.push_back("video play"); return true; };
        video.onPauseVideo = [this] { log.push_back("video pause"); };
        video.onTogglePlayPause = [this] { log.push_back("toggle"); };
        video.onPlayNextVideo = [this] { log.push_back("next"); };
        video.onPlayPreviousVideo = [this] { log.push_back("previous"); };
        // The scene has to be registered before the storyboard is asked for it.
        HomeViewController::registerScene();
        screen = kit::Storyboard("Main").instantiate<HomeViewController>(HomeViewController::storyboardIdentifier);
        // A fatal failure in set-up makes the test framework skip the test's body, so no test goes
        // on with a null screen. TearDown still runs.
        ASSERT_TRUE(screen);
        show(kit::NavigationController::withRoot(screen));
        // Lets the first load finish. These 2.5 seconds also count towards the feed's age, which
        // the stale-feed test takes into account.
        runFor(2.5);
        log.clear();
        sink->clear();
    }
    // The screen is released before the shell operations and the audio recorder that it calls.
    void TearDown() override
    {
        screen.reset();
        ShellOperations::reset();
        audioPlayer.reset();
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }
    // Gives the events' content types in the order they were logged, with an empty string for an
    // event that has none.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<HomeViewController> screen;
    std::vector<std::string> log;
    std::unique_ptr<AudioPlayerRecorder> audioPlayer;
    // The item now playing, as a player would have left it (none: nothing).
    static void setNowPlaying(const std::optional<RadioItem>& item)
    {
        // A channel is set as owned by the mini bar; an empty optional clears it, which is how
        // tests choose between the radio and the video side.
        if (item)
            AudioPlaybackModel::shared().setNowPlaying(*item, AudioPlaybackModel::Player::MiniBar);
        else
            AudioPlaybackModel::shared().clearNowPlaying();
    }
    int pushRegistrations = 0;
};

// Calls viewDidAppear directly, so the log holds exactly one appearance. Turning the tab bar off
// in the settings changes its entry but not the banner's, and the gate comes before both.
TEST_F(HomeScreenTest, AppearingRunsTheGateShowsBarsAndTracks)
{
    EXPECT_EQ(pushRegistrations, 1) << "asked at set-up by default";
    CMSConfig::settings().isEnableShowTabbar = false;
    screen->viewDidAppear(false);
    EXPECT_EQ(log, (std::vector<std::string> { "gate", "tabbar off", "banner shown", "track home open" }));
    log.clear();
    // Becoming active again runs the gate alone: no bars are set and no opening is tracked.
    kit::NotificationCenter::defaultCenter().post(kit::Application::didBecomeActiveNotification);
    EXPECT_EQ(log, std::vector<std::string> { "gate" });
}

// Checks both sides of the 300 second bound by letting the test's time run and then making the
// screen appear again.
TEST_F(HomeScreenTest, StaleFeedShowsTheMarkedButtonFromThreeHundredSeconds)
{
    // Set-up has already used 2.5 seconds, so 296.5 more bring the feed's age to 299; the extra
    // second below makes it 300.
    runFor(299 - 2.5);
    screen->viewDidAppear(false);
    EXPECT_TRUE(screen->reloadButton().button()->isHidden()) << "299 seconds";
    runFor(1);
    screen->viewDidAppear(false);
    // Time for the button to finish appearing, so that its alpha can be checked at exactly 1.
    runFor(0.4);
    EXPECT_FALSE(screen->reloadButton().button()->isHidden()) << "300 seconds";
    EXPECT_EQ(screen->reloadButton().button()->tag(), HomeViewController::staleTag);
    EXPECT_DOUBLE_EQ(screen->reloadButton().button()->alpha(), 1);

    // The time was reset: an appearance right after changes nothing.
    screen->reloadButton().show(false, false);
    runFor(0.4);
    screen->viewDidAppear(false);
    EXPECT_TRUE(screen->reloadButton().button()->isHidden());
    EXPECT_EQ(screen->reloadButton().button()->tag(), 0);
}

TEST_F(HomeScreenTest, StaleRuleNeedsPullToReloadAndAReloadFlagLoadsFirst)
{
    CMSConfig::settings().isEnablePulltoReload = false;
    // Far beyond 300 seconds, so the setting is all that keeps the button hidden.
    runFor(400);
    screen->viewDidAppear(false);
    EXPECT_TRUE(screen->reloadButton().button()->isHidden());

    CMSConfig::settings().isEnablePulltoReload = true;
    // The feed is still more than 400 seconds old here. The flag is dealt with before the age is
    // looked at, so the load renews the time and the stale rule finds a fresh feed; in the other
    // order the button would show.
    ReloadFlags::shared().isShouldReload = true;
    screen->viewDidAppear(false);
    EXPECT_FALSE(ReloadFlags::shared().isShouldReload);
    EXPECT_TRUE(screen->reloadButton().button()->isHidden()) << "the full load reset the time";
}

// The second argument of show decides what the tap does: false leaves the feed as it is, true
// makes the tap reload it. The feed's open time tells the two apart, as it moves when a reload
// happens.
TEST_F(HomeScreenTest, ReloadButtonTapReloadsOnlyWhenStaleAndAlwaysHides)
{
    const kit::Date before = screen->feed()->homeOpenTime();
    screen->reloadButton().show(true, false);
    // Lets time pass before the tap, so a reload would give a different open time and the equality
    // below means something.
    runFor(1);
    screen->reloadButton().tap();
    runFor(0.4);
    EXPECT_TRUE(screen->reloadButton().button()->isHidden());
    EXPECT_EQ(screen->feed()->homeOpenTime(), before) << "not stale: no reload";

    screen->reloadButton().show(true, true);
    runFor(1);
    screen->reloadButton().tap();
    runFor(0.4);
    EXPECT_TRUE(screen->reloadButton().button()->isHidden());
    // The mark goes away with the button, so the next time it shows it isn't taken as stale by
    // mistake.
    EXPECT_EQ(screen->reloadButton().button()->tag(), 0);
    // At the second tap 1 + 0.4 + 1 = 2.4 seconds have passed since the time was read, so a reload
    // moves it by more than 1.
    EXPECT_GT(screen->feed()->homeOpenTime().timeIntervalSince(before), 1);
    // Both taps are logged alike, whether or not they reloaded.
    EXPECT_EQ(actions(), (std::vector<std::string> { "home-reload-data-clicked", "home-reload-data-clicked" }));
}

// Play and pause go to the audio player when a channel is set and to the video player when none
// is. Toggle reaches the video player even with a channel set. Stop and seeking do nothing, yet
// the general event is still logged.
TEST_F(HomeScreenTest, RemoteControlsActThenLogTheirActionAndTheEvent)
{
    using Event = kit::RemoteControlEvent;
    // One key press: whether a channel is now playing, the calls expected in the log, and the
    // analytics expected in order, the key's own action before the general event.
    struct Case {
        const char* what;
        Event::Subtype subtype;
        bool radio;
        std::vector<std::string> done;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        { "play with a channel", Event::Play, true, { "audio play" }, { "home-event-play", "home-remoteevent" } },
        { "play without", Event::Play, false, { "video play" }, { "home-event-play", "home-remoteevent" } },
        { "pause with a channel", Event::Pause, true, { "audio pause" }, { "home-event-pause", "home-remoteevent" } },
        { "pause without", Event::Pause, false, { "video pause" }, { "home-event-pause", "home-remoteevent" } },
        { "toggle", Event::TogglePlayPause, true, { "toggle" }, { "home-event-toggle", "home-remoteevent" } },
        { "next", Event::NextTrack, false, { "next" }, { "home-event-play-next", "home-remoteevent" } },
        { "previous", Event::PreviousTrack, false, { "previous" }, { "home-event-play-pre", "home-remoteevent" } },
        { "stop", Event::Stop, true, {}, { "home-remoteevent" } },
        { "seek", Event::BeginSeekingForward, false, {}, { "home-remoteevent" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // The log, the recorder and the sink start afresh for each case, so one key's entries
        // can't satisfy the next case.
        audioPlayer->rearm();
        sink->clear();
        // A channel with no details is enough, since what counts is whether one is set and not
        // what it holds.
        setNowPlaying(c.radio ? std::optional(RadioItem {}) : std::nullopt);
        kit::Application::shared().sendRemoteControlEvent(Event { Event::RemoteControl, c.subtype });
        EXPECT_EQ(log, c.done);
        EXPECT_EQ(actions(), c.logged);
    }
    log.clear();
    sink->clear();
    // The subtype is Play but the type is Motion, so the type has to be checked first; not even
    // the general event is logged.
    kit::Application::shared().sendRemoteControlEvent(Event { Event::Motion, Event::Play });
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(actions().empty()) << "other event types are ignored";
}

// The home screen with the real video player: keys as the desktop sends
// them, and a red clip and a blue one to tell what plays.
class HomeMediaKeyTest : public HomeScreenTest {
protected:
    // The base set-up installs a fake video player, so the reset must come after it for these
    // tests to reach the real one.
    void SetUp() override
    {
        HomeScreenTest::SetUp();
        VideoPlayer::reset();
        soundCard = kit::testing::SoundCard::install();
    }
    // The player is dropped while the sound card it plays through is still installed, and the base
    // fixture goes last.
    void TearDown() override
    {
        VideoPlayer::reset();
        soundCard.reset();
        HomeScreenTest::TearDown();
    }
    // Makes a small clip of a single colour, so that one pixel is enough to tell which video is on
    // screen. The file is named after the id, so two clips in a test need different ids.
    static VideoItem clip(const std::string& id, uint32_t colour)
    {
        VideoItem item;
        item.videoId = id;
        item.videoTitle = id;
        item.videoURL = "file://" + kit::testing::makeColourVideo(id + ".mp4", 64, 36, { { 0, colour } }, 30, 30);
        return item;
    }
    // Null while the player's screen has no container. The helpers that use the result don't check
    // it, so a test asserts it once before calling them.
    std::shared_ptr<PlayerView> picture() const
    {
        auto container = VideoPlayer::shared()->screen()->playerContainerView();
        return container ? container->playerView() : nullptr;
    }
    double rate() const { return picture()->player()->rate(); }
    // Returns "nothing" when no video is current and an empty string when the current one has no
    // id.
    std::string playing() const
    {
        auto item = VideoPlayer::shared()->currentItem();
        return item ? item->videoId.value_or("") : "nothing";
    }
    // The picture's centre is near the colour (H.264 rounds).
    bool shows(uint32_t argb) const
    {
        auto view = picture();
        auto rendered = kit::Renderer::renderView(*view, 1.0);
        uint32_t pixel = rendered->pixel(int(view->bounds().midX()), int(view->bounds().midY()));
        // Compares blue, green and red in turn and leaves alpha out. Each may differ by up to 24,
        // so red passes with a red part from 231 to 255 and green and blue parts from 0 to 24.
        for (int shift : { 0, 8, 16 })
            if (std::abs(int((pixel >> shift) & 0xff) - int((argb >> shift) & 0xff)) > 24)
                return false;
        return true;
    }
    bool playsAndShows(uint32_t argb)
    {
        // Each try first runs one thirtieth of a second, which gives playback a chance to move on
        // before the picture is drawn and compared. Playing and showing the colour must hold in
        // the same try.
        return runUntilDone([&] {
            runFor(1.0 / 30);
            return picture()->isPlaying() && shows(argb);
        });
    }
    // Sends the key through the application, as in the test with the fakes, then gives the player
    // a moment to react before its state is read.
    void press(kit::RemoteControlEvent::Subtype key)
    {
        kit::Application::shared().sendRemoteControlEvent({ kit::RemoteControlEvent::RemoteControl, key });
        runFor(0.2);
    }

    std::shared_ptr<kit::testing::SoundCard> soundCard;
    static constexpr uint32_t red = 0xFFFF0000;
    static constexpr uint32_t blue = 0xFF0000FF;
};

// Checks the effect on the real player, its rate, its current item and its picture, where the
// table test above checks which call was made.
TEST_F(HomeMediaKeyTest, KeysPauseResumeAndStepThroughTheVideoThatPlays)
{
    const VideoItem a = clip("A", red), b = clip("B", blue);
    // The list holds both clips with A first, so there is a next video to step to and one to come
    // back to.
    VideoPlayer::shared()->play(a, std::vector<VideoItem> { a, b });
    ASSERT_TRUE(picture());
    ASSERT_TRUE(playsAndShows(red));
    EXPECT_TRUE(runUntilDone([&] {
        runFor(1.0 / 30);
        return soundCard->heard().loudest > 0.1;
    })) << "the video's sound reaches the device";
    // Starting the video may log events of its own; clearing here leaves those that follow the
    // first key.
    sink->clear();

    // Two rounds show that a video resumed by a key can be paused and resumed again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        press(kit::RemoteControlEvent::Pause);
        // A rate of 0 means paused. After play the test asks for anything but 0, so it doesn't
        // depend on the speed.
        EXPECT_EQ(rate(), 0);
        press(kit::RemoteControlEvent::Play);
        EXPECT_NE(rate(), 0);
    }
    press(kit::RemoteControlEvent::TogglePlayPause);
    EXPECT_EQ(rate(), 0);
    press(kit::RemoteControlEvent::TogglePlayPause);
    EXPECT_NE(rate(), 0);

    press(kit::RemoteControlEvent::NextTrack);
    EXPECT_EQ(playing(), "B");
    EXPECT_TRUE(playsAndShows(blue)) << "the next video plays";
    press(kit::RemoteControlEvent::PreviousTrack);
    EXPECT_EQ(playing(), "A");
    EXPECT_TRUE(playsAndShows(red)) << "the video before plays again";

    // The home screen took every key, not the player's own screen.
    const std::vector<std::string> expected { "home-event-pause", "home-remoteevent", "home-event-play", "home-remoteevent",
        "home-event-pause", "home-remoteevent", "home-event-play", "home-remoteevent", "home-event-toggle", "home-remoteevent",
        "home-event-toggle", "home-remoteevent", "home-event-play-next", "home-remoteevent", "home-event-play-pre",
        "home-remoteevent" };
    auto logged = actions();
    // Keeps the names that begin with "home": rfind with position 0 can match at the very start
    // and nowhere else. Eight presses then leave sixteen names, an action and the general event
    // for each.
    logged.erase(std::remove_if(logged.begin(), logged.end(), [](const std::string& name) { return name.rfind("home", 0) != 0; }),
        logged.end());
    EXPECT_EQ(logged, expected);
}

// The channel has a name and a frequency but no picture address, so artwork that is present must
// come from the fallback.
TEST_F(HomeScreenTest, NowPlayingTakesTheLaunchIconForAChannelWithoutPicture)
{
    // Clears what an earlier test may have left, so the empty result below comes from this call.
    kit::NowPlayingInfoCenter::reset();
    screen->router().updateNowPlayingInfo();
    EXPECT_FALSE(kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()) << "no channel: nothing";

    RadioItem current;
    current.channelName = "Match Radio";
    current.frequency = "FM 98.1";
    setNowPlaying(current);
    screen->router().updateNowPlayingInfo();
    const auto& info = kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "Match Radio");
    EXPECT_EQ(info->artist, "FM 98.1");
    // A channel is given no length, and the duration stays at 0.
    EXPECT_EQ(info->duration, 0);
    EXPECT_TRUE(info->artwork);
}

// Takes the place of the match list and keeps what it was handed: the section and whether a back
// button was asked for.
struct MatchListStandIn : kit::ViewController, MenuItemReceiver {
    std::optional<PlaylistItem> section;
    bool back = false;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        section = item;
        back = showBack;
    }
};

TEST_F(HomeScreenTest, ScheduleListIsPushedWithTheSectionAndABackButton)
{
    kit::Storyboard::registerClass<MatchListStandIn>("Sports", "MatchesViewController");
    PlaylistItem section;
    section.title = "Up next";
    section.type = "upnextmatches";
    screen->router().openScheduleList(section);
    // Lets the push finish before the top of the navigation is read.
    runFor(1);
    auto pushed = std::dynamic_pointer_cast<MatchListStandIn>(screen->navigationController()->topViewController());
    ASSERT_TRUE(pushed);
    // Compares the whole item, so a section that lost its title or type on the way would fail.
    EXPECT_EQ(pushed->section, section);
    EXPECT_TRUE(pushed->back);
    EXPECT_EQ(actions(), std::vector<std::string> { "home-schedule-open" });
}

} // namespace
