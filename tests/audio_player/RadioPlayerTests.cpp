// The radio player: its panel, the screen's channel, history, favourites,
// sleep timer, dismissal and remote controls, the radio mini bar and the
// favourites screen.
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/StoreContainer.h"
#include "Radio/AudioPlayerView.h"
#include "Radio/MiniPlayerView.h"
#include "Radio/RadioFavouriteViewController.h"
#include "Radio/RadioModel.h"
#include "Radio/RadioPlayerViewController.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/services/StoreReview.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include "IcyStreamServer.h"

#include <gtest/gtest.h>

namespace {

using State = kit::GestureRecognizer::State;

// Builds a station whose name and frequency follow from its id: channel("a", url) is "Radio a" on
// "FM a". The tests tell stations apart by channelID, so ids within one list must differ. A text
// such as "not a url" serves the tests that need a channel but no sound.
RadioItem channel(const std::string& id, const std::string& url)
{
    RadioItem item;
    item.channelID = id;
    item.channelName = "Radio " + id;
    item.channelUrl = url;
    item.frequency = "FM " + id;
    return item;
}

// Notes each delegate call as a word in the order it came, so a test can compare a whole sequence
// and catch a call that is missing, doubled or out of turn.
class PanelRecorder : public audioPlayerViewDelegate {
public:
    void didSelectedOnNext() override { calls.push_back("next"); }
    void didSelectedOnPrevious() override { calls.push_back("previous"); }
    void didSelected_Like() override { calls.push_back("like"); }
    void didSelected_Unlike() override { calls.push_back("unlike"); }
    void didSelectedOnPlay() override { calls.push_back("play"); }
    void didSelectedOnPause() override { calls.push_back("pause"); }
    void didSelectedOnTimerShow() override { calls.push_back("timer show"); }
    void didSelectedOnTimerHide() override { calls.push_back("timer hide"); }
    void didSelectedToShowNotices() override { calls.push_back("notices"); }
    std::vector<std::string> calls;
};

// Turns what the screens do into values a test can compare: handoffs to the shell become lines in
// calls, the two notifications become counters, and analytics events stay in the sink. Everything
// is hooked up before a screen exists, so what a screen does while appearing is caught too.
class RadioPlayerTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::Analytics::addSink(sink);
        auto& shell = FakeAudioShell::installed();
        shell.dismissAudioPlayer = [this](const RadioItem& item) { calls.push_back("dismiss audio " + item.channelID); };
        // The line holds the channel, the length of the list and the index, so "present f 1 0"
        // means channel f, out of a list of one, at position 0.
        shell.presentRadioPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
            calls.push_back("present " + item.channelID + " " + std::to_string(list.size()) + " " + std::to_string(index));
        };
        auto& center = kit::NotificationCenter::defaultCenter();
        // The token is kept in a field so that the observation lasts for the whole test and not
        // just for SetUp.
        historyToken = center.addObserver(RadioPlayerViewController::updateHisNoti, [this](const kit::Notification&) { ++histories; });
        readyToken = center.addObserver(AudioPlayerUtils::changeStatusNotification, [this](const kit::Notification&) { ++readies; });
        root = std::make_shared<kit::ViewController>();
        show(root);
    }
    void TearDown() override
    {
        screen.reset();
        root.reset();
        // MiniBarFrameTable ends on its pad row and leaves that profile set, so the phone is put
        // back here for whichever test runs next.
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        UITest::TearDown();
    }

    // Index must lie within the list, as it is used unchecked. The channel, list and index are set
    // before the screen is presented because appearing already plays the channel and records it in
    // the history. The short run lets that work happen before the caller looks.
    void present(const std::vector<RadioItem>& list, int index)
    {
        screen = std::make_shared<RadioPlayerViewController>();
        screen->channelItem = list[static_cast<size_t>(index)];
        screen->radioItems = list;
        screen->currentIndex = index;
        root->present(screen, false);
        runFor(0.1);
    }
    // Gives one entry per logged event, in order. An event without a content type yields an empty
    // string rather than being skipped, so positions still match the sink's events.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<RadioPlayerViewController> screen;
    // The item now playing, as the players left it.
    static const std::optional<RadioItem>& current() { return AudioPlaybackModel::shared().nowPlaying(); }
    std::vector<std::string> calls;
    int histories = 0;
    // Counts ready notices since SetUp and is not reset, so a test that plays two streams waits
    // for 1 and then for 2.
    int readies = 0;
    kit::ObserverToken historyToken;
    kit::ObserverToken readyToken;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

TEST_F(RadioPlayerTest, PanelTagsAndTheReviewCounter)
{
    auto panel = std::make_shared<AudioPlayerView>();
    auto recorder = std::make_shared<PanelRecorder>();
    panel->delegate = recorder;
    EXPECT_EQ(panel->btnTimer->tag(), 1);

    // One case of the counter: the value stored before (nullopt for no key), the value expected
    // after one like and one unlike, and whether a review is asked for. 3 becomes 4 and asks, 4
    // becomes 5 and does not, and an absent key stays absent yet asks.
    struct Row {
        std::optional<long long> stored;
        std::optional<long long> after;
        bool requests;
    };
    const Row rows[] = {{std::nullopt, std::nullopt, true}, {3, 4, true}, {-3, -2, true}, {4, 5, false}};
    auto& defaults = kit::UserDefaults::standard();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored ? std::to_string(*row.stored) : "absent");
        if (row.stored)
            defaults.setInteger(panel->storeKitKey, *row.stored);
        else
            defaults.removeObject(panel->storeKitKey);
        // Forgets the requests of the row before, so the size checked below is this row's alone.
        kit::StoreReview::reset();
        // The first click likes and the second unlikes, so every row starts and ends with tag 1.
        // Were both clicks counted, a stored 3 would end as 5 instead of 4.
        panel->btnLike_Clicked();
        EXPECT_EQ(panel->btnLike->tag(), 2);
        panel->btnLike_Clicked();
        EXPECT_EQ(panel->btnLike->tag(), 1);
        // The clock is run on before the results are read, so a request made with a delay is still
        // counted for its own row.
        runFor(1.1);
        auto stored = defaults.object(panel->storeKitKey);
        if (row.after) {
            // Must stop the test when the value is missing, since the next line dereferences it.
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->get<long long>(), *row.after) << "only the like counts";
        } else {
            EXPECT_FALSE(stored);
        }
        EXPECT_EQ(kit::StoreReview::requests().size(), row.requests ? 1u : 0u);
    }
    EXPECT_EQ(actions().back(), "request-review-favorite");
    EXPECT_EQ(recorder->calls.front(), "like");
    EXPECT_EQ(recorder->calls[1], "unlike");

    // The timer button alternates; next and previous are passed on.
    recorder->calls.clear();
    panel->btnTimer_Clicked();
    EXPECT_EQ(panel->btnTimer->tag(), 2);
    panel->btnTimer_Clicked();
    EXPECT_EQ(panel->btnTimer->tag(), 1);
    panel->btnNext_Clicked();
    panel->btnPrevious_Clicked();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> {"timer show", "timer hide", "next", "previous"}));

    // Two starts within five seconds: stopped at the first five-second mark.
    panel->startAnimating();
    runFor(3);
    panel->startAnimating();
    // The clock now stands 5.1 s after the first start but just 2.1 s after the second. The
    // indicator has stopped, so the second start did not push the first one's mark back.
    runFor(2.1);
    EXPECT_FALSE(panel->actInd->isAnimating());
}

TEST_F(RadioPlayerTest, PlayChannelWithNoTheSameAndAnotherChannel)
{
    audio_testing::IcyStreamServer first;
    // Each station has its own server so that their connections are counted apart; a count that
    // stays at 1 shows that a stream was resumed and not opened again.
    audio_testing::IcyStreamServer second;
    std::vector<RadioItem> list {channel("a", first.url()), channel("b", second.url())};

    // None current: the channel becomes current and its stream starts.
    present(list, 0);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->channelID, "a");
    auto& stream = AudioPlayerUtils::shared();
    ASSERT_TRUE(stream.player());
    EXPECT_TRUE(screen->audioPlayerView->actInd->isAnimating());
    ASSERT_TRUE(runUntilDone([&] { return readies == 1; }));
    runFor(0.1);
    EXPECT_FALSE(screen->audioPlayerView->actInd->isAnimating()) << "ready stops the indicator";
    // Kept for comparison: the same player later means a resume, a different one means a new
    // stream.
    auto playing = stream.player();

    // The same channel again: resumed, no new stream.
    stream.player()->pause();
    screen->dismiss(false);
    runFor(0.1);
    root->present(screen, false);
    runFor(0.1);
    EXPECT_EQ(stream.player(), playing);
    EXPECT_TRUE(stream.isPlaying());
    EXPECT_TRUE(screen->audioPlayerView->showsPlaying());
    EXPECT_EQ(first.connections(), 1);

    // Another channel: it becomes current and plays in a new stream.
    screen->dismiss(false);
    runFor(0.1);
    // Only the channel is replaced; currentIndex stays 0. That is why the first "next" below lands
    // on index 1 and channel b, although b is already playing.
    screen->channelItem = list[1];
    root->present(screen, false);
    runFor(0.1);
    EXPECT_EQ(current()->channelID, "b");
    EXPECT_NE(stream.player(), playing);
    ASSERT_TRUE(runUntilDone([&] { return readies == 2; }));
    EXPECT_EQ(second.connections(), 1);

    // Next and previous wrap around the list.
    screen->didSelectedOnNext();
    EXPECT_EQ(screen->currentIndex, 1);
    EXPECT_EQ(screen->channelItem->channelID, "b");
    screen->didSelectedOnPrevious();
    EXPECT_EQ(screen->currentIndex, 0);
    EXPECT_EQ(current()->channelID, "a");
    // From index 0 of a list of two, one more step back wraps to 1.
    screen->didSelectedOnPrevious();
    EXPECT_EQ(screen->currentIndex, 1);
    // The shared player outlives this test while the two servers do not, so it is reset while they
    // still stand.
    AudioPlayerUtils::resetShared();
}

TEST_F(RadioPlayerTest, HistoryOnAppearingAndThreeSecondsAfterAReload)
{
    // Neither address can be played, which shows that the history does not wait for a stream to
    // become ready.
    present({channel("h", "not a url"), channel("i", "not a url either")}, 0);
    EXPECT_EQ(histories, 1);
    auto history = RadioModel::getHistoryChannel();
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ((*history)[0].channelID, "h");

    screen->didReloadPlayer();
    // Stops a little short of the three seconds; the 0.2 s further on brings the clock to 3.1 s.
    // The channel is swapped between the two runs, so the entry i proves that the delayed step
    // reads channelItem when it fires, not when it was scheduled.
    runFor(2.9);
    EXPECT_EQ(histories, 1);
    // The channel shown by then is the one recorded.
    screen->channelItem = channel("i", "not a url either");
    runFor(0.2);
    EXPECT_EQ(histories, 2);
    // Looking at the front also checks the order: h was recorded first, yet i now stands before
    // it.
    EXPECT_EQ(RadioModel::getHistoryChannel()->front().channelID, "i");
}

TEST_F(RadioPlayerTest, FavouritesRefreshOnUpdateNotiKey)
{
    kit::Storyboard::registerClass<RadioFavouriteViewController>("Main", RadioFavouriteViewController::identifier);
    auto favourites = std::make_shared<RadioFavouriteViewController>();
    PlaylistItem menu;
    menu.title = "My Stations";
    // Handed over before the view is shown, since the header takes its title and back button from
    // it. The screen further down that gets no menu item falls back to the default title.
    favourites->receiveMenuItem(menu, true);
    show(favourites);
    EXPECT_EQ(favourites->headerView->lblHeaderTitle()->text(), "My Stations");
    EXPECT_FALSE(favourites->headerView->btnBack()->isHidden());
    // The list and the empty message are never meant to show together: one is hidden exactly when
    // the other is visible, so both are checked after each change.
    EXPECT_TRUE(favourites->collectionDataView->isHidden());
    EXPECT_FALSE(favourites->hideView->isHidden());
    EXPECT_EQ(favourites->hideView->layer().cornerRadius, 5);

    // A like on the player screen shows at once.
    auto player = std::make_shared<RadioPlayerViewController>();
    player->channelItem = channel("f", "not a url");
    // Builds the panel without presenting the screen, so the like button can be used while nothing
    // appears or plays.
    player->loadViewIfNeeded();
    player->audioPlayerView->btnLike_Clicked();
    // No time is run between the click and this check, so the favourites must refresh within the
    // click itself.
    EXPECT_EQ(favourites->radioItems.size(), 1u);
    EXPECT_FALSE(favourites->collectionDataView->isHidden());
    EXPECT_TRUE(favourites->hideView->isHidden());
    EXPECT_EQ(favourites->collectionDataView->numberOfItems(0), 1);

    // A tap hands the favourites to the full player (no mini bar yet).
    favourites->didSelectItem(*favourites->collectionDataView, {0, 0});
    EXPECT_EQ(calls, std::vector<std::string> {"present f 1 0"});

    // The same button is at tag 2 by now, so this click unlikes, and the list goes from one entry
    // back to the empty state.
    player->audioPlayerView->btnLike_Clicked();
    EXPECT_TRUE(favourites->radioItems.empty());
    EXPECT_TRUE(favourites->collectionDataView->isHidden());

    // Opened on its own: the default title and no back button.
    auto plain = std::make_shared<RadioFavouriteViewController>();
    show(plain);
    EXPECT_EQ(plain->headerView->lblHeaderTitle()->text(), "Favorites Radio");
    EXPECT_TRUE(plain->headerView->btnBack()->isHidden());
    // The empty state's message lies whole inside the screen, centred.
    plain->view()->layoutIfNeeded();
    auto message = kit::testing::findByText(*plain->hideView, "No favourite channels yet");
    ASSERT_TRUE(message);
    // Converting to no view gives window coordinates, which can be compared with the window's
    // bounds below.
    const kit::Rect shown = message->convert(message->bounds(), nullptr);
    EXPECT_GE(shown.minX(), 0);
    EXPECT_LE(shown.maxX(), window->bounds().width());
    EXPECT_NEAR(shown.midX(), window->bounds().width() / 2, 1);

    // Pushed over the home feed (its heart): back shows and leads back there.
    auto home = std::make_shared<kit::ViewController>();
    auto stack = kit::NavigationController::withRoot(home);
    show(stack);
    // This screen gets no menu item either, yet must show its back button because it was pushed on
    // a stack with home beneath it.
    auto pushed = std::make_shared<RadioFavouriteViewController>();
    stack->push(pushed, false);
    runFor(0.5);
    ASSERT_FALSE(pushed->headerView->btnBack()->isHidden()) << "a way back from the home feed";
    ASSERT_TRUE(kit::testing::tap(*pushed->headerView->btnBack()));
    runFor(0.8);
    EXPECT_EQ(stack->topViewController(), home);
}

TEST_F(RadioPlayerTest, MiniBarFrameTable)
{
    // The expected y is the screen height less the bar and whatever lies below it. On the notch
    // phone that is 812 - 33 - 50 = 729 without a banner and 812 - 50 - 50 = 712 with one: the
    // banner takes the place of the 33 points and is not added to them. On the pad the bar is 95
    // high and the banner 90, so the banner row gives 839.
    struct Row {
        kit::DeviceProfile profile;
        bool banner;
        double y;
    };
    auto notch = kit::DeviceProfile::notchPhone();
    const Row rows[] = {
        {kit::DeviceProfile::phone(), true, 667 - 50 - 50},
        {kit::DeviceProfile::phone(), false, 667 - 50},
        {notch, false, 812 - 33 - 50},
        {notch, true, 812 - 50 - 50},
        {kit::DeviceProfile::pad(), true, 1024 - 95 - 90},
        {kit::DeviceProfile::pad(), false, 1024 - 95},
    };
    for (const auto& row : rows) {
        // The order matters: the profile first, then the constants that depend on it, then the
        // settings, and the bar last, because its frame is read straight after construction with
        // no layout in between.
        kit::Screen::setProfile(row.profile);
        resetScreenConstants();
        CMSConfig::settings().admob.isEnableBanner = row.banner;
        double banner = row.profile.idiom == kit::UserInterfaceIdiom::Pad ? 90 : 50;
        // Captured by value, since the closure stays installed in the shell after this pass of the
        // loop has ended.
        FakeShell::installed().bannerHeight = [banner] { return banner; };
        MiniPlayerView bar;
        SCOPED_TRACE(std::to_string(row.y));
        // The height is compared with itself here, so this line checks position and width; the
        // next one checks the height.
        EXPECT_EQ(bar.frame(), (kit::Rect {0, row.y, kit::Screen::main().bounds().width(), bar.frame().height()}));
        EXPECT_EQ(bar.frame().height(), row.profile.idiom == kit::UserInterfaceIdiom::Pad ? 95 : 50);
    }
}

TEST_F(RadioPlayerTest, SleepTimerOpensAndClosesThroughTheTimerPanel)
{
    present({channel("t", "not a url")}, 0);
    auto& panel = *screen->audioPlayerView;
    auto& timer = *screen->timerView;
    EXPECT_TRUE(timer.isHidden());
    panel.btnTimer_Clicked();
    EXPECT_EQ(panel.btnTimer->tag(), 2);
    EXPECT_FALSE(timer.isHidden());
    // Runs just past the slide, so the frame is read at rest. The tag and the visibility change at
    // once on opening, whereas closing is checked for hiding after the slide.
    runFor(TimerView::slideDuration + 0.1);
    EXPECT_EQ(timer.frame().y(), 0);

    panel.btnTimer_Clicked();
    EXPECT_EQ(panel.btnTimer->tag(), 1);
    runFor(TimerView::slideDuration + 0.1);
    EXPECT_TRUE(timer.isHidden());
    EXPECT_EQ(timer.frame().y(), -TimerView::panelHeight);

    // The panel's own OK button closes it and frees the timer button.
    panel.btnTimer_Clicked();
    runFor(TimerView::slideDuration + 0.1);
    // Closing from inside the panel skips the timer button, so its tag has to be set back to 1
    // separately; left at 2, the next click would count as a hide.
    timer.btnOK_Clicked();
    runFor(TimerView::slideDuration + 0.1);
    EXPECT_TRUE(timer.isHidden());
    EXPECT_EQ(panel.btnTimer->tag(), 1);
}

TEST_F(RadioPlayerTest, DismissClosesTheScreenAndRemotePauseStopsTheStream)
{
    audio_testing::IcyStreamServer station;
    // Set beforehand so that its absence at the end shows that the dismissal removed it.
    kit::UserDefaults::standard().setString(RadioPlayerViewController::hideRadioMiniPlayerKey, "1");
    present({channel("d", station.url())}, 0);
    ASSERT_TRUE(runUntilDone([&] { return readies == 1; }));
    auto& stream = AudioPlayerUtils::shared();
    // The pause below would prove nothing if the stream had never been playing.
    ASSERT_TRUE(stream.isPlaying());

    kit::RemoteControlEvent pause;
    pause.subtype = kit::RemoteControlEvent::Pause;
    screen->remoteControlReceived(pause);
    EXPECT_FALSE(stream.isPlaying());
    kit::RemoteControlEvent play;
    play.subtype = kit::RemoteControlEvent::Play;
    screen->remoteControlReceived(play);
    EXPECT_TRUE(stream.isPlaying());

    screen->chanelInfoView->btnDismissPlayer_Clicked();
    runFor(0.5);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(calls, std::vector<std::string> {"dismiss audio d"});
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey(RadioPlayerViewController::hideRadioMiniPlayerKey));
    EXPECT_TRUE(stream.isPlaying()) << "leaving keeps the radio on";
    // The radio is still on at this point, so it is reset before the local station goes away.
    AudioPlayerUtils::resetShared();
}

TEST_F(RadioPlayerTest, APanOfMoreThanAHundredPointsDismisses)
{
    present({channel("p", "not a url")}, 0);
    // The view follows the finger by the distance from where the pan began: 150 - 100 puts it at
    // 50. Ending at 200 is a move of exactly 100, which is not enough, so the view slides back to
    // 0 and the screen stays.
    screen->panGestureRecognizerHandler(State::Began, {0, 100});
    screen->panGestureRecognizerHandler(State::Changed, {0, 150});
    EXPECT_EQ(screen->view()->frame().y(), 50);
    screen->panGestureRecognizerHandler(State::Ended, {0, 200});
    runFor(0.4);
    EXPECT_EQ(screen->view()->frame().y(), 0);
    EXPECT_EQ(root->presentedViewController(), screen);
    screen->panGestureRecognizerHandler(State::Began, {0, 100});
    // 201 - 100 = 101 crosses the limit. No Changed comes in between, so the start and end points
    // alone decide.
    screen->panGestureRecognizerHandler(State::Ended, {0, 201});
    runFor(0.5);
    EXPECT_FALSE(root->presentedViewController());
}

} // namespace

// A banner over the window's bottom: the panel's sleep-timer and volume row
// is drawn above it, where the user sees and reaches it.
TEST_F(RadioPlayerTest, TheSleepTimerAndVolumeRowShowAboveTheBanner)
{
    kit::installDrawing();
    const double bannerHeight = 50;
    auto banner = std::make_shared<kit::View>();
    banner->setBackgroundColor(kit::Color::rgba(1, 0, 0));
    // Tells how many points of a view lie below the banner's top edge, and never less than zero.
    // With the banner's top at 617, a view ending at 667 is covered by 50 and one ending at 600 by
    // 0.
    FakeShell::installed().overlayCover = [&banner](const kit::View& view) {
        const kit::Rect area = view.convert(view.bounds(), nullptr);
        return std::max(0.0, area.maxY() - banner->frame().minY());
    };
    present({channel("t", "not a url")}, 0);
    const kit::Rect screenArea = window->bounds();
    banner->setFrame({0, screenArea.height() - bannerHeight, screenArea.width(), bannerHeight});
    window->addSubview(banner);
    // The banner got its frame after the screen was laid out, so the cover has changed and the
    // layout must be asked for again before anything is measured.
    screen->view()->setNeedsLayout();
    window->layoutIfNeeded();

    auto& panel = *screen->audioPlayerView;
    // At scale 1.0 one point is one pixel, so the window coordinates below index the picture
    // directly.
    auto picture = kit::Renderer::renderView(*window, 1.0);
    for (const std::shared_ptr<kit::View>& control : {std::static_pointer_cast<kit::View>(panel.btnTimer),
             std::static_pointer_cast<kit::View>(panel.sliderVolume), std::static_pointer_cast<kit::View>(panel.btnLike),
             std::static_pointer_cast<kit::View>(panel.playButton)}) {
        const kit::Rect frame = control->convert(control->bounds(), nullptr);
        EXPECT_LE(frame.maxY(), banner->frame().minY()) << "above the banner";
        const uint32_t pixel = picture->pixel(static_cast<int>(frame.midX()), static_cast<int>(frame.midY()));
        // Red sits in bits 16 to 23 and green in bits 8 to 15. The banner's colour gives 255 and 0
        // and fails, while white has green at 255 and passes.
        EXPECT_FALSE(((pixel >> 16) & 0xff) > 200 && ((pixel >> 8) & 0xff) < 50) << "not under the banner's red";
    }
    ASSERT_TRUE(kit::testing::tap(*panel.btnTimer));
    EXPECT_EQ(panel.btnTimer->tag(), 2) << "a tap on the timer reaches it";
}
