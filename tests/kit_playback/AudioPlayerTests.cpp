/*
 * Plays a generated tone through an output without a sound card, so that playback follows the test
 * clock and positions can be compared exactly. The tests step time with runFor and watch the
 * finish and error callbacks. Files that cannot be opened must give no player and a filled-in
 * error.
 */
#include "kit/base/AppPaths.h"
#include "kit/playback/AudioPlayer.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <cmath>
#include <fstream>

using namespace kit;

namespace {

class AudioPlayerTest : public kit::testing::AppTest {};

TEST_F(AudioPlayerTest, PlaysPausesAndFinishesOnTheClock)
{
    MediaError error;
    auto player = AudioPlayer::make(kit::testing::makeTone("clip.wav", 2.0, 440, 44100, 1, 0.5), &error,
        AudioOutput::makeNull());
    ASSERT_TRUE(player) << error.description();
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    std::vector<bool> finishes;
    int decodeErrors = 0;
    player->onFinishPlaying = [&](bool ok) { finishes.push_back(ok); };
    player->onDecodeError = [&](const MediaError&) { ++decodeErrors; };
    player->setMeteringEnabled(true);
    ASSERT_TRUE(player->play());
    runFor(0.5);
    player->updateMeters();
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2 ≈ 0.354, about -9.0 dB; its peak of 0.5 is
    // about -6.0 dB.
    EXPECT_NEAR(player->averagePower(0), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
    EXPECT_NEAR(player->peakPower(0), 20 * std::log10(0.5), 0.5);
    player->pause();
    runFor(3);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    ASSERT_TRUE(player->play());
    // 0.5 + 1.4 = 1.9 seconds, just short of the end; 0.2 more passes 2.0.
    runFor(1.4);
    EXPECT_TRUE(finishes.empty());
    runFor(0.2);
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
    // Playing again starts over; stop goes back to the start without finishing.
    ASSERT_TRUE(player->play());
    runFor(1);
    player->stop();
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    // One second was left when stop was called, so three seconds would reveal a finish that still
    // came.
    runFor(3);
    EXPECT_EQ(finishes.size(), 1u);
    // A decode error would have been reported by the time the file is checked.
    ASSERT_TRUE(runUntilDone([&] { return player->hasCheckedFile(); }));
    EXPECT_EQ(decodeErrors, 0);
}

TEST_F(AudioPlayerTest, MissingOrBrokenFilesAreErrors)
{
    std::string broken = (AppPaths::documents() / "broken.wav").string();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the player opens it.
    std::ofstream(broken) << "RIFF....WAVEnot really";
    for (const std::string& path : {broken, (AppPaths::documents() / "none.m4a").string()}) {
        MediaError error;
        EXPECT_FALSE(AudioPlayer::make(path, &error, AudioOutput::makeNull())) << path;
        EXPECT_FALSE(error.message.empty());
    }
}

} // namespace
