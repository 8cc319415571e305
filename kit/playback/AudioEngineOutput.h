// AudioEngineOutput: plays what a running AudioEngine renders through an
// AudioOutput — the machine's audio device by default — so the engine is
// heard, not only rendered.
//
// connect() installs itself as the engine's output handler. Each rendered
// block is queued on the output (channels mapped: a mono block goes to
// every output channel, extra channels are dropped), and the render thread
// waits while more than `maximumQueuedSeconds` are queued, so the device's
// pace sets the engine's. The engine's sample rate must be the output's.
// Destroying the connection silences it at once; the engine may be stopped
// and destroyed before or after. Without a device (tests, headless runs)
// connect() gives nullptr unless an output is handed in.
#pragma once

#include "kit/media/AudioEngine.h"
#include "kit/playback/AudioOutput.h"

#include <memory>

namespace kit {

class AudioEngineOutput {
public:
    static constexpr double maximumQueuedSeconds = 0.25;

    // nullptr when `output` is null and there is no audio device, or when
    // the rates differ (the error says so).
    [[nodiscard]] static std::unique_ptr<AudioEngineOutput> connect(AudioEngine& engine,
        std::unique_ptr<AudioOutput> output = nullptr, MediaError* error = nullptr);
    ~AudioEngineOutput();
    AudioEngineOutput(const AudioEngineOutput&) = delete;
    AudioEngineOutput& operator=(const AudioEngineOutput&) = delete;

    AudioOutput& output();

private:
    struct State;
    explicit AudioEngineOutput(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace kit
