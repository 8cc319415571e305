// The players, the recorder and the media calls that answer on the main queue
// are main-thread types: a call from another thread is a failed check.
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/testing/CheckFailures.h"
#include "kit/media/ImageGenerator.h"
#include "kit/playback/AudioPlayer.h"
#include "kit/playback/AudioRecorder.h"
#include "kit/playback/Player.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <functional>
#include <string>
#include <vector>

using namespace kit;

namespace {

// Runs one table of calls twice over the same objects, first from another thread and then on the
// main thread. The first pass expects a single failed check from each call, the second none. Two
// of the calls also report back through a shared counter, which is read once both passes are over.
class ThreadCheckTest : public kit::testing::AppTest { };

TEST_F(ThreadCheckTest, MainThreadCallsFromAnotherThreadFailTheirCheck)
{
    // With the checks compiled out the first pass would have no failure to collect, so the test
    // stops here with a plain reason.
    ASSERT_TRUE(KIT_CHECKS) << "tests build with the checks on";
    std::string tone = kit::testing::makeTone("tone.wav", 1.0, 440, 44100, 1, 0.5);
    auto player = Player::make(PlayerItem::make(tone), AudioOutput::makeNull());
    auto audioPlayer = AudioPlayer::make(tone, nullptr, AudioOutput::makeNull());
    auto recorder = AudioRecorder::make((AppPaths::documents() / "take.m4a").string(), {}, nullptr,
        AudioCaptureSource::makeTone());
    auto asset = Asset::make(tone);
    ImageGenerator generator(asset);
    int answers = 0;
    // The rows dereference these pointers, so a null one ends the test before the table is built.
    ASSERT_TRUE(player && audioPlayer && recorder);

    struct Row {
        const char* call;
        std::function<void()> run;
    };
    // Order matters in the main-thread pass: play and seek come before the row that takes the
    // player's item away. The lambdas capture by reference, so everything they use is declared
    // above.
    const Row rows[] = {
        { "Player::play", [&] { player->play(); } },
        { "Player::seek", [&] { player->seek(MediaTime::fromSeconds(0.5, 600)); } },
        { "Player::replaceCurrentItem", [&] { player->replaceCurrentItem(nullptr); } },
        { "AudioPlayer::play", [&] { audioPlayer->play(); } },
        { "AudioRecorder::record", [&] { recorder->record(); } },
        { "Asset::loadValuesAsynchronously", [&] { asset->loadValuesAsynchronously({ "duration" }, [&] { ++answers; }); } },
        { "ImageGenerator::generateImageAsynchronously",
            [&] { generator.generateImageAsynchronously(MediaTime::zero(), [&](auto&&...) { ++answers; }); } },
    };
    for (const Row& row : rows) {
        auto messages = kit::testing::failedChecks(row.run, true);
        // Must stop the test rather than just record a failure, since the next line reads
        // messages[0].
        ASSERT_EQ(messages.size(), 1u) << row.call;
        EXPECT_NE(messages[0].find("must run on the main queue"), std::string::npos) << row.call << ": " << messages[0];
    }
    // The same calls on the main thread pass.
    for (const Row& row : rows)
        EXPECT_TRUE(kit::testing::failedChecks(row.run, false).empty()) << row.call;
    // The asset and generator rows add one each when they answer, so the main-thread pass alone
    // brings the count from 0 to 2. Waiting here also lets both answers arrive while the counter
    // they refer to still exists.
    EXPECT_TRUE(runUntilDone([&] { return answers == 2; })) << "only the calls made on the main thread answer";
    // The main-thread pass really called record, so the recorder is stopped before it goes out of
    // scope.
    recorder->stop();
}

} // namespace
