/*
 * Turns a block of interleaved samples into an RMS and a peak level per channel. A new measurement
 * replaces the old levels, and a channel without one reads as silence.
 */
#include "kit/playback/AudioLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
float decibels(double amplitude)
{
    // The logarithm of 0 is minus infinity, so tiny amplitudes are answered first; 1e-8 is exactly
    // -160 dB. An amplitude of 0.5 gives about -6 dB.
    if (amplitude <= 1e-8)
        return AudioLevelMeter::silence;
    return std::max(AudioLevelMeter::silence, static_cast<float>(20.0 * std::log10(amplitude)));
}
}

void AudioLevelMeter::measure(const float* samples, int frames, int channels)
{
    // An empty block leaves the previous levels as they were.
    if (frames <= 0 || channels <= 0)
        return;
    m_average.assign(channels, silence);
    m_peak.assign(channels, silence);
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        double peak = 0;
        for (int i = 0; i < frames; ++i) {
            double value = samples[static_cast<size_t>(i) * channels + c];
            sum += value * value;
            peak = std::max(peak, std::abs(value));
        }
        m_average[c] = decibels(std::sqrt(sum / frames));
        m_peak[c] = decibels(peak);
    }
}

void AudioLevelMeter::reset()
{
    m_average.clear();
    m_peak.clear();
}

float AudioLevelMeter::averagePower(int channel) const
{
    return channel >= 0 && channel < static_cast<int>(m_average.size()) ? m_average[channel] : silence;
}

float AudioLevelMeter::peakPower(int channel) const
{
    return channel >= 0 && channel < static_cast<int>(m_peak.size()) ? m_peak[channel] : silence;
}

} // namespace kit
