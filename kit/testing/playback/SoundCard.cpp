/*
 * Replaces the app's default audio output with one that measures and stores the samples queued to
 * it. The installed factory adds a record to a shared list for each output it makes, the output
 * writes into its record, and the card reads copies for the test. The list has one lock and each
 * record another; where both are needed, the list's is taken first.
 */
#include "kit/testing/playback/SoundCard.h"

#include "kit/playback/AudioOutput.h"

#include <algorithm>
#include <cmath>

namespace kit::testing {

// What one output heard; shared by the output (on a decoding thread) and the card.
struct SoundCard::Output {
    std::mutex mutex;
    Heard heard;
};

namespace {

class CardOutput final : public AudioOutput {
public:
    explicit CardOutput(std::shared_ptr<SoundCard::Output> output) : m_output(std::move(output)) {}
    bool isDevice() const override { return true; }
    int sampleRate() const override { return SoundCard::sampleRate; }
    int channels() const override { return SoundCard::channels; }
    void queue(const float* samples, int frames) override
    {
        if (frames <= 0)
            return;
        std::lock_guard lock(m_output->mutex);
        auto& heard = m_output->heard;
        heard.frames += frames;
        // Room left under the cap, worked out once for the whole block. With 100 frames of room
        // and 1024 queued, the first 100 are stored, while the count and the loudest sample still
        // take in all 1024.
        const int64_t keep = std::clamp<int64_t>(SoundCard::keptFrames - int64_t(heard.mono.size()), 0, frames);
        for (int frame = 0; frame < frames; ++frame) {
            float sum = 0;
            for (int channel = 0; channel < SoundCard::channels; ++channel) {
                const float sample = samples[frame * SoundCard::channels + channel];
                heard.loudest = std::max(heard.loudest, std::abs(sample));
                sum += sample;
            }
            if (frame < keep)
                heard.mono.push_back(sum / SoundCard::channels);
        }
    }
    // Played as soon as it is queued.
    int64_t queuedFrames() const override { return 0; }
    void clear() override { }
    void setPaused(bool) override { }

private:
    std::shared_ptr<SoundCard::Output> m_output;
};

} // namespace

double SoundCard::Heard::rms() const
{
    if (mono.empty())
        return 0;
    double sum = 0;
    for (float sample : mono)
        sum += double(sample) * sample;
    return std::sqrt(sum / double(mono.size()));
}

std::shared_ptr<SoundCard> SoundCard::install()
{
    auto card = std::shared_ptr<SoundCard>(new SoundCard);
    // The factory holds the list and not the card, so it doesn't keep the card alive, and the
    // card's destructor can run when the test drops its token.
    AudioOutput::setDefaultFactory([outputs = card->m_outputs]() -> std::unique_ptr<AudioOutput> {
        auto output = std::make_shared<Output>();
        std::lock_guard lock(outputs->mutex);
        outputs->list.push_back(output);
        return std::make_unique<CardOutput>(std::move(output));
    });
    return card;
}

SoundCard::~SoundCard() { AudioOutput::setDefaultFactory(nullptr); }

std::vector<SoundCard::Heard> SoundCard::outputs() const
{
    std::lock_guard lock(m_outputs->mutex);
    std::vector<Heard> all;
    for (const auto& output : m_outputs->list) {
        std::lock_guard outputLock(output->mutex);
        all.push_back(output->heard);
    }
    return all;
}

SoundCard::Heard SoundCard::heard() const
{
    Heard joined;
    // This walks a copy, so no lock is held while the sound is joined.
    for (auto& output : outputs()) {
        joined.frames += output.frames;
        joined.loudest = std::max(joined.loudest, output.loudest);
        joined.mono.insert(joined.mono.end(), output.mono.begin(), output.mono.end());
    }
    return joined;
}

int SoundCard::outputCount() const
{
    std::lock_guard lock(m_outputs->mutex);
    return static_cast<int>(m_outputs->list.size());
}

void SoundCard::forget()
{
    std::lock_guard lock(m_outputs->mutex);
    for (const auto& output : m_outputs->list) {
        std::lock_guard outputLock(output->mutex);
        // The record is emptied in place because its output still writes to it; the full cap is
        // available again.
        output->heard = Heard();
    }
}

} // namespace kit::testing
