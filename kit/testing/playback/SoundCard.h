// SoundCard: a sound device for tests that keeps what the app plays to it.
//
// Installed, it is what AudioOutput::makeDefault() gives, so every player
// and audio engine the app makes from then on plays into it as into the
// machine's device (a device output: players decode their sound for it).
// It plays whatever is queued at once, so a player's sound arrives as fast
// as it is decoded, ahead of the player's clock: a test judges what sound
// came (how much, how loud, which), not when. Each output the app made is
// kept apart (one per player); heard() joins them in the order they were
// made. Samples are kept up to a cap per output (their count and loudness
// go on beyond it). Safe from any thread; the installation ends with the
// token.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kit::testing {

class SoundCard {
public:
    // The device's format, as SDL opens the machine's device.
    static constexpr int sampleRate = 44100;
    static constexpr int channels = 2;
    // Samples kept per output: two minutes.
    static constexpr int64_t keptFrames = int64_t(sampleRate) * 120;

    struct Heard {
        int64_t frames = 0; // every frame played
        float loudest = 0; // largest absolute sample
        std::vector<float> mono; // the kept frames, channels averaged
        double seconds() const { return double(frames) / sampleRate; }
        // Root mean square of the kept frames (0 for none).
        double rms() const;
    };

    // Makes the card the default output until the returned token goes.
    [[nodiscard]] static std::shared_ptr<SoundCard> install();
    ~SoundCard();

    // Everything played since install() or the last forget().
    Heard heard() const;
    // What each output heard, in the order the app made them.
    std::vector<Heard> outputs() const;
    // How many outputs the app has made.
    int outputCount() const;
    // Forgets what was heard so far (outputs stay).
    void forget();

    // What each output heard, shared with the output.
    struct Output;

private:
    SoundCard() = default;
    // Shared with the installed factory, which adds the outputs it makes.
    struct Outputs {
        std::mutex mutex;
        std::vector<std::shared_ptr<Output>> list;
    };
    std::shared_ptr<Outputs> m_outputs = std::make_shared<Outputs>();
};

} // namespace kit::testing
