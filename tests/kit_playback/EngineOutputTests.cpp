// The audio engine heard through an output: what it renders reaches the
// output, mapped to its channels, at the output's pace.
#include "kit/media/AudioFile.h"
#include "kit/media/AudioPlayerNode.h"
#include "kit/playback/AudioEngineOutput.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <cmath>
#include <mutex>

using namespace kit;

namespace {

// An output the test reads: it keeps everything queued until the test drains it.
class RecordingOutput final : public AudioOutput {
public:
    // The test and the output share this through a shared_ptr, because the output itself is moved
    // into the connection and can't be reached afterwards. The mutex guards both fields, and they
    // count different things: samples keeps everything ever queued, while queued falls again when
    // the test drains.
    struct State {
        std::mutex mutex;
        std::vector<float> samples;
        int64_t queued = 0;
    };
    RecordingOutput(std::shared_ptr<State> state, int rate, int channels)
        : m_state(std::move(state)), m_rate(rate), m_channels(channels) {}
    bool isDevice() const override { return true; }
    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    void queue(const float* samples, int frames) override
    {
        std::lock_guard lock(m_state->mutex);
        // Samples are interleaved, so the pointer covers frames times channels floats: 100 stereo
        // frames append 200 values.
        m_state->samples.insert(m_state->samples.end(), samples, samples + static_cast<size_t>(frames) * m_channels);
        m_state->queued += frames;
    }
    int64_t queuedFrames() const override
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->queued;
    }
    void clear() override
    {
        std::lock_guard lock(m_state->mutex);
        // Only the count of waiting frames is dropped. The samples stay, so framesHeard() doesn't
        // go backwards.
        m_state->queued = 0;
    }
    void setPaused(bool) override {}

private:
    std::shared_ptr<State> m_state;
    int m_rate;
    int m_channels;
};

class EngineOutputTest : public kit::testing::AppTest {
protected:
    int64_t framesHeard()
    {
        std::lock_guard lock(state->mutex);
        // This is right only while the fixture's channels equals the count the output was made
        // with, which is why the loop below sets it before making each output.
        return static_cast<int64_t>(state->samples.size()) / channels;
    }
    void drain(int64_t frames)
    {
        std::lock_guard lock(state->mutex);
        // Draining more than is queued stops at zero, since a negative queue would let the engine
        // render too far ahead.
        state->queued = std::max<int64_t>(0, state->queued - frames);
    }
    std::shared_ptr<RecordingOutput::State> state = std::make_shared<RecordingOutput::State>();
    int channels = 2;
};

} // namespace

TEST_F(EngineOutputTest, RenderedToneReachesTheOutputAtItsPace)
{
    for (int outputChannels : {2, 1}) {
        SCOPED_TRACE(outputChannels);
        state = std::make_shared<RecordingOutput::State>();
        channels = outputChannels;
        auto file = AudioFile::openForReading(kit::testing::makeTone("tone.wav", 2.0, 440, 44100, 1, 0.5));
        ASSERT_TRUE(file);
        AudioEngine engine;
        auto player = AudioPlayerNode::make();
        engine.attach(player);
        engine.connect(player, engine.mainMixerNode(), file->processingFormat());
        auto connection = AudioEngineOutput::connect(engine, std::make_unique<RecordingOutput>(state, 44100, channels));
        ASSERT_TRUE(connection);
        player->scheduleFile(*file);
        ASSERT_TRUE(engine.start());
        player->play();

        // The output never drains by itself, so the engine stops at the limit.
        const auto limit = static_cast<int64_t>(AudioEngineOutput::maximumQueuedSeconds * 44100);
        runFor(1.0); // the engine renders on the run loop's clock
        ASSERT_TRUE(runUntilDone([&] { return framesHeard() > limit; }));
        int64_t held = framesHeard();
        // The engine may overshoot the limit by up to 2048 frames, as it stops only once the queue
        // has reached it.
        EXPECT_LE(held, limit + 2048) << "rendering waits for the output";
        // At most about 2048 frames stay queued after this, so there is room for nearly a full
        // limit again; the wait below asks for half of that.
        drain(limit);
        runFor(0.5);
        ASSERT_TRUE(runUntilDone([&] { return framesHeard() > held + limit / 2; })) << "draining lets it go on";

        connection.reset();
        engine.stop();
        // The mutex is not recursive, so the connection and the engine are finished with before it
        // is taken here.
        std::lock_guard lock(state->mutex);
        ASSERT_GE(state->samples.size(), static_cast<size_t>(8192 * channels));
        double sum = 0;
        // Measures frames 4096 to 8191, past the start of the sound. In stereo that is indexes
        // 8192 to 16383.
        for (size_t i = 4096 * channels; i < 8192u * channels; ++i)
            sum += state->samples[i] * state->samples[i];
        // A sine of peak 0.5 has an RMS of about 0.354. Were the mono tone on just one of two
        // channels, the result would be 0.25 and fall outside the tolerance.
        EXPECT_NEAR(std::sqrt(sum / (4096.0 * channels)), 0.5 / std::sqrt(2.0), 0.05) << "the tone, on every channel";
    }
}

TEST_F(EngineOutputTest, RefusesAnOutputAtAnotherRate)
{
    AudioEngine engine;
    MediaError error;
    EXPECT_FALSE(AudioEngineOutput::connect(engine, std::make_unique<RecordingOutput>(state, 48000, 2), &error));
    EXPECT_NE(error.message.find("48000"), std::string::npos);
}
