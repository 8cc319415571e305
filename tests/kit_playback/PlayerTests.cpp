/*
 * Plays generated tones on a test-driven clock and checks what a player reports: its status, its
 * time, its periodic ticks, its rate changes and the end of its item. Each test makes a player
 * over a null output, registers observers, waits for loading to settle and then moves time forward
 * with runFor. Observers only append to local lists or counters, so the checks compare exact
 * sequences and counts. Loading has to be waited for before time is advanced, or the expected
 * seconds would not line up with the item's own.
 */
#include "kit/base/AppPaths.h"
#include "kit/base/NotificationCenter.h"
#include "kit/playback/PlaybackActivity.h"
#include "kit/playback/Player.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <fstream>

using namespace kit;

namespace {

class PlayerTest : public kit::testing::AppTest {
protected:
    PlayerPtr makePlayer(const std::string& path)
    {
        return Player::make(PlayerItem::make(path), AudioOutput::makeNull());
    }
    bool waitUntilLoaded(const PlayerPtr& player)
    {
        // Returns as soon as the status is known, and a failure counts as known. Callers that need
        // a playable item must check for ReadyToPlay, or rely on later checks to show the
        // difference.
        return runUntilDone([&] { return player->status() != Player::Status::Unknown; });
    }
};

TEST_F(PlayerTest, ToneReportsReadyWithItsDuration)
{
    auto player = makePlayer(kit::testing::makeTone("tone.wav", 3.0));
    int changes = 0;
    // Registered before the wait so that the one status change can't be missed. Passing the item
    // as sender keeps other items' notices out of the count.
    auto token = NotificationCenter::defaultCenter().addObserver(PlayerItem::statusDidChangeNotification,
        [&](const Notification&) { ++changes; }, player->currentItem().get());
    ASSERT_TRUE(waitUntilLoaded(player));
    EXPECT_EQ(player->status(), Player::Status::ReadyToPlay);
    EXPECT_FALSE(player->error());
    EXPECT_DOUBLE_EQ(player->currentItem()->duration().seconds(), 3.0);
    EXPECT_TRUE(player->currentItem()->isPlaybackLikelyToKeepUp());
    EXPECT_EQ(changes, 1);
}

TEST_F(PlayerTest, BrokenOrMissingFileFailsOnce)
{
    std::string broken = (AppPaths::documents() / "broken.m4a").string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a player opens it.
    std::ofstream(broken) << "this is not audio";
    for (const std::string& path : {broken, (AppPaths::documents() / "missing.m4a").string()}) {
        SCOPED_TRACE(path);
        auto player = makePlayer(path);
        int changes = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(PlayerItem::statusDidChangeNotification,
            [&](const Notification&) { ++changes; }, player->currentItem().get());
        // Starts out true so that only a callback reporting false can satisfy the check below; the
        // counter shows that it came exactly once.
        bool seekFinished = true;
        int seekCalls = 0;
        // Both the seek and the play are requested while the item is still loading. The failure
        // has to settle the seek and leave the time at zero.
        player->seek(MediaTime(1, 1), [&](bool finished) { seekFinished = finished; ++seekCalls; });
        player->play();
        ASSERT_TRUE(waitUntilLoaded(player));
        // Time goes on well after the failure, so a repeated notice or a second seek callback
        // would be counted.
        runFor(3);
        EXPECT_EQ(player->status(), Player::Status::Failed);
        ASSERT_TRUE(player->error());
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(seekCalls, 1);
        EXPECT_FALSE(seekFinished);
        EXPECT_EQ(player->currentTime(), MediaTime::zero());
    }
}

TEST_F(PlayerTest, ManualClockDrivesTicksAndTime)
{
    auto player = makePlayer(kit::testing::makeTone("long.m4a", 50.0, 440, 8000));
    std::vector<double> ticks;
    auto token = player->addPeriodicTimeObserver(MediaTime(1, 1), [&](const MediaTime& t) { ticks.push_back(t.seconds()); });
    ASSERT_TRUE(waitUntilLoaded(player));
    EXPECT_TRUE(ticks.empty()) << "nothing plays yet";
    player->play();
    runFor(10);
    // One tick as playing starts, then one a second.
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_DOUBLE_EQ(ticks.front(), 0.0);
    EXPECT_DOUBLE_EQ(ticks[1], 1.0);
    EXPECT_DOUBLE_EQ(ticks.back(), 10.0);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 10.0);

    bool finished = false;
    player->seek(MediaTime::fromSeconds(42.7, 600), [&](bool done) { finished = done; });
    // The time reads as the target at once, before the run loop turns. The completion is checked
    // only after runFor(0), which lets pending work run without moving the clock.
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 42.7);
    runFor(0);
    EXPECT_TRUE(finished);
    ASSERT_EQ(ticks.size(), 12u) << "a seek tells the observers";
    EXPECT_DOUBLE_EQ(ticks.back(), 42.7);

    // Paused: one tick as it stops, then neither time nor ticks move; a
    // removed observer hears nothing.
    player->pause();
    runFor(5);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 42.7);
    // The twelve ticks so far and the one for the pause.
    ASSERT_EQ(ticks.size(), 13u);
    EXPECT_DOUBLE_EQ(ticks.back(), 42.7);
    player->play();
    // The observer goes away before the run loop turns, so even the tick for the play just above
    // is not heard. Two seconds of playing then move the time from 42.7 to 44.7 while the count
    // stays at 13.
    token.reset();
    runFor(2);
    EXPECT_EQ(ticks.size(), 13u);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 44.7);
}

TEST_F(PlayerTest, EndNoticeNamesOnlyTheItemThatEnded)
{
    std::string shortTone = kit::testing::makeTone("short.wav", 2.0);
    std::string otherTone = kit::testing::makeTone("other.wav", 3.0);
    auto first = makePlayer(shortTone);
    auto second = makePlayer(otherTone);
    std::vector<std::pair<std::string, const void*>> ended;
    // With no sender given, this hears the end of either item, and the pair records which one it
    // was: the path from the notice's object and the item's address from its sender.
    auto token = NotificationCenter::defaultCenter().addObserver(PlayerItem::didPlayToEndTimeNotification,
        [&](const Notification& n) { ended.emplace_back(n.object.get<std::string>(), n.sender); });
    ASSERT_TRUE(waitUntilLoaded(first));
    ASSERT_TRUE(waitUntilLoaded(second));
    first->play();
    second->play();
    // 2.5 seconds lies between the two ends at 2 and 3 seconds, so exactly one notice is due.
    runFor(2.5);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].first, shortTone);
    EXPECT_EQ(ended[0].second, first->currentItem().get());
    EXPECT_EQ(first->rate(), 0);
    // The player stopped itself at the end, so the time stays at the item's length and does not
    // run on to 2.5.
    EXPECT_DOUBLE_EQ(first->currentTime().seconds(), 2.0);
    // Far enough for the second item to end, and for a repeated notice from the first to show up.
    runFor(5);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].first, otherTone);
}

// Every change of the rate is heard, once, with the new rate: a play, a
// pause, and the pause at the item's end; setting the same rate again is
// no change.
TEST_F(PlayerTest, RateChangesAreNoticedTheEndsPauseToo)
{
    auto player = makePlayer(kit::testing::makeTone("short.wav", 1.0));
    std::vector<double> rates;
    auto token = NotificationCenter::defaultCenter().addObserver(Player::rateDidChangeNotification,
        [&](const Notification& n) { rates.push_back(n.object.get<double>()); }, player.get());
    ASSERT_TRUE(waitUntilLoaded(player));
    player->play();
    player->play();
    player->pause();
    player->play();
    // Checked without turning the run loop, so the notices must arrive during the calls
    // themselves. The second play adds nothing.
    EXPECT_EQ(rates, (std::vector<double> { 1, 0, 1 }));
    runFor(1.5);
    EXPECT_EQ(rates, (std::vector<double> { 1, 0, 1, 0 }));
    EXPECT_EQ(player->rate(), 0);
}

// Ticks land on whole seconds of the item's time, whenever playing began
// and wherever a seek left it, so a clock shown from them reads what is heard.
TEST_F(PlayerTest, TicksFallOnWholeSecondsOfTheItem)
{
    auto player = makePlayer(kit::testing::makeTone("long.m4a", 50.0, 440, 8000));
    std::vector<double> ticks;
    auto token = player->addPeriodicTimeObserver(MediaTime(1, 1), [&](const MediaTime& t) { ticks.push_back(t.seconds()); });
    ASSERT_TRUE(waitUntilLoaded(player));
    runFor(0.4); // the observer's second has begun before playing does
    player->play();
    runFor(3);
    EXPECT_EQ(ticks, (std::vector<double> { 0, 1, 2, 3 }));

    ticks.clear();
    player->seek(MediaTime::fromSeconds(42.7, 600));
    // 42.7 plus 1.3 is 44.0, so the last tick falls right at the end of this run. Ticks counted
    // from the seek would come at 43.7 instead.
    runFor(1.3);
    ASSERT_EQ(ticks.size(), 3u) << "the seek, then 43 and 44";
    EXPECT_DOUBLE_EQ(ticks[0], 42.7);
    EXPECT_DOUBLE_EQ(ticks[1], 43);
    EXPECT_DOUBLE_EQ(ticks[2], 44);
}

TEST_F(PlayerTest, ReplacingTheItemStopsTheOldTicksAndEnd)
{
    auto player = makePlayer(kit::testing::makeTone("first.wav", 4.0));
    std::vector<std::string> tickItems;
    // Notes which item is current when a tick arrives, so the list shows both how many ticks came
    // and for which item.
    auto token = player->addPeriodicTimeObserver(MediaTime(1, 1),
        [&](const MediaTime&) { tickItems.push_back(player->currentItem()->url()); });
    int ends = 0;
    auto endToken = NotificationCenter::defaultCenter().addObserver(PlayerItem::didPlayToEndTimeNotification,
        [&](const Notification&) { ++ends; });
    ASSERT_TRUE(waitUntilLoaded(player));
    player->play();
    runFor(2);
    EXPECT_EQ(tickItems.size(), 3u) << "the start and two seconds";

    // A failing item gives no ticks and no end, and the old item's end never
    // comes; the observers hear once that playing stopped.
    player->replaceCurrentItem(PlayerItem::make((AppPaths::documents() / "gone.wav").string()));
    // The time belongs to the new item immediately, even before that item has loaded or failed.
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 0.0);
    ASSERT_TRUE(waitUntilLoaded(player));
    runFor(5);
    // Three ticks from the first item and one for the stop. The five seconds also pass the point
    // where the first item would have ended.
    EXPECT_EQ(tickItems.size(), 4u);
    EXPECT_EQ(ends, 0);

    // The rate carries over to a good item, which starts from zero.
    std::string next = kit::testing::makeTone("next.wav", 10.0);
    player->replaceCurrentItem(PlayerItem::make(next));
    ASSERT_TRUE(waitUntilLoaded(player));
    runFor(3);
    // Nobody calls play() again: the four new ticks are at 0, 1, 2 and 3 seconds of the new item.
    ASSERT_EQ(tickItems.size(), 8u);
    EXPECT_EQ(tickItems.back(), next);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 3.0);
}

// The host's media keys read this: the player's own state, not now-playing.
TEST_F(PlayerTest, PlaybackActivityFollowsThePlayersOwnState)
{
    auto player = makePlayer(kit::testing::makeTone("activity.wav", 2.0));
    EXPECT_FALSE(PlaybackActivity::isPlaying());
    player->play(); // still loading: a pause key should pause it
    EXPECT_TRUE(PlaybackActivity::isPlaying());
    ASSERT_TRUE(waitUntilLoaded(player));
    player->pause();
    EXPECT_FALSE(PlaybackActivity::isPlaying());
    player->play();
    runFor(3); // played to its end
    EXPECT_FALSE(PlaybackActivity::isPlaying());
    // The item stands at its end after playing through, so it is taken back to the start before
    // playing again.
    player->seek(MediaTime::zero());
    player->play();
    EXPECT_TRUE(PlaybackActivity::isPlaying());
    // The player is destroyed while playing. It has to take itself out of the activity, or the
    // static query would go on answering true.
    player.reset();
    EXPECT_FALSE(PlaybackActivity::isPlaying());
}

} // namespace
