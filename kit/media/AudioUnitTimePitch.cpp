/*
 * Clamps rate and pitch and writes them as a rubberband filter description, from which the base
 * class rebuilds its chain.
 */
#include "kit/media/AudioUnitTimePitch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

std::shared_ptr<AudioUnitTimePitch> AudioUnitTimePitch::make()
{
    return std::shared_ptr<AudioUnitTimePitch>(new AudioUnitTimePitch);
}

void AudioUnitTimePitch::setRate(float rate)
{
    m_rate = std::clamp(rate, 1.0f / 32, 32.0f);
    parametersChanged();
}

void AudioUnitTimePitch::setPitch(float cents)
{
    m_pitch = std::clamp(cents, -2400.0f, 2400.0f);
    parametersChanged();
}

std::string AudioUnitTimePitch::filterDescription() const
{
    // Neutral settings need no filter, so the base class passes the input through.
    if (m_rate == 1.0f && m_pitch == 0.0f)
        return "";
    char text[128];
    // Cents become a frequency ratio: 1200 gives 2, -1200 gives 0.5, 700 about 1.498.
    std::snprintf(text, sizeof text, "rubberband=tempo=%.6f:pitch=%.6f", static_cast<double>(m_rate),
        std::pow(2.0, m_pitch / 1200.0));
    return text;
}

} // namespace kit
