// AudioLevelMeter: average (RMS) and peak power of the latest audio block,
// per channel, in decibels relative to full scale (0 dB is full scale,
// -160 dB stands for silence), for recorder and player meters.
#pragma once

#include <vector>

namespace kit {

class AudioLevelMeter {
public:
    static constexpr float silence = -160.0f;

    // Measures interleaved float frames.
    void measure(const float* samples, int frames, int channels);
    void reset();
    float averagePower(int channel) const;
    float peakPower(int channel) const;

private:
    std::vector<float> m_average;
    std::vector<float> m_peak;
};

} // namespace kit
