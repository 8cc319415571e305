// The shared audio player over files, loopback streams and refused sources,
// timed by the manual clock.
#include "Audio/AudioPlayer.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "IcyStreamServer.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/media/MediaAccess.h"
#include "kit/testing/HangWatch.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/DrippingServer.h"
#include "kit/testing/net/LoopbackServer.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

namespace {

// Collects the player's readiness objects and progress seconds in the order they are posted. The
// player is shared, so a test that loads more than once clears these lists itself between loads.
class SharedAudioPlayerTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kit::Analytics::addSink(sink);
        // Reads the field at each call, so a test changes what the player sees just by assigning
        // videoState.
        FakeShell::installed().videoPlayerState = [this] { return videoState; };
        ready = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayer::readyToLoadAudioNotification,
            [this](const kit::Notification& n) { readyObjects.push_back(n.object); });
        progress = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayer::progressAudioNotification,
            [this](const kit::Notification& n) { ticks.push_back(n.object.get<int64_t>()); });
    }
    void TearDown() override
    {
        // The observers write into this fixture's lists, so they are let go before the rest is
        // torn down.
        ready.reset();
        progress.reset();
        AppTest::TearDown();
    }

    AudioPlayer& audio() { return AudioPlayer::shared(); }
    // Runs until a readiness notice arrives and its item has opened (a second
    // notice would come by then), then checks there was only the one.
    kit::Json waitForReady()
    {
        // Expects readyObjects to be empty when the load starts, or an older answer would be taken
        // for the new one. These checks cannot be ASSERTs because the function returns a value,
        // hence the guard for an empty list on the last line.
        EXPECT_TRUE(runUntilDone([&] { return !readyObjects.empty(); }));
        EXPECT_TRUE(runUntilDone([&] {
            auto item = audio().playerItem;
            // No item counts as settled, since a failed load leaves none and its status would
            // never change.
            return !item || item->status() != kit::PlayerItem::Status::Unknown;
        }));
        // Delivers what is already queued, so a second notice would be in the list before it is
        // counted.
        kit::mainRunLoop().drain();
        EXPECT_EQ(readyObjects.size(), 1u);
        return readyObjects.empty() ? kit::Json() : readyObjects.front();
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    static std::string writeJunk(const std::string& name)
    {
        auto path = kit::AppPaths::documents() / name;
        std::ofstream(path) << "this is not audio at all, only text";
        return path.string();
    }

    stateOfVC videoState = stateOfVC::hidden;
    std::vector<kit::Json> readyObjects;
    std::vector<int64_t> ticks;
    kit::ObserverToken ready;
    kit::ObserverToken progress;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

TEST_F(SharedAudioPlayerTest, AFileIsInstalledPausedWithItsDuration)
{
    audio().loadLocalAudio(kit::testing::makeTone("tone.wav", 3.0, 440, 8000));
    kit::Json object = waitForReady();
    ASSERT_TRUE(object.is_number_float());
    EXPECT_NEAR(object.get<double>(), 3.0, 0.01);
    ASSERT_TRUE(audio().playerItem);
    EXPECT_EQ(audio().player->currentItem(), audio().playerItem);
    // Being ready is not playing: a load leaves the player paused until play() is called.
    EXPECT_FALSE(audio().isPlaying());
}

TEST_F(SharedAudioPlayerTest, ALiveIcyStreamIsReadyWithoutADuration)
{
    audio_testing::IcyStreamServer station;
    audio().loadAudio(station.url());
    kit::Json object = waitForReady();
    ASSERT_TRUE(object.is_number_float()) << object.dump();
    // A live stream has no length, so the object is NaN, still a number and distinct from the -1
    // of a failure. NaN equals nothing, itself included, so it needs isnan.
    EXPECT_TRUE(std::isnan(object.get<double>()));
    // Lets go of the stream while the local station still exists.
    audio().player->replaceCurrentItem(nullptr);
}

TEST_F(SharedAudioPlayerTest, BrokenOrRefusedSourcesReportMinusOne)
{
    kit::testing::LoopbackServer server;
    server.reply("/missing.mp3", kit::testing::ScriptedReply::text("gone", 404));
    std::string refused;
    {
        // Lives just long enough to hand out an address. Once the block ends nothing listens on
        // that port, so a connection to it is refused.
        kit::testing::LoopbackServer closed;
        refused = closed.url("/radio.mp3");
    }
    const std::string cases[] = {
        "file://" + writeJunk("junk.mp3"),
        server.url("/missing.mp3"),
        refused,
        "ftp://127.0.0.1/song.mp3",
        "file:///etc/passwd",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        readyObjects.clear();
        audio().loadAudio(url);
        EXPECT_EQ(waitForReady(), kit::Json(AudioPlayer::loadAudioFailStatus));
    }
    EXPECT_FALSE(audio().playerItem);
}

TEST_F(SharedAudioPlayerTest, TextThatIsNotAURLPostsNothingAndKeepsTheItem)
{
    audio().loadLocalAudio(kit::testing::makeTone("tone.wav", 3.0, 440, 8000));
    waitForReady();
    auto item = audio().playerItem;
    auto asset = audio().asset;
    readyObjects.clear();
    // Unlike a source that fails to open, text that is no URL does not even report -1: the call is
    // ignored and the tone loaded before stays in place.
    audio().loadAudio("not a url");
    audio().loadAudio("");
    // No load was started, so no answer can come later.
    EXPECT_TRUE(audio().asset == asset) << "a load was started";
    runFor(1);
    EXPECT_TRUE(readyObjects.empty());
    EXPECT_EQ(audio().player->currentItem(), item);
}

TEST_F(SharedAudioPlayerTest, ASecondLoadSupersedesTheFirst)
{
    std::string first = kit::testing::makeTone("first.wav", 3.0, 440, 8000);
    // The lengths differ so that the answer tells which load it belongs to: 3 s for the first, 5 s
    // for the second.
    std::string second = kit::testing::makeTone("second.wav", 5.0, 440, 8000);
    audio().loadLocalAudio(first);
    // A weak pointer does not keep the asset alive, so its expiry marks the moment when the first
    // load is over.
    std::weak_ptr<kit::Asset> superseded = audio().asset;
    audio().loadLocalAudio(second);
    kit::Json object = waitForReady();
    // The first load's answer holds its asset until it has been delivered.
    EXPECT_TRUE(runUntilDone([&] { return superseded.expired(); }));
    // Counted again after that moment, because a late answer from the first load would make it
    // two.
    EXPECT_EQ(readyObjects.size(), 1u);
    EXPECT_NEAR(object.get<double>(), 5.0, 0.01);
    EXPECT_EQ(audio().playerItem->url(), audio().asset->url());
    EXPECT_NE(audio().playerItem->url().find("second.wav"), std::string::npos);
}

TEST_F(SharedAudioPlayerTest, SwitchingAwayFromADeadStationReturnsAtOnce)
{
    kit::testing::DrippingServer station; // never gets anywhere, nor times out
    // Twice the guard's time, so that a timeout cannot free a blocked switch before the watch has
    // fired and hide the fault.
    kit::MediaAccess::setOpenTimeout(2 * kit::testing::hangGuardSeconds);
    audio().loadAudio(station.url("/dead"));
    // The load must really be connected to the station first, or the switch would have nothing to
    // break off.
    ASSERT_TRUE(runUntilDone([&] { return station.connections() == 1; }));
    const std::string next = kit::testing::makeTone("next.wav", 2.0, 440, 8000);
    // Only the station's end would free a switch that waits for its reader.
    kit::testing::HangWatch watch([&] { station.stop(); });
    audio().loadLocalAudio(next);
    watch.dismiss();
    EXPECT_FALSE(watch.fired()) << "a blocked switch waits for the dead station";
    kit::Json object = waitForReady();
    ASSERT_TRUE(object.is_number_float());
    EXPECT_NEAR(object.get<double>(), 2.0, 0.01);
}

TEST_F(SharedAudioPlayerTest, TicksGiveTheItemsElapsedSecondsAlsoAfterASeek)
{
    audio().loadLocalAudio(kit::testing::makeTone("long.wav", 60.0, 440, 8000));
    waitForReady();
    audio().play();
    runFor(10);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back(), 10);
    EXPECT_EQ(audio().progressValue, 10);

    // One tick per second of the item: no second twice, none after a
    // pause, a seek and a play at the same second.
    EXPECT_EQ(ticks, (std::vector<int64_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    // A seek to 42.7 s: the first tick after it posts 43, the second after
    // 42, and the clock goes on from there, each tick on a whole second of
    // the item (44 at 44.0 s, 1.3 s after the seek).
    ticks.clear();
    audio().seek(42.7f);
    // The value shown right after the seek is cut down to 42, while the first tick is 43.
    EXPECT_EQ(audio().progressValue, 42);
    EXPECT_TRUE(audio().isPlaying());
    // The item now stands at 44.2 s. It passed 43.0 on the way, yet 43 is listed once, since the
    // first tick had already given it. Two seconds later, at 46.2 s, 45 and 46 have been added.
    runFor(1.5);
    EXPECT_EQ(ticks, (std::vector<int64_t> { 43, 44 }));
    runFor(2);
    EXPECT_EQ(ticks, (std::vector<int64_t> { 43, 44, 45, 46 }));

    // Paused, a seek stays paused and the time stands.
    audio().pause();
    audio().seek(5.0f);
    runFor(3);
    EXPECT_FALSE(audio().isPlaying());
    EXPECT_NEAR(audio().player->currentTime().seconds(), 5.0, 0.01);
}

TEST_F(SharedAudioPlayerTest, TheLastTickIsTheItemsWholeLength)
{
    // 5.6 s: shown as 00:05 long, so the clock stops at 00:05, not 00:06.
    audio().loadLocalAudio(kit::testing::makeTone("short.wav", 5.6, 440, 8000));
    waitForReady();
    audio().play();
    // Longer than the item, so it runs to its end and stops by itself.
    runFor(8);
    EXPECT_FALSE(audio().isPlaying());
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back(), 5);
    // The last tick alone would miss a 6 posted before a final 5, so the largest is checked as
    // well.
    EXPECT_EQ(*std::max_element(ticks.begin(), ticks.end()), 5);
}

TEST_F(SharedAudioPlayerTest, PlayOverAVideoPausesAndLogs)
{
    audio().loadLocalAudio(kit::testing::makeTone("tone.wav", 3.0, 440, 8000));
    waitForReady();
    for (auto state : {stateOfVC::minimized, stateOfVC::fullScreen}) {
        // Starts the inner player directly, past the check for a video, so that there is sound for
        // audio().play() to pause.
        audio().player->play();
        videoState = state;
        audio().play();
        EXPECT_FALSE(audio().isPlaying());
    }
    // One entry for each of the two video states: every refused play is logged once.
    EXPECT_EQ(actions(), (std::vector<std::string> {"force-pause-audio-vid-inplay", "force-pause-audio-vid-inplay"}));

    // A seek while a video shows leaves the audio paused too.
    videoState = stateOfVC::hidden;
    audio().play();
    videoState = stateOfVC::minimized;
    audio().seek(1.0f);
    EXPECT_FALSE(audio().isPlaying());
}

TEST_F(SharedAudioPlayerTest, PlayLocalOrRemoteLooksInDocumentsByOneSafeName)
{
    kit::testing::LoopbackServer server;
    server.reply("/remote.mp3", kit::testing::ScriptedReply::text("not audio"));
    kit::testing::makeTone("abc.wav", 3.0, 440, 8000);
    // Both files are named abc but differ in length, so the duration shows which was chosen: the
    // bare name "abc" must give the 3 s of abc.mp3, not the 2 s of abc.m4a.
    std::filesystem::rename(kit::AppPaths::documents() / "abc.wav", kit::AppPaths::documents() / "abc.mp3");
    kit::testing::makeTone("abc.m4a", 2.0, 440, 8000);

    struct Row {
        std::string name;
        std::optional<std::string> url;
        std::optional<double> duration; // nullopt: nothing posted
        bool asksServer;
    };
    // The remote file is text, so -1 together with a request shows that the server was tried.
    // "../Documents/abc.mp3" would lead to a file that exists, but a name with a path in it is not
    // looked up and goes to the server instead. A missing name with no URL, or an empty one,
    // starts nothing.
    const Row rows[] = {
        {"abc", server.url("/remote.mp3"), 3.0, false},
        {"abc.m4a", server.url("/remote.mp3"), 2.0, false},
        {"missing", std::nullopt, std::nullopt, false},
        {"missing", "", std::nullopt, false},
        {"../Documents/abc.mp3", server.url("/remote.mp3"), -1.0, true},
        {"missing", server.url("/remote.mp3"), -1.0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        readyObjects.clear();
        // The server's count runs on over the rows, so each row compares with its own starting
        // value.
        size_t before = server.requestCount("/remote.mp3");
        auto asset = audio().asset;
        audio().playLocalOrRemote(row.name, row.url);
        if (!row.duration) {
            // No load was started, so no answer can come later.
            EXPECT_TRUE(audio().asset == asset) << "a load was started";
            runFor(1);
            EXPECT_TRUE(readyObjects.empty());
        } else {
            EXPECT_NEAR(waitForReady().get<double>(), *row.duration, 0.01);
        }
        EXPECT_EQ(server.requestCount("/remote.mp3") > before, row.asksServer);
    }
}

TEST_F(SharedAudioPlayerTest, OnlyItsOwnItemsEndIsHeard)
{
    int ends = 0;
    auto token = audio().observeEndOfItem([&] { ++ends; });
    // A second player of its own, with no audio device behind it, whose item ends after 1 s.
    auto other = kit::Player::make(kit::PlayerItem::make(kit::testing::makeTone("other.wav", 1.0, 440, 8000)),
        kit::AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return other->status() == kit::Player::Status::ReadyToPlay; }));
    other->play();
    audio().loadLocalAudio(kit::testing::makeTone("tone.wav", 3.0, 440, 8000));
    waitForReady();
    audio().play();
    // By 2 s the other item has ended and the shared player's 3 s item has not, so a count of 1
    // here would be the wrong item's end. By 4 s its own end has come, once.
    runFor(2);
    EXPECT_EQ(ends, 0);
    runFor(2);
    EXPECT_EQ(ends, 1);
}

} // namespace
