// The app delegate's hand-overs: video plays, the platform player, the
// chooser, the audio player and its mini player, and the window's overlay
// order after each.
#include "Audio/AudioPlaybackModel.h"
#include "NavigationTestSupport.h"
#include "App/InterstitialController.h"

#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "Sounds/SoundPlayback.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/PlayerViewController.h"
#include "Video/SystemPlayerViewController.h"
#include "Video/VideoShell.h"
#include "Video/PlayerContainerView.h"
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "VideoEditor/VideoEditorHomeVC.h"
#include "Core/Utils.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/AdScreenViewController.h"
#include "kit/services/InterstitialAd.h"
#include "kit/services/MobileAds.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/NavigationController.h"
#include "kit/playback/AudioOutput.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/Window.h"

#include "../kit_media/MediaFixtures.h"
#include "Video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

class ListScreen : public kit::ViewController, public VideoAddedReloading {
public:
    void reloadAfterVideoAdded() override { ++reloads; }
    int reloads = 0;
};

VideoItem video(const std::string& id)
{
    VideoItem item;
    item.videoId = id;
    return item;
}

RadioItem channel()
{
    RadioItem item;
    item.channelName = "Radio One";
    return item;
}

class HandOverTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        server.reply("/track", kit::testing::ScriptedReply::text("ok"));
        CMSConfig::settings().realtimeTrackingURL = server.url("/track?x=1");
        ChoosePlaylistVC::registerScene();
        root = std::make_shared<ListScreen>();
        window->setRootViewController(root);
        runFor(0.5);
        auto& delegate = appDelegate();
        window->addSubview(delegate.overlays().bannerAdView());
        delegate.navigationVC()->setupPlayerView();
        // Screens reach the tracker as in the launched app (its window hooks
        // are not installed here).
        FakeShell::installed().trackScreenEvent = [](const std::string& screen, const std::string& event) {
            appDelegate().navigationVC()->trackScreenEvent(screen, event);
        };
    }
    void TearDown() override
    {
        AudioPlayer::shared().player.reset();
        NavigationTest::TearDown();
    }

    // The playlist chooser is presented over the player and front-most: a
    // finger on its close button closes it.
    void closeTheChooserWithAFinger()
    {
        auto chooser = std::dynamic_pointer_cast<ChoosePlaylistVC>(root->presentedViewController());
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(chooser->headerView->btnBack());
        EXPECT_TRUE(kit::testing::tap(*chooser->headerView->btnBack())) << "the chooser is front-most";
        runFor(1);
        EXPECT_FALSE(root->presentedViewController()) << "and its close button closed it";
    }

    // A playing shared audio player on a silent output.
    void playAudio()
    {
        auto player = kit::Player::make(nullptr, kit::AudioOutput::makeNull());
        player->play();
        AudioPlayer::shared().player = player;
    }
    // Puts a channel in the mini player and shows it.
    void startRadio()
    {
        AudioPlaybackModel::shared().setNowPlaying(channel(), AudioPlaybackModel::Player::MiniBar);
        // The bar stands for the channel, as after the full player was dismissed.
        appDelegate().audioHandOver().miniPlayerView()->setPlayingChannel(channel());
        appDelegate().audioHandOver().showMiniPlayer();
        ASSERT_TRUE(appDelegate().audioHandOver().hasInitMiniPlayerView());
    }
    // The overlays from the front: "player", "banner", "mini".
    std::vector<std::string> frontOrder()
    {
        auto& delegate = appDelegate();
        std::vector<std::pair<long, std::string>> placed = {
            { windowIndex(delegate.navigationVC()->playerView().get()), "player" },
            { windowIndex(delegate.overlays().bannerAdView().get()), "banner" },
            { windowIndex(delegate.audioHandOver().miniPlayerView().get()), "mini" },
        };
        std::sort(placed.rbegin(), placed.rend());
        std::vector<std::string> names;
        for (auto& [index, name] : placed)
            if (index >= 0)
                names.push_back(name);
        return names;
    }
    // The screens tracked, in the order of their names (the requests race).
    std::vector<std::string> trackedScreens() const
    {
        std::vector<std::string> screens;
        for (auto& request : server.requests())
            screens.push_back(request.query);
        std::sort(screens.begin(), screens.end());
        return screens;
    }

    kit::testing::LoopbackServer server;
    std::shared_ptr<ListScreen> root;
};

} // namespace

TEST_F(HandOverTest, MiniPlayerShowsOnlyWhenEveryConditionHolds)
{
    struct Case {
        const char* name;
        bool window;
        bool channel;
        bool audioScreenOnTop;
        stateOfVC video;
        bool fullAd;
        bool shows;
    };
    const Case cases[] = {
        { "all hold", true, true, false, stateOfVC::hidden, false, true },
        { "no window", false, true, false, stateOfVC::hidden, false, false },
        { "no channel", true, false, false, stateOfVC::hidden, false, false },
        { "audio screen on top", true, true, true, stateOfVC::hidden, false, false },
        { "video minimized", true, true, false, stateOfVC::minimized, false, false },
        { "video full screen", true, true, false, stateOfVC::fullScreen, false, false },
        { "full-screen ad", true, true, false, stateOfVC::hidden, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppDelegate::resetShared();
        AudioPlaybackModel::reset();
        useProfile(kit::DeviceProfile::phone());
        window->setRootViewController(std::make_shared<kit::ViewController>());
        runFor(0.5);
        auto& delegate = appDelegate();
        if (c.audioScreenOnTop) {
            window->rootViewController()->present(delegate.audioHandOver().audioPlayerVC(), false);
            runFor(0.5);
        }
        if (!c.window)
            delegate.setWindow(nullptr);
        if (c.channel)
            AudioPlaybackModel::shared().setNowPlaying(channel(), AudioPlaybackModel::Player::MiniBar);
        VideoPlayer::shared()->screen()->presentation().assignState(c.video);
        delegate.interstitials().setShowing(c.fullAd);
        delegate.audioHandOver().showMiniPlayer();
        EXPECT_EQ(delegate.audioHandOver().hasInitMiniPlayerView(), c.shows);
        EXPECT_EQ(windowIndex(delegate.audioHandOver().miniPlayerView().get()) >= 0, c.shows);
        if (c.shows) {
            EXPECT_FALSE(delegate.audioHandOver().miniPlayerView()->isHidden());
        }
    }
}

TEST_F(HandOverTest, AVideoFromAListPausesTheRadioWhichResumesAfterTheVideo)
{
    startRadio();
    playAudio();
    auto& delegate = appDelegate();
    auto player = VideoPlayer::shared()->screen();
    player->queue().setVideoItems({ video("next") });

    VideoPlayer::shared()->play(video("v1"), std::vector<VideoItem> { video("v1"), video("v2") });
    EXPECT_TRUE(delegate.audioHandOver().miniPlayerView()->isHidden());
    EXPECT_TRUE(AudioPlaybackModel::shared().isPlaying());
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    EXPECT_EQ(player->queue().playlistItems().size(), 2u);
    EXPECT_EQ(player->queue().videoItems().size(), 1u); // a list leaves up-next as it was
    EXPECT_EQ(player->state(), stateOfVC::fullScreen);
    EXPECT_FALSE(player->queue().isShufflePlay());
    EXPECT_EQ(frontOrder().front(), "player");

    // While the video shows, the mini player stays away.
    delegate.audioHandOver().showMiniPlayer();
    EXPECT_TRUE(delegate.audioHandOver().miniPlayerView()->isHidden());

    player->closePlayer();
    runFor(0.5);
    delegate.audioHandOver().showMiniPlayer();
    EXPECT_FALSE(delegate.audioHandOver().miniPlayerView()->isHidden());
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    EXPECT_EQ(frontOrder().front(), "mini");

    // The player's own screen and the hand-over.
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/track") >= 2; }));
    EXPECT_EQ(trackedScreens(), (std::vector<std::string> { "x=1&app=&v=Player&e=v1", "x=1&app=&v=native-player&e=v1" }));
}

TEST_F(HandOverTest, TheBarFollowsTheRadioAfterItWasHiddenAndShownAgain)
{
    // What hides the bar (an ad, a video) pauses the radio; showing the bar
    // again resumes it, and the bar's button and progress must follow the
    // player from then on, not stay as they were while it was hidden.
    startRadio();
    playAudio();
    auto& audio = appDelegate().audioHandOver();
    auto bar = audio.miniPlayerView();
    bar->setChannelItems(channel(), { channel() }, 0);
    bar->setPlayingChannel(channel());
    ASSERT_TRUE(bar->isAddNotification());

    audio.hideMiniPlayer();
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    EXPECT_FALSE(bar->showsPlaying());

    audio.showMiniPlayer();
    runFor(0.5);
    ASSERT_TRUE(AudioPlayer::shared().isPlaying());
    EXPECT_TRUE(bar->showsPlaying()) << "sound plays while the bar offers play";
    EXPECT_TRUE(bar->isAddNotification()) << "the bar hears the player again";

    // A pause from a media key reaches the bar.
    AudioPlayer::shared().pause();
    runFor(0.5);
    EXPECT_FALSE(bar->showsPlaying());
}

TEST_F(HandOverTest, ARelatedPlaylistEmptiesTheListsAndNoArgumentsEmptyThemToo)
{
    auto player = VideoPlayer::shared()->screen();
    player->queue().setPlaylistItems({ video("a") });
    player->queue().setVideoItems({ video("b") });
    PlaylistItem related;
    related.title = "Related";
    VideoPlayer::shared()->play(video("v"), std::vector<VideoItem> { video("x") }, related);
    EXPECT_TRUE(player->queue().playlistItems().empty());
    EXPECT_TRUE(player->queue().videoItems().empty());
    EXPECT_EQ(player->queue().relatedPlaylist()->title, "Related");

    VideoPlayer::shared()->play(video("v"), std::vector<VideoItem> { video("x") });
    EXPECT_FALSE(player->queue().relatedPlaylist());
    player->queue().setVideoItems({ video("b") });
    VideoPlayer::shared()->play(video("v"));
    EXPECT_TRUE(player->queue().playlistItems().empty());
    EXPECT_TRUE(player->queue().videoItems().empty());
}

TEST_F(HandOverTest, ShuffledPlayPicksFromTheListAndAnEmptyListDoesNothing)
{
    VideoPlayer::shared()->playShuffled({});
    EXPECT_EQ(VideoPlayer::shared()->screen()->state(), stateOfVC::hidden);

    std::vector<VideoItem> list = { video("a"), video("b"), video("c") };
    VideoPlayer::shared()->playShuffled(list);
    auto player = VideoPlayer::shared()->screen();
    EXPECT_TRUE(player->queue().isShufflePlay());
    EXPECT_EQ(player->queue().playlistItems().size(), 3u);
    ASSERT_TRUE(player->currentItem());
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/track") >= 2; }));
    const auto& id = *player->currentItem()->videoId;
    EXPECT_EQ(trackedScreens(), (std::vector<std::string> { "x=1&app=&v=Player&e=" + id, "x=1&app=&v=native-player-shuffle&e=" + id }));
}

TEST_F(HandOverTest, OverlayOrderIsVideoThenBannerThenMiniPlayer)
{
    startRadio();
    auto& delegate = appDelegate();
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::minimized);
    window->addSubview(std::make_shared<kit::View>()); // some screen on top
    delegate.overlays().bringToFront();
    EXPECT_EQ(frontOrder(), (std::vector<std::string> { "player", "banner", "mini" }));
    EXPECT_EQ(windowIndex(delegate.navigationVC()->playerView().get()), static_cast<long>(window->subviews().size()) - 1);

    // A hidden video stays where it is.
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::hidden);
    window->bringSubviewToFront(delegate.audioHandOver().miniPlayerView().get());
    delegate.overlays().bringToFront();
    EXPECT_EQ(frontOrder(), (std::vector<std::string> { "banner", "mini", "player" }));
}

// A video played from the camera roll brings the others along as the
// player's queue: the list under it shows them, and at its end the next
// one plays.
TEST_F(HandOverTest, ACameraRollVideoPlayedToItsEndStartsTheNextOne)
{
    auto& library = kit::PhotoLibrary::shared();
    library.setFolder(home / "Pictures");
    library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    std::filesystem::create_directories(library.folder());
    // Newest first: the red clip is the first tile, the blue one the second.
    const std::pair<const char*, uint32_t> clips[] = { { "blue.mp4", 0xFF2040C0u }, { "red.mp4", 0xFFC04020u } };
    auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& [name, colour] : clips) {
        auto made = kit::testing::makeColourVideo(name, 64, 36, { { 0, colour } }, 2, 2);
        std::filesystem::rename(made, library.folder() / name);
        std::filesystem::last_write_time(library.folder() / name, stamp += std::chrono::minutes(1));
    }
    // The detail table lists the camera-roll queue in its "asset" section.
    PlaylistItem assets;
    assets.type = "asset";
    CMSConfig::settings().videoRelatedSections = { assets };
    auto grid = std::make_shared<VideoEditorHomeVC>();
    window->setRootViewController(kit::NavigationController::withRoot(grid));
    runFor(0.5);
    ASSERT_EQ(grid->photos.value_or(std::vector<kit::PhotoAsset>()).size(), 2u);
    window->layoutIfNeeded();
    grid->homeCollectionView()->layoutIfNeeded();
    auto tile = std::dynamic_pointer_cast<PhotoItemCollectionViewCell>(grid->homeCollectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(kit::testing::tap(*tile->btnPlay()));

    auto player = VideoPlayer::shared()->screen();
    auto native = [&] { return player->playerContainerView()->playerView(); };
    auto playing = [&](const char* name) {
        return runUntilDone([&] {
            runFor(0.1);
            auto asset = native()->asset();
            return native()->isPlaying() && asset && asset->url().ends_with(name);
        });
    };
    ASSERT_TRUE(playing("red.mp4")) << "the tapped video plays";
    EXPECT_EQ(player->tblVideoDetail()->numberOfRows(0), 2) << "the camera-roll videos are listed under it";
    runFor(3);
    EXPECT_TRUE(playing("blue.mp4")) << "the next camera-roll video follows";
    EXPECT_EQ(player->assets().currentAssetVideoIndex(), 1);
    kit::PhotoLibrary::reset();
}

TEST_F(HandOverTest, TheChooserReloadsTheListBelowOncePerPresentationAndNeverAGoneScreen)
{
    VideoShell::shared().choosePlaylist(std::nullopt, video("v"));
    runFor(1);
    auto chooser = std::dynamic_pointer_cast<ChoosePlaylistVC>(root->presentedViewController());
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isDismiss);
    EXPECT_EQ(chooser->addVideoItem->videoId, "v");
    chooser->dismiss(false);
    runFor(1);
    VideoShell::shared().choosePlaylist(std::nullopt, video("w"));
    runFor(1);

    kit::NotificationCenter::defaultCenter().post(ChoosePlaylistVC::addVideoNotification);
    EXPECT_EQ(root->reloads, 2);

    root->dismiss(false);
    runFor(1);
    window->setRootViewController(std::make_shared<kit::ViewController>());
    std::weak_ptr<ListScreen> gone = root;
    root.reset();
    runFor(1);
    ASSERT_TRUE(gone.expired());
    kit::NotificationCenter::defaultCenter().post(ChoosePlaylistVC::addVideoNotification);
}

// The playlist chooser opened from the full-screen player's "+" stays in
// front when the next item starts: a finger still reaches it.
TEST_F(HandOverTest, TheChooserOverThePlayerStaysInFrontWhenTheNextItemStarts)
{
    VideoPlayer::shared()->play(video("v1"), std::vector<VideoItem> { video("v1"), video("v2") });
    runFor(1);
    ASSERT_GT(windowIndex(appDelegate().navigationVC()->playerView().get()), windowIndex(root->view().get()));
    VideoShell::shared().choosePlaylist(std::nullopt, video("v1"));
    runFor(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<ChoosePlaylistVC>(root->presentedViewController()));

    VideoPlayer::shared()->play(video("v2"), std::vector<VideoItem> { video("v1"), video("v2") });
    runFor(1);
    EXPECT_EQ(VideoPlayer::shared()->screen()->state(), stateOfVC::fullScreen);
    closeTheChooserWithAFinger();
}

// The playlist chooser opened with the full-screen player's "+", then an
// ad over it as the next item starts: once the ad is closed (or could not
// show), the player is back in front of the screens but the chooser is
// still over it.
TEST_F(HandOverTest, TheChooserOverThePlayerStaysInFrontOfItWhenAnAdEnds)
{
    PlaylistItem info;
    info.type = "videoInfo";
    CMSConfig::settings().videoRelatedSections = { info };
    CMSConfig::settings().isEnableAddToPlaylist = true;
    CMSConfig::settings().admob.isEnableInterstitial = true;
    // The player's gate reaches the app's, as in the launched app.
    FakeShell::installed().showInterstitialIfNeeded = [] { appDelegate().interstitials().showIfNeeded(); };
    kit::UserDefaults::standard().setString("hasShowInitApp", "1");
    auto& interstitials = appDelegate().interstitials();
    const std::vector<VideoItem> list { video("v1"), video("v2") };
    for (const bool presentFails : { false, true }) {
        SCOPED_TRACE(presentFails ? "the ad could not show" : "the ad was closed");
        kit::MobileAds::shared().setPresentFails(presentFails);
        interstitials.load();
        runFor(kit::MobileAds::shared().loadDelay());
        ASSERT_TRUE(interstitials.ad() && interstitials.ad()->isReady());
        VideoPlayer::shared()->play(list[0], list);
        runFor(1);
        ASSERT_FALSE(interstitials.isShowing());
        auto player = VideoPlayer::shared()->screen();
        window->layoutIfNeeded();
        auto plus = kit::testing::findByText(*player->tblVideoDetail(), "+");
        ASSERT_TRUE(plus) << "the info row's + is on screen";
        ASSERT_TRUE(kit::testing::tap(*plus));
        runFor(1);
        ASSERT_TRUE(std::dynamic_pointer_cast<ChoosePlaylistVC>(root->presentedViewController()));

        // The next item runs the gate, whose count and spacing are due.
        kit::UserDefaults::standard().setObject(Utils::interstitialCounterKey, 1000);
        interstitials.setShowTime(kit::Date::fromSeconds(0));
        VideoPlayer::shared()->play(list[1], list);
        runFor(1);
        if (presentFails) {
            const auto logged = actions();
            ASSERT_EQ(std::count(logged.begin(), logged.end(), "InterstitialFail"), 1) << "the gate tried it";
        } else {
            ASSERT_TRUE(interstitials.isShowing());
            auto ad = interstitials.ad()->screen();
            ASSERT_TRUE(ad);
            std::shared_ptr<kit::View> close;
            for (const auto& view : kit::testing::findAll<kit::View>(*ad->view()))
                if (view->identifier() == "adCloseButton")
                    close = view;
            ASSERT_TRUE(close);
            ASSERT_TRUE(kit::testing::tap(*close));
            runFor(1);
        }
        ASSERT_FALSE(interstitials.isShowing());

        EXPECT_GT(windowIndex(appDelegate().navigationVC()->playerView().get()), windowIndex(root->view().get()))
            << "the player is in front of the screen again";
        closeTheChooserWithAFinger();
    }
}

TEST_F(HandOverTest, TheAudioPlayerClosesAMinimizedVideoAndHandsItsChannelToTheMiniPlayer)
{
    startRadio();
    auto& delegate = appDelegate();
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::minimized);
    VideoPlayer::shared()->screen()->queue().setPlaylistItems({ video("a") });
    std::vector<RadioItem> channels = { channel(), channel() };
    delegate.audioHandOver().presentRadioPlayer(channels[1], channels, 1);
    runFor(1);
    auto screen = delegate.audioHandOver().audioPlayerVC();
    EXPECT_EQ(root->presentedViewController(), screen);
    EXPECT_EQ(screen->currentIndex(), 1);
    EXPECT_EQ(screen->radioItems().size(), 2u);
    EXPECT_FALSE(screen->mediaItems());
    EXPECT_EQ(VideoPlayer::shared()->screen()->state(), stateOfVC::hidden);
    EXPECT_TRUE(VideoPlayer::shared()->screen()->queue().playlistItems().empty());
    EXPECT_TRUE(delegate.audioHandOver().miniPlayerView()->isHidden());
    // With a radio channel current, the mini player gives up its items.
    EXPECT_FALSE(delegate.audioHandOver().miniPlayerView()->channelItem());

    delegate.audioHandOver().dismissAudioPlayer(channels[0]);
    runFor(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(delegate.audioHandOver().miniPlayerView()->isHidden());
    EXPECT_EQ(delegate.audioHandOver().miniPlayerView()->channelItem()->channelName, "Radio One");
    EXPECT_EQ(frontOrder().front(), "mini");
}

TEST_F(HandOverTest, TheRadioAndMediaHandOversKeepOneListInUse)
{
    auto& delegate = appDelegate();
    std::vector<RadioItem> channels = { channel(), channel() };
    channels[0].channelID = "one";
    channels[1].channelID = "two";
    channels[1].channelUrl = "two.mp3";
    delegate.audioHandOver().presentRadioPlayer(channels[1], channels, 1);
    runFor(1);
    auto screen = delegate.audioHandOver().audioPlayerVC();
    EXPECT_EQ(root->presentedViewController(), screen);
    ASSERT_TRUE(AudioPlaybackModel::shared().nowPlaying());
    EXPECT_EQ(AudioPlaybackModel::shared().nowPlaying()->channelID, "two");
    EXPECT_EQ(screen->chanelInfoView()->lblChannelInfor->text(), "Radio One");
    screen->dismiss(false);
    runFor(0.5);

    MediaItem memo;
    memo.mediaId = "memo";
    memo.title = "Memo";
    memo.fileName = "memo.m4a";
    delegate.audioHandOver().presentMediaPlayer(memo, { memo }, 0);
    runFor(1);
    EXPECT_EQ(root->presentedViewController(), screen);
    EXPECT_TRUE(screen->radioItems().empty());
    ASSERT_TRUE(screen->mediaItems());
    EXPECT_EQ(screen->mediaItems()->size(), 1u);
    // The file plays as a channel made from it.
    ASSERT_TRUE(screen->channelItem());
    EXPECT_EQ(screen->channelItem()->channelID, "memo");
    EXPECT_EQ(AudioPlaybackModel::shared().nowPlaying()->channelName, "Memo");
    EXPECT_EQ(AudioPlaybackModel::shared().nowPlaying()->channelUrl, "memo.m4a");
    EXPECT_EQ(screen->chanelInfoView()->lblChannelInfor->text(), "Memo");

    // Dismissing hands the list to the mini player, which shows it.
    screen->didSelectedOnDismiss();
    runFor(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(delegate.audioHandOver().miniPlayerView()->isHidden());
    ASSERT_TRUE(delegate.audioHandOver().miniPlayerView()->mediaItems());
    EXPECT_EQ(delegate.audioHandOver().miniPlayerView()->channelItem()->channelID, "memo");
}

TEST_F(HandOverTest, ThePlatformPlayerHidesTheBannerAndGivesTheOverlaysBackWhenItCloses)
{
    auto& delegate = appDelegate();
    VideoItem item = video("");
    item.videoURL = "not a url";
    VideoPlayer::shared()->playInSystemPlayer(item);
    EXPECT_TRUE(delegate.overlays().bannerAdView()->isHidden());
    runFor(1);
    auto screen = VideoPlayer::shared()->systemPlayerScreen();
    EXPECT_EQ(root->presentedViewController(), screen);
    EXPECT_FALSE(screen->player());
    EXPECT_EQ(VideoPlayer::shared()->systemPlayerItem()->videoURL, "not a url");
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/track") >= 1; }));
    EXPECT_EQ(trackedScreens(), std::vector<std::string> { "x=1&app=&v=player&e=" });

    runFor(5);
    EXPECT_FALSE(delegate.overlays().bannerAdView()->isHidden());

    delegate.overlays().setBannerHidden(true);
    AudioPlaybackModel::shared().setNowPlaying(channel(), AudioPlaybackModel::Player::MiniBar);
    screen->dismiss(false);
    runFor(1);
    EXPECT_FALSE(delegate.overlays().bannerAdView()->isHidden());
    EXPECT_FALSE(delegate.audioHandOver().miniPlayerView()->isHidden());
    EXPECT_EQ(frontOrder().front(), "mini");
}

TEST_F(HandOverTest, ThePlatformPlayerResolvesAVideoIdAtTheConfiguredWatchPage)
{
    auto& api = CMSConfig::settings().youtubeAPI;
    api.videoURL = server.url("/watch?pbj=1&v=");
    api.clientName = "5";
    api.clientVersion = "9.9";
    VideoPlayer::shared()->playInSystemPlayer(video("abcdefghijk"));
    runFor(1);
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/watch") >= 1; }));
    bool found = false;
    for (const auto& request : server.requests()) {
        if (request.path != "/watch")
            continue;
        found = true;
        EXPECT_EQ(request.query, "pbj=1&v=abcdefghijk");
        EXPECT_EQ(request.header("x-youtube-client-name"), "5");
        EXPECT_EQ(request.header("x-youtube-client-version"), "9.9");
    }
    EXPECT_TRUE(found);
}

TEST_F(HandOverTest, SharedAudioNeverResumesOverAVideo)
{
    playAudio();
    auto& audio = AudioPlayer::shared();
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::minimized);
    audio.play();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(actions(), std::vector<std::string> { "force-pause-audio-vid-inplay" });
    VideoPlayer::shared()->screen()->presentation().assignState(stateOfVC::hidden);
    audio.play();
    EXPECT_TRUE(audio.isPlaying());
}

namespace {

// A sound board's sound: three seconds of tone that `server` serves.
template <typename Server>
RadioItem servedSound(Server& server, const std::string& name, const std::string& title)
{
    kit::testing::ScriptedReply reply;
    reply.headers = { { "Content-Type", "audio/wav" } };
    std::ifstream file(kit::testing::makeTone(name + ".wav", 3.0, 440, 8000), std::ios::binary);
    reply.body.assign(std::istreambuf_iterator<char>(file), {});
    server.reply("/sounds/" + name + ".wav", reply);
    RadioItem sound;
    sound.channelID = name;
    sound.channelName = title;
    sound.type = "sound";
    sound.channelUrl = server.url("/sounds/" + name + ".wav");
    return sound;
}

// Whether the shared audio player has its sound read whole and ready, so a
// slow read on a busy machine cannot hold the item's time back.
bool soundReadWhole()
{
    auto& player = AudioPlayer::shared().player;
    auto item = player ? player->currentItem() : nullptr;
    auto ranges = item ? item->loadedTimeRanges() : std::vector<kit::TimeRange>();
    return player && player->status() == kit::Player::Status::ReadyToPlay && !ranges.empty()
        && ranges.back().end().seconds() >= 2.9;
}

} // namespace

// A sound tapped on a sound board while a radio channel holds the mini
// player: the sound plays there, its clock moves, and the bar shows its
// length, not the radio's "Live".
TEST_F(HandOverTest, ATappedSoundPlaysInTheMiniPlayerInsteadOfTheRadio)
{
    startRadio();
    auto bar = appDelegate().audioHandOver().miniPlayerView();
    RadioItem sound = servedSound(server, "goal", "Goal");

    SoundPlayback::play(sound, { sound }, 0);
    // The whole sound is read before the clock moves.
    ASSERT_TRUE(runUntilDone(soundReadWhole));
    EXPECT_TRUE(runUntilDone([&] { return bar->lblDuration()->text() == "00:03"; }))
        << "the sound's length, not \"Live\": " << bar->lblDuration()->text();
    ASSERT_TRUE(AudioPlaybackModel::shared().nowPlaying());
    EXPECT_EQ(AudioPlaybackModel::shared().nowPlaying()->channelID, "goal");
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    runFor(2.2);
    EXPECT_EQ(bar->lblProgress()->text(), "00:02") << "the sound's clock moves";
}

namespace {

// A sound card that keeps count of the frames played to it and their
// loudest sample; it plays everything queued at once.
class CountingSoundCard final : public kit::AudioOutput {
public:
    struct Heard {
        std::atomic<int64_t> frames { 0 };
        std::atomic<float> loudest { 0 };
    };
    explicit CountingSoundCard(std::shared_ptr<Heard> heard) : m_heard(std::move(heard)) {}
    bool isDevice() const override { return true; }
    int sampleRate() const override { return 8000; }
    int channels() const override { return 1; }
    void queue(const float* samples, int frames) override
    {
        m_heard->frames += frames;
        for (int i = 0; i < frames; ++i)
            if (std::abs(samples[i]) > m_heard->loudest)
                m_heard->loudest = std::abs(samples[i]);
    }
    int64_t queuedFrames() const override { return 0; }
    void clear() override { }
    void setPaused(bool) override { }

private:
    std::shared_ptr<Heard> m_heard;
};

// The shared audio player's sound goes to a card that counts what it hears.
std::shared_ptr<CountingSoundCard::Heard> listenThroughCountingCard()
{
    auto heard = std::make_shared<CountingSoundCard::Heard>();
    AudioPlayer::shared().player = kit::Player::make(nullptr, std::make_unique<CountingSoundCard>(heard));
    return heard;
}

} // namespace

// A sound tapped on a sound board before any mini player exists: the full
// player opens on it, its clock moves and the sound reaches the device.
TEST_F(HandOverTest, ATappedSoundWithNoMiniPlayerPlaysInTheFullPlayer)
{
    ASSERT_FALSE(appDelegate().audioHandOver().hasInitMiniPlayerView());
    auto heard = listenThroughCountingCard();
    RadioItem sound = servedSound(server, "whistle", "Whistle");

    SoundPlayback::play(sound, { sound }, 0);
    runFor(1);
    auto screen = appDelegate().audioHandOver().audioPlayerVC();
    ASSERT_TRUE(screen->view()->window()) << "the full player is on screen";
    auto controls = screen->audioControlPlayerView();
    ASSERT_TRUE(runUntilDone(soundReadWhole));
    EXPECT_TRUE(runUntilDone([&] { return controls->lblDuration->text() == "00:03"; }))
        << "the sound's length: " << controls->lblDuration->text();
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    runFor(1.2);
    // The sound's clock moves: 1.2 s, plus as much of the first second as
    // passed after the sound was ready (on a busy machine the read can end
    // early in that second), so never the 3 s end, where the clock resets.
    EXPECT_TRUE(controls->lblProgress->text() == "00:02" || controls->lblProgress->text() == "00:01")
        << "the sound's clock: " << controls->lblProgress->text();
    // Decoding runs on its own thread: its frames arrive in real time.
    EXPECT_TRUE(runUntilDone([&] { return heard->frames.load() >= 2 * 8000; }))
        << "two seconds of the sound reached the device: " << heard->frames.load() << " frames";
    EXPECT_GT(heard->loudest.load(), 0.1f) << "and it is not silence";
}

// A sound tapped after the full player was closed (the mini player was made
// before, no channel is current any more): the bar shows again with the
// sound, its clock moves and the sound reaches the device.
TEST_F(HandOverTest, ATappedSoundAfterTheFullPlayerClosedShowsTheMiniPlayer)
{
    startRadio();
    playAudio(); // the radio plays while the full player opens over the bar
    appDelegate().audioHandOver().miniPlayerView()->updateDurationDisplay();
    ASSERT_EQ(appDelegate().audioHandOver().miniPlayerView()->lblDuration()->text(), "Live");
    appDelegate().audioHandOver().presentAudioPlayer();
    runFor(1);
    auto screen = appDelegate().audioHandOver().audioPlayerVC();
    ASSERT_TRUE(screen->view()->window());
    screen->btnClose_Clicked();
    runFor(1);
    ASSERT_FALSE(AudioPlaybackModel::shared().nowPlaying()) << "closing stops the audio and clears the channel";
    auto bar = appDelegate().audioHandOver().miniPlayerView();
    ASSERT_TRUE(bar->isHidden());

    auto heard = listenThroughCountingCard();
    RadioItem sound = servedSound(server, "horn", "Horn");

    SoundPlayback::play(sound, { sound }, 0);
    runFor(0.5);
    EXPECT_FALSE(bar->isHidden()) << "the bar shows the sound that plays";
    EXPECT_GE(windowIndex(bar.get()), 0);
    ASSERT_TRUE(runUntilDone(soundReadWhole));
    EXPECT_TRUE(runUntilDone([&] { return bar->lblDuration()->text() == "00:03"; }))
        << "the sound's length: " << bar->lblDuration()->text();
    EXPECT_EQ(bar->lblDuration()->textColor(), kit::Color::white()) << "a length, not the radio's red \"Live\"";
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    runFor(2.2);
    EXPECT_EQ(bar->lblProgress()->text(), "00:02") << "the sound's clock moves";
    EXPECT_TRUE(runUntilDone([&] { return heard->frames.load() >= 2 * 8000; }))
        << "two seconds of the sound reached the device: " << heard->frames.load() << " frames";
}
