// The radio stream player against endless loopback stations.
#include "Audio/AudioPlayerUtils.h"
#include "IcyStreamServer.h"
#include "kit/playback/AudioSession.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Counts the ready notifications in readies, which the tests wait on. The observer also checks
// every notification it gets: a null object and exactly the status "ready", so any other payload
// on this channel fails the test.
class StreamPlayerTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The callback captures this, so its token is kept in a member and reset in TearDown
        // before the base class tears down.
        status = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayerUtils::changeStatusNotification,
            [this](const kit::Notification& n) {
                EXPECT_TRUE(n.object.is_null());
                EXPECT_EQ(n.userInfo, kit::Json({{"status", "ready"}}));
                ++readies;
            });
    }
    void TearDown() override
    {
        status.reset();
        AppTest::TearDown();
    }

    int readies = 0;
    kit::ObserverToken status;
};

TEST_F(StreamPlayerTest, EachPlayStartsANewStreamThatIsReadyOnce)
{
    audio_testing::IcyStreamServer first;
    audio_testing::IcyStreamServer second;
    kit::AudioSession::shared().setOutputVolume(0.5f);
    auto& radio = AudioPlayerUtils::shared();
    EXPECT_FLOAT_EQ(radio.volume(), 0.5f);

    radio.play(first.url());
    // A weak pointer does not keep the first player alive, so expired() can later show that the
    // second play released it.
    auto firstPlayer = std::weak_ptr<kit::Player>(radio.player());
    EXPECT_TRUE(radio.isPlaying());
    ASSERT_TRUE(runUntilDone([&] { return readies == 1; }));
    // Running on after the first notification leaves time for a repeated one to raise the count.
    runFor(2);
    EXPECT_EQ(readies, 1);

    radio.setVolume(0.25f);
    EXPECT_FLOAT_EQ(radio.player()->volume(), 0.25f) << "the playing stream takes the new volume";
    radio.play(second.url());
    EXPECT_TRUE(firstPlayer.expired());
    EXPECT_FLOAT_EQ(radio.player()->volume(), 0.25f);
    EXPECT_TRUE(radio.isPlaying());
    ASSERT_TRUE(runUntilDone([&] { return readies == 2; }));
    runFor(2);
    EXPECT_EQ(readies, 2);
    EXPECT_EQ(second.connections(), 1);

    // Text that is not a URL leaves the stream playing.
    auto current = radio.player();
    radio.play("not a url");
    // Comparing the pointers shows the player was kept, not replaced by an equal one.
    EXPECT_EQ(radio.player(), current);
    AudioPlayerUtils::resetShared();
}

TEST_F(StreamPlayerTest, ResumeWithoutAPlayerDoesNothingAndResumesAPausedStream)
{
    auto& radio = AudioPlayerUtils::shared();
    radio.resume();
    // With nothing played yet, resume must neither create a player nor start observing.
    EXPECT_FALSE(radio.player());
    EXPECT_FALSE(radio.isObserver());

    audio_testing::IcyStreamServer station;
    radio.play(station.url());
    ASSERT_TRUE(runUntilDone([&] { return readies == 1; }));
    radio.player()->pause();
    EXPECT_FALSE(radio.isPlaying());
    radio.resume();
    EXPECT_TRUE(radio.isPlaying());
    AudioPlayerUtils::resetShared();
}

TEST_F(StreamPlayerTest, AStreamThatFailsPostsNothing)
{
    auto& radio = AudioPlayerUtils::shared();
    radio.play("http://127.0.0.1:9/none.mp3");
    ASSERT_TRUE(runUntilDone([&] { return radio.player()->status() == kit::Player::Status::Failed; }));
    // The failure has already been reached here; the extra second would let a late notification
    // show up.
    runFor(1);
    EXPECT_EQ(readies, 0);
}

} // namespace
