/*
 * Plays short tones and bursts through an AudioEngine and measures the samples that come out:
 * pitch by zero crossings, length by the last loud sample, tails by summed squares. Offline cases
 * pull blocks until the engine's sample time reaches a total, while real-time cases install an
 * output handler and let the run loop's clock set the pace. In both, nodes are attached and
 * connected first, the mode or handler is set before start(), and play() follows it. Counters
 * shared with callbacks are atomic. The last case destroys engines while another thread questions
 * their node.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/AudioEngine.h"
#include "kit/media/AudioPlayerNode.h"
#include "kit/media/AudioUnitDistortion.h"
#include "kit/media/AudioUnitReverb.h"
#include "kit/media/AudioUnitTimePitch.h"
#include "kit/testing/TestEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace kit;

namespace {

// Filled by position in the tests: {0.95f, -368.0f, false, true, true} is rate, pitch in cents, no
// echo, reverb, medium hall. An unset rate or pitch leaves the node's default. mediumHall changes
// nothing heard unless reverb is set too, since the reverb is otherwise left unconnected.
struct Effect {
    std::optional<float> rate;
    std::optional<float> pitch;
    bool echo = false;
    bool reverb = false;
    bool mediumHall = false;
};

class AudioEngineTest : public kit::testing::AppTest {
protected:
    // Builds the voice changer's graph for an effect and renders `seconds` offline.
    std::vector<float> render(const std::string& path, const Effect& effect, double seconds, int* completions = nullptr)
    {
        // The checks in here are EXPECT_, because ASSERT_ returns without a value and cannot be
        // used in a function that returns one.
        auto file = AudioFile::openForReading(path);
        EXPECT_TRUE(file);
        AudioEngine engine;
        auto player = AudioPlayerNode::make();
        engine.attach(player);
        auto timePitch = AudioUnitTimePitch::make();
        if (effect.rate)
            timePitch->setRate(*effect.rate);
        if (effect.pitch)
            timePitch->setPitch(*effect.pitch);
        auto distortion = AudioUnitDistortion::make();
        distortion->loadFactoryPreset(DistortionPreset::MultiEcho1);
        auto reverb = AudioUnitReverb::make();
        reverb->loadFactoryPreset(effect.mediumHall ? ReverbPreset::MediumHall : ReverbPreset::Cathedral);
        reverb->setWetDryMix(effect.mediumHall ? 16 : 50);
        // The explicit conversions give the three different pointer types one element type, which
        // the braced list needs. Effects not asked for are attached as well but stay out of the
        // chain.
        for (AudioNodePtr node : {AudioNodePtr(timePitch), AudioNodePtr(distortion), AudioNodePtr(reverb)})
            engine.attach(node);
        AudioFormat format = file->processingFormat();
        engine.connect(player, timePitch, format);
        // `last` is the end of the chain so far. With echo and reverb the sound runs player,
        // time-pitch, distortion, reverb, output; with neither, the time-pitch node feeds the
        // output directly.
        AudioNodePtr last = timePitch;
        if (effect.echo) {
            engine.connect(last, distortion, format);
            last = distortion;
        }
        if (effect.reverb) {
            engine.connect(last, reverb, format);
            last = reverb;
        }
        engine.connect(last, engine.outputNode(), format);
        if (effect.reverb && !effect.echo)
            engine.connect(reverb, engine.mainMixerNode(), format);

        // 8096 is also the largest block requested below; asking for more than the mode's limit is
        // an error, as a later test shows.
        EXPECT_TRUE(engine.enableManualRenderingMode(format, 8096));
        std::atomic<int> done{0};
        player->scheduleFile(*file, [&] { ++done; });
        EXPECT_TRUE(engine.start());
        player->play();
        AudioBuffer buffer(engine.manualRenderingFormat(), 8096);
        std::vector<float> output;
        // Two seconds at 44100 Hz are 88200 frames: ten full blocks make 80960, and the last one
        // is cut to 7240.
        const int64_t total = std::llround(seconds * format.sampleRate);
        while (engine.manualRenderingSampleTime() < total) {
            int frames = static_cast<int>(std::min<int64_t>(8096, total - engine.manualRenderingSampleTime()));
            EXPECT_EQ(engine.renderOffline(frames, buffer), AudioEngine::ManualRenderingStatus::Success);
            // A short last block leaves older samples at the end of the buffer, so the copy stops
            // at the frames just rendered, times the channels.
            output.insert(output.end(), buffer.samples.begin(), buffer.samples.begin() + frames * format.channels);
        }
        auto last_render = player->lastRenderTime();
        EXPECT_TRUE(last_render);
        if (last_render) {
            EXPECT_EQ(last_render->sampleTime, total);
            auto playerTime = player->playerTimeForNodeTime(*last_render);
            EXPECT_TRUE(playerTime);
            // Without effects the player plays exactly what the engine renders;
            // time-pitch and echo tails pull it at their own pace.
            if (playerTime && !effect.rate && !effect.pitch && !effect.echo && !effect.reverb) {
                EXPECT_EQ(playerTime->sampleTime, total);
            }
        }
        // The schedule completes once its file is used up, or else when the player stops.
        if (completions) {
            // Waited for before stop(), which would complete the schedule as well and hide one
            // that did not end by itself.
            EXPECT_TRUE(runUntilDone([&] { return done > 0; }));
            *completions = done;
        }
        // The completion refers to the local `done`, so this function must not return until it has
        // run. Stopping brings it about even when part of the file is still unplayed.
        player->stop();
        EXPECT_TRUE(runUntilDone([&] { return done > 0; }));
        engine.stop();
        engine.reset();
        return output;
    }

    // A sine changes sign twice a cycle. At 440 Hz, 0.2 to 0.8 s holds about 528 crossings, and
    // 528 / 2 / 0.6 gives 440. The samples are taken as one channel, and the loop begins one past
    // `from` because it looks back a sample. A recording shorter than the window reads too low, as
    // the division still uses the full window.
    static double frequency(const std::vector<float>& samples, double from, double to, int rate = 44100)
    {
        int crossings = 0;
        for (size_t i = static_cast<size_t>(from * rate) + 1; i < static_cast<size_t>(to * rate) && i < samples.size(); ++i)
            if ((samples[i - 1] < 0) != (samples[i] < 0))
                ++crossings;
        return crossings / 2.0 / (to - from);
    }
    // Searches back from the end for the last sample above 0.02, so silence earlier in the
    // recording does not shorten the result. Silent or empty input gives 0.
    static double soundingSeconds(const std::vector<float>& samples, int rate = 44100)
    {
        for (size_t i = samples.size(); i-- > 0;)
            if (std::fabs(samples[i]) > 0.02)
                return static_cast<double>(i) / rate;
        return 0;
    }
    // A plain sum, not an average, so it grows with the window's length as well as with loudness.
    // Whatever lies past the end of the samples adds nothing.
    static double energy(const std::vector<float>& samples, double from, double to, int rate = 44100)
    {
        double sum = 0;
        for (size_t i = static_cast<size_t>(from * rate); i < static_cast<size_t>(to * rate) && i < samples.size(); ++i)
            sum += samples[i] * samples[i];
        return sum;
    }
};

} // namespace

TEST_F(AudioEngineTest, TimePitchChangesPitchOrLengthAsAsked)
{
    std::string tone = kit::testing::makeTone("tone.wav", 1.0, 440);
    int completions = 0;
    // Renders twice the tone's length, so the file is used up within the run and the silence after
    // it shows where the sound ends.
    auto plain = render(tone, {}, 2.0, &completions);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(frequency(plain, 0.2, 0.8), 440, 5);
    EXPECT_NEAR(soundingSeconds(plain), 1.0, 0.05);

    auto high = render(tone, {std::nullopt, 1000.0f}, 2.0);
    // 1200 cents make an octave, so 1000 cents multiply the pitch by about 1.78 and 440 Hz becomes
    // about 784 Hz.
    EXPECT_NEAR(frequency(high, 0.3, 0.8), 440 * std::pow(2.0, 1000.0 / 1200), 15);

    // Half the rate stretches one second to two while the pitch stays put. Three seconds are
    // rendered so that the stretched end is not cut off.
    auto slow = render(tone, {0.5f, std::nullopt}, 3.0);
    EXPECT_NEAR(soundingSeconds(slow), 2.0, 0.15);
    EXPECT_NEAR(frequency(slow, 0.4, 1.6), 440, 10);

    auto fast = render(tone, {1.5f, std::nullopt}, 2.0);
    EXPECT_NEAR(soundingSeconds(fast), 1.0 / 1.5, 0.15);
}

TEST_F(AudioEngineTest, EchoAndReverbLeaveATail)
{
    std::string burst = kit::testing::makeBurst("burst.wav", 0.2, 1.0);
    auto dry = render(burst, {}, 2.5);
    auto echo = render(burst, {std::nullopt, std::nullopt, true, false, false}, 2.5);
    // At rate 0.95 a 0.2 s burst lasts about 0.21 s, and its tail is measured from 0.35 s, a
    // little later than the others.
    auto hall = render(burst, {0.95f, -368.0f, false, true, true}, 2.5);
    auto cathedral = render(burst, {std::nullopt, std::nullopt, true, true, false}, 2.5);
    double dryTail = energy(dry, 0.3, 1.0);
    EXPECT_LT(dryTail, 1e-3);
    // The added constant matters when the dry tail is exactly silent: 100 times zero would let the
    // faintest trace pass as an echo.
    EXPECT_GT(energy(echo, 0.3, 1.0), 100 * dryTail + 1.0);
    EXPECT_GT(energy(hall, 0.35, 0.8), 100 * dryTail + 0.05);
    // Compared a second into the run, where the cathedral's longer decay and its wetter mix, 50
    // against 16, should still be heard.
    EXPECT_GT(energy(cathedral, 1.0, 2.0), energy(hall, 1.0, 2.0));
}

TEST_F(AudioEngineTest, ManualRenderingStatusesAndWritingTheResult)
{
    std::string tone = kit::testing::makeTone("tone.wav", 0.5, 440);
    auto file = AudioFile::openForReading(tone);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->length(), 22050);
    EXPECT_EQ(file->processingFormat(), (AudioFormat{44100, 1, true, true}));
    AudioEngine engine;
    auto player = AudioPlayerNode::make();
    engine.attach(player);
    engine.connect(player, engine.outputNode(), file->processingFormat());
    ASSERT_TRUE(engine.enableManualRenderingMode(file->processingFormat(), 4096));
    // Room for more than the mode's 4096 frames, so the refusal of 4097 below comes from the
    // mode's limit and not from a buffer that is too small.
    AudioBuffer buffer(engine.manualRenderingFormat(), 8096);
    // The graph is complete and the mode is set, so the missing start() is what this status
    // reports.
    EXPECT_EQ(engine.renderOffline(1024, buffer), AudioEngine::ManualRenderingStatus::CannotDoInCurrentContext);
    ASSERT_TRUE(engine.start());
    MediaError error;
    EXPECT_EQ(engine.renderOffline(4097, buffer, &error), AudioEngine::ManualRenderingStatus::Error);
    EXPECT_FALSE(error.message.empty());
    player->scheduleFile(*file);
    player->play();

    AudioFileSettings settings;
    settings.channels = 1;
    std::string outputPath = (AppPaths::documents() / "rendered.m4a").string();
    auto output = AudioFile::openForWriting(outputPath, settings);
    ASSERT_TRUE(output);
    // The 22050 frames take five blocks of 4096 and a last one of 1570.
    while (engine.manualRenderingSampleTime() < file->length()) {
        int frames = static_cast<int>(std::min<int64_t>(4096, file->length() - engine.manualRenderingSampleTime()));
        ASSERT_EQ(engine.renderOffline(frames, buffer), AudioEngine::ManualRenderingStatus::Success);
        ASSERT_TRUE(output->write(buffer));
    }
    // An m4a's index is completed on closing, so the file is read back only after this succeeds.
    ASSERT_TRUE(output->close());
    auto written = AudioFile::openForReading(outputPath);
    ASSERT_TRUE(written);
    // Lets the length differ by one AAC block of 1024 frames.
    EXPECT_NEAR(static_cast<double>(written->length()), 22050, 1024);
    EXPECT_NEAR(frequency(kit::testing::decodeAll(outputPath), 0.1, 0.4), 440, 5);
}

TEST_F(AudioEngineTest, RealTimeRenderingFeedsTheOutputAndCompletesTheSchedule)
{
    // 0.1 s at 44100 Hz is 4410 frames, the count the output has to reach below.
    std::string tone = kit::testing::makeTone("short.wav", 0.1, 440);
    auto file = AudioFile::openForReading(tone);
    ASSERT_TRUE(file);
    AudioEngine engine;
    auto player = AudioPlayerNode::make();
    engine.attach(player);
    engine.connect(player, engine.mainMixerNode(), file->processingFormat());
    std::atomic<int64_t> frames{0};
    std::atomic<bool> heard{false};
    // Installed before start(), so that the first block is counted too.
    engine.setOutputHandler([&](const float* samples, int count) {
        frames += count;
        for (int i = 0; i < count; ++i)
            if (std::fabs(samples[i]) > 0.1f)
                heard = true;
    });
    std::atomic<int> completions{0};
    player->scheduleFile(*file, [&] { ++completions; });
    ASSERT_TRUE(engine.start());
    player->play();
    runFor(0.2); // real time is the run loop's clock
    ASSERT_TRUE(runUntilDone([&] { return completions > 0; }));
    // The completion is posted as the last block is rendered, before the output has it.
    EXPECT_TRUE(runUntilDone([&] { return frames >= 4410; }));
    EXPECT_TRUE(heard);
    player->stop();
    engine.stop();
    EXPECT_FALSE(engine.isRunning());
    // Checked again after both stops: stopping must not report a finished schedule a second time.
    EXPECT_EQ(completions, 1);
}

// A real-time preview keeps the run loop's clock, so a test's clock decides
// how much is heard and when the preview ends.
TEST_F(AudioEngineTest, RealTimePreviewEndsOnTheRunLoopsClock)
{
    auto file = AudioFile::openForReading(kit::testing::makeTone("preview.wav", 1.0, 440, 44100, 2));
    ASSERT_TRUE(file);
    AudioEngine engine;
    auto player = AudioPlayerNode::make();
    engine.attach(player);
    engine.connect(player, engine.mainMixerNode(), file->processingFormat());
    // Each block is checked as it is rendered: never more than the clock
    // says has been heard, plus the block a device holds and the one being made.
    const double began = clock->monotonicNow();
    std::atomic<int64_t> heard{0};
    std::atomic<int64_t> ahead{0};
    engine.setOutputHandler([&](const float*, int frames) {
        heard += frames;
        // After 0.1 s on the clock, 4410 + 2048 = 6458 frames are allowed. `ahead` starts at 0 and
        // keeps the largest excess, so a single early block is remembered to the end of the test.
        auto allowed = static_cast<int64_t>((clock->monotonicNow() - began) * 44100) + 2 * 1024;
        ahead = std::max<int64_t>(ahead, heard - allowed);
    });
    std::atomic<bool> done{false};
    player->scheduleFile(*file, [&] { done = true; });
    ASSERT_TRUE(engine.start());
    player->play();
    runFor(0.5);
    ASSERT_TRUE(runUntilDone([&] { return heard >= 22050; }));
    // Half of the one-second tone is still to come, so an end reported by now would be early.
    EXPECT_FALSE(done);
    // Brings the clock to at least 1.1 s, past the tone's end.
    runFor(0.6);
    ASSERT_TRUE(runUntilDone([&] { return done.load(); }));
    engine.stop();
    EXPECT_LE(heard, 44100 + 6 * 1024);
    EXPECT_LE(ahead, 0) << "frames rendered before the clock reached them";
}

// A play's end is reported on a worker that asks the player for its time,
// and the screen may drop the engine at that moment: the node must neither
// lock a destroyed engine's mutex nor find it still attached afterwards.
TEST_F(AudioEngineTest, ANodeAskedOnAnotherThreadOutlivesItsEngine)
{
    // Made outside the loop: one node is attached to engine after engine, and the worker questions
    // it throughout.
    auto player = AudioPlayerNode::make();
    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    std::thread worker([&] {
        while (!done) {
            (void)player->lastRenderTime();
            ++asked;
        }
    });
    // Whether an ask meets the destruction is a matter of timing, so it is tried many times over.
    for (int i = 0; i < 2000; ++i) {
        auto engine = std::make_unique<AudioEngine>();
        // If `asked` reads 10, the loop below waits for 12: the ask counted as 11 may have begun
        // before the attach, the one counted as 12 began after it.
        engine->attach(player);
        // Goes while the worker is asking: at least one ask began after the attach.
        for (const int before = asked; asked < before + 2;)
            std::this_thread::yield();
        engine.reset();
    }
    done = true;
    // The worker uses the locals by reference and has to be joined before they go; destroying a
    // joinable std::thread would also end the process.
    worker.join();
    EXPECT_FALSE(player->lastRenderTime());
}
