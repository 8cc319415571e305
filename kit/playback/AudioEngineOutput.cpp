/*
 * Feeds the blocks an engine renders to an audio output. The output and the connected flag live in
 * one shared state, owned both by the connection object and by the handler installed in the
 * engine, so neither side has to outlive the other. The render thread reads the flag before it
 * uses the output, and the destructor clears the flag before it empties the queue.
 */
#include "kit/playback/AudioEngineOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kit {

// Shared with the engine's render thread, which may still be in a block
// after the connection is gone.
struct AudioEngineOutput::State {
    std::unique_ptr<AudioOutput> output;
    int engineChannels = 2;
    std::atomic<bool> connected{true};
    std::vector<float> mapped; // render thread only
};

std::unique_ptr<AudioEngineOutput> AudioEngineOutput::connect(AudioEngine& engine, std::unique_ptr<AudioOutput> output,
    MediaError* error)
{
    // A handed-in output is accepted whether or not it is a device; only the default one has to
    // be.
    if (!output) {
        output = AudioOutput::makeDefault();
        if (!output->isDevice()) {
            if (error)
                *error = MediaError{MediaError::Code::CannotOpen, "there is no audio device to play the engine", 0};
            return nullptr;
        }
    }
    AudioFormat format = engine.format();
    // Nothing here resamples, so unequal rates would play at the wrong speed and pitch.
    if (format.sampleRate != output->sampleRate() || format.channels <= 0) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument,
                "the engine renders at " + std::to_string(static_cast<int>(format.sampleRate))
                    + " Hz but the output plays at " + std::to_string(output->sampleRate()) + " Hz",
                0};
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->output = std::move(output);
    state->engineChannels = format.channels;
    engine.setOutputHandler([state](const float* samples, int frames) {
        if (!state->connected)
            return;
        AudioOutput& out = *state->output;
        int outChannels = out.channels();
        const float* block = samples;
        if (outChannels != state->engineChannels) {
            state->mapped.assign(static_cast<size_t>(frames) * outChannels, 0.0f);
            for (int frame = 0; frame < frames; ++frame)
                for (int channel = 0; channel < outChannels; ++channel) {
                    // Channels pair by index unless the engine is mono. An output channel past the
                    // engine's last keeps the zero from assign(): stereo into four channels fills
                    // 0 and 1 and leaves 2 and 3 silent.
                    int from = state->engineChannels == 1 ? 0 : channel;
                    if (from < state->engineChannels)
                        state->mapped[static_cast<size_t>(frame) * outChannels + channel]
                            = samples[static_cast<size_t>(frame) * state->engineChannels + from];
                }
            block = state->mapped.data();
        }
        // The device drains in real time; waiting here lets it set the pace.
        auto limit = static_cast<int64_t>(maximumQueuedSeconds * out.sampleRate());
        // At 44100 Hz the limit is 11025 frames. The flag is tested on each pass, so a closed
        // connection ends the wait after the current sleep.
        while (state->connected && out.queuedFrames() > limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (state->connected)
            out.queue(block, frames);
    });
    return std::unique_ptr<AudioEngineOutput>(new AudioEngineOutput(std::move(state)));
}

AudioEngineOutput::AudioEngineOutput(std::shared_ptr<State> state) : m_state(std::move(state)) {}

AudioEngineOutput::~AudioEngineOutput()
{
    m_state->connected = false;
    m_state->output->clear();
}

AudioOutput& AudioEngineOutput::output() { return *m_state->output; }

} // namespace kit
