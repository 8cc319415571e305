/*
 * Builds an echo filter description from the chosen preset's list of taps and the wet/dry mix, and
 * calls parametersChanged() after each change to either.
 */
#include "kit/media/AudioUnitDistortion.h"

#include "kit/media/detail/EchoTaps.h"

#include <algorithm>

namespace kit {

std::shared_ptr<AudioUnitDistortion> AudioUnitDistortion::make()
{
    return std::shared_ptr<AudioUnitDistortion>(new AudioUnitDistortion);
}

void AudioUnitDistortion::loadFactoryPreset(DistortionPreset preset)
{
    m_preset = preset;
    // Loading a preset puts the mix back to 50, so a caller's own mix must be set after it.
    m_mix = 50;
    parametersChanged();
}

void AudioUnitDistortion::setWetDryMix(float percent)
{
    // Values out of range are clamped: 130 becomes 100 and -5 becomes 0.
    m_mix = std::clamp(percent, 0.0f, 100.0f);
    parametersChanged();
}

std::string AudioUnitDistortion::filterDescription() const
{
    std::vector<EchoTap> taps;
    switch (m_preset) {
    case DistortionPreset::MultiEcho1:
        taps = {{110, 0.8}, {220, 0.6}, {330, 0.45}, {440, 0.3}, {550, 0.2}};
        break;
    case DistortionPreset::MultiEcho2:
        taps = {{170, 0.8}, {340, 0.6}, {510, 0.45}, {680, 0.3}};
        break;
    case DistortionPreset::MultiEchoTight1:
        taps = {{40, 0.7}, {80, 0.5}, {120, 0.35}, {160, 0.2}};
        break;
    case DistortionPreset::MultiEchoTight2:
        taps = {{25, 0.7}, {50, 0.5}, {75, 0.35}, {100, 0.2}, {125, 0.1}};
        break;
    }
    return echoFilter(taps, m_mix);
}

} // namespace kit
