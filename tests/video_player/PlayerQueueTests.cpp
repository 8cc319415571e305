// The player's queue: next and previous, shuffle and repeat, the end of an
// item, resume offsets, remote controls and the lock-screen information.
#include "PlayerTestSupport.h"

#include "../kit_media/MediaFixtures.h"

#include "Core/CMSConfig.h"
#include "Video/DetailCellLook.h"
#include "Video/PlayerDetailNibs.h"
#include "Video/PlayerNotifications.h"
#include "Video/VideoPlayer.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "kit/ui/Nib.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ImageLoader.h"
#include "kit/image/Image.h"
#include "kit/image/ImageIO.h"
#include "kit/playback/NowPlayingInfoCenter.h"

#include <algorithm>

namespace {

// Checks how the player picks, starts and finishes items, and what it stores and reports on the
// way. Many tests use items with no more than an id and title and post the end themselves, so no
// media is needed; those about buttons, offsets and pausing play generated clips while the loop
// runs. The state they share is the controller's current item, its up-next list, the "Offset_"
// defaults and the log of actions. The hand-over test works on a bare PlayerQueue, without the
// fixture.
VideoItem video(const std::string& id)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    return item;
}

// Keeps two results apart: "none" means there is no item, while an empty string means an item
// without an id.
std::string idOf(const std::optional<VideoItem>& item) { return item ? item->videoId.value_or("") : "none"; }

class PlayerQueueTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The container and the views taken from it below are fetched after the view has been
        // loaded.
        controller->loadViewIfNeeded();
        container = controller->playerContainerView();
        playerView = container->playerView();
        controls = container->playerControl();
    }
    // Counts exact matches in the log so far. The figure grows over a test, so the checks compare
    // totals, not steps.
    long count(const std::string& action) const
    {
        auto names = actions();
        return std::count(names.begin(), names.end(), action);
    }
    // An end as the native view reports it to its screen.
    void postEnd(const std::string& url)
    {
        // The cast calls through the delegate interface, as the native view would. The call is
        // direct, so the tests can check its effect without running the loop.
        static_cast<PlayerViewDelegate&>(*controller).playerViewEnded(url);
    }
};

TEST_F(PlayerQueueTest, NextAndPreviousWrapAroundTheQueue)
{
    controller->queue().setVideoItems({ video("A"), video("B"), video("C") });
    // Next wraps at the end: C gives A. Previous stays at the start: A gives A again. For X, which
    // the queue does not hold, next is the first item and previous is the last.
    struct Row {
        const char* current;
        const char* next;
        const char* previous;
    } rows[] = {
        { "A", "B", "A" },
        { "B", "C", "A" },
        { "C", "A", "B" },
        { "X", "A", "C" }, // not in the queue
    };
    for (const auto& row : rows) {
        controller->setCurrentItem(video(row.current));
        EXPECT_EQ(idOf(controller->queue().nextItem(controller->currentItem())), row.next) << row.current;
        EXPECT_EQ(idOf(controller->previousVideoItem(video(row.current))), row.previous) << row.current;
    }
    controller->queue().setVideoItems({});
    // An empty queue answers differently in each direction: next gives an item without an id,
    // previous gives no item.
    EXPECT_EQ(idOf(controller->queue().nextItem(controller->currentItem())), "");
    EXPECT_EQ(idOf(controller->previousVideoItem(video("A"))), "none");
}

TEST_F(PlayerQueueTest, ShuffleNeverPicksTheCurrentItemAndStopsWithoutAnother)
{
    controller->queue().setShufflePlay(true);
    controller->setCurrentItem(video("A"));
    controller->queue().setVideoItems({ video("A"), video("B") });
    // With A and B in the list, draw 0 lands on the current item, 1 on the other and 5 lies past
    // the end; each must still come out as B. The draw repeats the same number, so a pick that
    // drew again until it differed would not finish.
    for (size_t draw : { 0u, 1u, 5u }) {
        controller->queue().setRandomIndex([draw](size_t) { return draw; });
        EXPECT_EQ(idOf(controller->queue().nextItem(controller->currentItem())), "B");
    }
    controller->queue().setVideoItems({ video("A") });
    EXPECT_EQ(idOf(controller->queue().nextItem(controller->currentItem())), "") << "no other item: nothing next, no endless draw";
    controller->queue().setVideoItems({});
    EXPECT_EQ(idOf(controller->queue().nextItem(controller->currentItem())), "");
}

TEST_F(PlayerQueueTest, TwoEndNoticesForOneItemStartOneNextItemAndClearTheEndedOffset)
{
    auto& defaults = kit::UserDefaults::standard();
    // Both items get an offset, so the test can tell clearing the ended item's from clearing the
    // next one's.
    defaults.setDouble("Offset_A", 300);
    defaults.setDouble("Offset_B", 400);
    controller->playVideoItem(video("A"));
    controller->queue().setVideoItems({ video("A"), video("B") });
    postEnd("https://cdn.example/a.mp4");
    // By now B is current. If this second notice counted as B's end, the two-item queue would wrap
    // back to A, the log would show two moves and B's offset would be at risk.
    postEnd("https://cdn.example/a.mp4");
    EXPECT_EQ(idOf(controller->currentItem()), "B");
    EXPECT_EQ(count("play-next-video"), 1);
    EXPECT_EQ(count("video-ended"), 1);
    EXPECT_FALSE(defaults.object("Offset_A")) << "the ended item's offset goes";
    EXPECT_TRUE(defaults.object("Offset_B")) << "the next item keeps its own";

    // This address is logged as invalid and has no effect on the current item.
    postEnd("https://other.example/page");
    EXPECT_EQ(count("invalid-video-url"), 1);
    EXPECT_EQ(idOf(controller->currentItem()), "B");
}

TEST_F(PlayerQueueTest, RepeatPlaysTheItemAgainAndLeavesTheQueue)
{
    controller->queue().setRepeatPlay(true);
    controller->playVideoItem(video("A"));
    controller->queue().setVideoItems({ video("A"), video("B") });
    // Paused on purpose before the end, so the check below shows that repeating clears the forced
    // pause.
    container->setForcePaused(true);
    postEnd("https://cdn.example/a.mp4");
    postEnd("https://cdn.example/a.mp4");
    EXPECT_EQ(idOf(controller->currentItem()), "A");
    EXPECT_FALSE(container->isForcePaused());
    // Repeating neither logs an end nor moves to the next item, even though B is waiting and the
    // notice came twice.
    EXPECT_EQ(count("video-ended"), 0);
    EXPECT_EQ(count("play-next-video"), 0);
}

// The last clip of the queue ends: nothing plays, so both play buttons (the
// overlay's and the control row's) offer play, not pause; so too for a made
// video (".m4v") and a camera-roll video (".mov") played from their files.
TEST_F(PlayerQueueTest, AtTheEndOfTheLastClipBothButtonsOfferPlay)
{
    auto row = controlRow();
    ASSERT_TRUE(row);
    // The end reports pile up over the three clips. Comparing with the raised counter shows that
    // each clip reports its end exactly once.
    size_t ends = 0;
    for (const char* name : { "last.mp4", "made.m4v", "camera.mov" }) {
        VideoItem last = video("A");
        last.videoURL = makeClip(name, 2);
        // Taken before playing, so the wait below is for this clip's own ready report and not one
        // left from the clip before.
        size_t ready = readyReports.size();
        controller->playVideoItem(last);
        ASSERT_TRUE(waitForReadyReports(ready + 1)) << name;
        runFor(1);
        ASSERT_TRUE(playerView->isPlaying()) << name;
        ASSERT_TRUE(waitForItem()) << name;
        // One second of the two-second clip has played already, so three more carry it past its
        // end.
        runFor(3);
        EXPECT_FALSE(playerView->isPlaying()) << name;
        ASSERT_EQ(endReports.size(), ++ends) << name;
        EXPECT_FALSE(controls->showsPauseImage()) << name << ": the overlay's button";
        EXPECT_EQ(row->btnPlay.lock()->title(kit::ControlState::Normal), DetailCellLook::glyph("play")) << name << ": the row's button";
    }
}

// The next item starts on its own after an end: from its first moment both
// play buttons offer pause, as they do for an item the user started.
TEST_F(PlayerQueueTest, WhenTheNextItemStartsBothButtonsOfferPause)
{
    auto row = controlRow();
    ASSERT_TRUE(row);
    VideoItem first = video("A"), second = video("B");
    first.videoURL = makeClip("first.mp4", 2);
    // Longer than the first, so the second clip is still playing after the waits below when the
    // buttons are read.
    second.videoURL = makeClip("second.mp4", 4);
    controller->playVideoItem(first);
    controller->queue().setVideoItems({ first, second });
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return idOf(controller->currentItem()) == "B"; }));
    // The current item changes to B before its player is ready, so playing and ready are waited
    // for separately from the id.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(0.05);
        return playerView->isPlaying() && playerView->player()->status() == kit::Player::Status::ReadyToPlay;
    }));
    runFor(0.5);
    ASSERT_TRUE(playerView->isPlaying());
    EXPECT_TRUE(controls->showsPauseImage()) << "the overlay's button";
    EXPECT_EQ(row->btnPlay.lock()->title(kit::ControlState::Normal), DetailCellLook::glyph("pause")) << "the row's button";
}

// Two stories cut from one clip, then another clip: each plays to its end
// and the next one starts, the second included.
TEST_F(PlayerQueueTest, TwoItemsThatShareAClipPlayOneAfterTheOther)
{
    std::string shared = makeClip("shared.mp4", 2);
    std::string other = makeClip("other.mp4", 2);
    VideoItem first = video("A"), second = video("B"), third = video("C");
    first.videoURL = shared;
    // The same address twice in a row: the end of B looks like a repeat of A's, yet it must not be
    // dropped as a second notice for one item.
    second.videoURL = shared;
    third.videoURL = other;
    controller->playVideoItem(first);
    controller->queue().setVideoItems({ first, second, third });
    for (const char* expected : { "A", "B" }) {
        ASSERT_EQ(idOf(controller->currentItem()), expected);
        ASSERT_TRUE(runUntilDone([&] {
            runFor(0.1);
            return playerView->isPlaying() && playerView->player()->status() == kit::Player::Status::ReadyToPlay;
        })) << expected << " starts";
        // Longer than the two-second clip, so the item ends within it and the next round finds the
        // following one current.
        runFor(3);
    }
    EXPECT_EQ(idOf(controller->currentItem()), "C") << "the second story's end moves on";
    ASSERT_TRUE(runUntilDone([&] { runFor(0.1); return playerView->isPlaying(); }));
    EXPECT_EQ(playerView->asset()->url(), other);
    // Only A and B have ended at this point; C has just started.
    EXPECT_EQ(count("video-ended"), 2);
}

TEST_F(PlayerQueueTest, OffsetsAreKeptOnlyWithinTheirBounds)
{
    CMSConfig::settings().isEnableRemeberOffset = true;
    // Twenty minutes of two pictures: cheap to make, long enough to seek in.
    std::string clip = "file://" + kit::testing::makeColourVideo("long.mp4", 32, 18, { { 0, 0xFF000000u }, { 1, 0xFFFFFFFFu } }, 1200);
    controller->setCurrentItem(video("longvideo01"));
    playAndWaitForReady(clip);
    ASSERT_TRUE(waitForItem());
    // An offset is kept when the video lasts at least 600 seconds, the position is at least 180
    // and at least 60 seconds remain. At 1200 long, 1140 leaves exactly 60 and is kept, while 1170
    // leaves 30 and is not; 599 long fails on length alone.
    struct Row {
        double duration;
        double position;
        bool kept;
    } rows[] = {
        { 1200, 600, true },
        { 1200, 1170, false }, // 30 s left
        { 1200, 1140, true },  // 60 s left
        { 1200, 179, false },
        { 1200, 180, true },
        { 599, 300, false },
        { 600, 300, true },
    };
    auto& defaults = kit::UserDefaults::standard();
    for (const auto& row : rows) {
        // Without this, an offset kept by an earlier row would make a refused one look kept.
        defaults.removeObject("Offset_longvideo01");
        // The length used for the bounds is read from the slider, so one long clip serves the 599
        // and 600 rows too.
        controls->timeProgress()->setMaximumValue(row.duration);
        playerView->player()->seek(kit::MediaTime::fromSeconds(row.position, 600));
        runFor(0);
        // Makes sure the seek has landed first, so that a failure below speaks about the bounds
        // and not about the position.
        ASSERT_NEAR(playerView->player()->currentTime().seconds(), row.position, 0.01);
        controller->offsets().saveVideoOffset();
        EXPECT_EQ(defaults.object("Offset_longvideo01").has_value(), row.kept) << row.duration << " " << row.position;
    }

    // An id that is no plain id never becomes a key.
    EXPECT_EQ(PlayerResumeOffsets::offsetKey("abc_DEF-123"), "Offset_abc_DEF-123");
    // Empty, with dots and slashes, with a space, with a slash, and with a letter outside ASCII:
    // none of them gives a key, whereas letters, digits, underscore and hyphen above do.
    for (const char* id : { "", "../x", "a b", "a/b", "Ωmega" })
        EXPECT_FALSE(PlayerResumeOffsets::offsetKey(id)) << id;
}

TEST_F(PlayerQueueTest, RemoteControlsMapToPlayPauseAndNext)
{
    controller->queue().setVideoItems({ video("A"), video("B") });
    // Each row starts on A with the forced pause set. Play lifts it, the toggle leaves it set
    // here, previous and stop change nothing, and next moves to B but stays paused.
    struct Row {
        kit::RemoteControlEvent::Subtype subtype;
        bool forcePausedAfter;
        const char* currentAfter;
    } rows[] = {
        { kit::RemoteControlEvent::Pause, true, "A" },
        { kit::RemoteControlEvent::Play, false, "A" },
        { kit::RemoteControlEvent::TogglePlayPause, true, "A" },
        { kit::RemoteControlEvent::PreviousTrack, true, "A" },
        { kit::RemoteControlEvent::Stop, true, "A" },
        { kit::RemoteControlEvent::NextTrack, true, "B" },
    };
    long logged = 0;
    for (const auto& row : rows) {
        controller->setCurrentItem(video("A"));
        container->setForcePaused(true);
        kit::RemoteControlEvent event;
        event.subtype = row.subtype;
        controller->remoteControlReceived(event);
        EXPECT_EQ(container->isForcePaused(), row.forcePausedAfter) << row.subtype;
        EXPECT_EQ(idOf(controller->currentItem()), row.currentAfter) << row.subtype;
        // One log entry for each event, including those that change nothing.
        EXPECT_EQ(count("player-remoteevent"), ++logged);
    }
}

TEST_F(PlayerQueueTest, TheLockScreenShowsTitleArtworkAndDuration)
{
    // The decoder is set for the whole process, so it is put back to null at the end of the test.
    // A real one is needed to turn the served PNG into artwork.
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    kit::Image picture(4, 4);
    server.reply("/thumb.png", kit::testing::ScriptedReply::text(*kit::encodePNG(picture)));
    VideoItem item = video("A");
    item.videoThumbnail = server.url("/thumb.png");
    controller->setCurrentItem(item);
    controls->timeProgress()->setMaximumValue(95.6);
    controller->background().updateNowPlayingInfo();
    auto& center = kit::NowPlayingInfoCenter::defaultCenter();
    // The thumbnail comes over the network, so the information is not there right after the call.
    ASSERT_TRUE(runUntilDone([&] { return center.nowPlayingInfo().has_value(); }));
    auto info = *center.nowPlayingInfo();
    EXPECT_EQ(info.title, "Video A");
    ASSERT_TRUE(info.artwork);
    // The slider holds 95.6 seconds; the fraction is cut off, not rounded up to 96.
    EXPECT_EQ(info.duration, 95);
    EXPECT_FALSE(info.elapsedPlaybackTime);
    EXPECT_FALSE(info.playbackRate);
    kit::ImageLoader::setDecoder(nullptr);
}

TEST_F(PlayerQueueTest, WithoutBackgroundPlayResigningPausesAndReturningKeepsThePause)
{
    playAndWaitForReady(makeClip());
    runFor(1);
    ASSERT_TRUE(controller->isPlaying());
    controller->background().appMovedToBackground();
    // The flag is set on going to the background even though playback pauses, so it tells where
    // the app is, not whether sound runs. Returning clears it.
    EXPECT_TRUE(controller->background().isPlayingInBGMode());
    EXPECT_FALSE(controller->isPlaying());
    controller->background().appDidBecomeActive();
    EXPECT_FALSE(controller->background().isPlayingInBGMode());
    EXPECT_TRUE(container->isForcePaused());
    // Leaves time for a late resume to show itself; the player must still be paused afterwards.
    runFor(2);
    EXPECT_FALSE(controller->isPlaying());
}

// What a screen hands over sets the lists as the player's callers always
// did: a related list empties both lists, a plain list forgets the source
// list and leaves the up-next queue, nothing empties both and keeps the
// source list; shuffle follows the hand-over.
TEST(PlayerQueueHandOver, EachHandOverSetsTheListsByItsRule)
{
    PlaylistItem related;
    related.title = "Related";
    struct Row {
        const char* what;
        PlayerHandOver from;
        size_t playlist;
        size_t upNext;
        bool hasRelated;
        bool shuffle;
    };
    // Each queue starts with one old playlist item, one up-next item and a source list. So the
    // plain list gives 2 and 1: its two videos replace the playlist while "next" stays. The
    // related list gives 0 and 0 although it brings two videos.
    const Row rows[] = {
        { "related list", { related, std::vector<VideoItem> { video("a"), video("b") }, false }, 0, 0, true, false },
        { "plain list", { std::nullopt, std::vector<VideoItem> { video("a"), video("b") }, false }, 2, 1, false, false },
        { "shuffled list", { std::nullopt, std::vector<VideoItem> { video("a"), video("b") }, true }, 2, 1, false, true },
        { "nothing", { std::nullopt, std::nullopt, false }, 0, 0, true, false },
    };
    for (const auto& row : rows) {
        PlayerQueue queue;
        queue.setPlaylistItems({ video("old") });
        queue.setVideoItems({ video("next") });
        queue.setRelatedPlaylist(related);
        // Set to the opposite of what the row expects, so the check passes only if the hand-over
        // itself changes it.
        queue.setShufflePlay(!row.shuffle);
        queue.handOver(row.from);
        EXPECT_EQ(queue.playlistItems().size(), row.playlist) << row.what;
        EXPECT_EQ(queue.videoItems().size(), row.upNext) << row.what;
        EXPECT_EQ(queue.relatedPlaylist().has_value(), row.hasRelated) << row.what;
        EXPECT_EQ(queue.isShufflePlay(), row.shuffle) << row.what;
    }
}

} // namespace
