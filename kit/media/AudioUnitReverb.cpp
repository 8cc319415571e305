/*
 * Turns a reverb preset and a wet/dry mix into the description of a multi-tap echo, which the base
 * class builds and runs. The setters store their value first and then call parametersChanged, so
 * the next block is built from the new value.
 */
#include "kit/media/AudioUnitReverb.h"

#include "kit/media/detail/EchoTaps.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Prime-spaced taps from `first` to `last` ms, decaying exponentially to `tail`.
std::vector<EchoTap> room(double first, double last, int count, double start, double tail)
{
    std::vector<EchoTap> taps;
    for (int i = 0; i < count; ++i) {
        // A single tap sits at `first`; the test also avoids a division by zero.
        double position = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        // Delay and decay both change by a constant ratio from tap to tap, so early taps lie close
        // together and late ones spread out. For MediumHall the middle tap (i = 4 of 9) has
        // position 0.5: its delay is 23 * sqrt(260 / 23), or 77.3 ms, and its decay about 0.205.
        double delay = first * std::pow(last / first, position);
        taps.push_back({std::round(delay * 10) / 10, start * std::pow(tail / start, position)});
    }
    return taps;
}

} // namespace

std::shared_ptr<AudioUnitReverb> AudioUnitReverb::make()
{
    return std::shared_ptr<AudioUnitReverb>(new AudioUnitReverb);
}

void AudioUnitReverb::loadFactoryPreset(ReverbPreset preset)
{
    m_preset = preset;
    parametersChanged();
}

void AudioUnitReverb::setWetDryMix(float percent)
{
    m_mix = std::clamp(percent, 0.0f, 100.0f);
    parametersChanged();
}

std::string AudioUnitReverb::filterDescription() const
{
    std::vector<EchoTap> taps;
    switch (m_preset) {
    case ReverbPreset::SmallRoom: taps = room(7, 45, 6, 0.5, 0.08); break;
    case ReverbPreset::MediumRoom: taps = room(11, 80, 7, 0.55, 0.08); break;
    case ReverbPreset::LargeRoom: taps = room(17, 140, 8, 0.6, 0.08); break;
    case ReverbPreset::MediumHall: taps = room(23, 260, 9, 0.6, 0.07); break;
    case ReverbPreset::LargeHall: taps = room(31, 420, 10, 0.62, 0.07); break;
    case ReverbPreset::Plate: taps = room(5, 120, 10, 0.55, 0.1); break;
    case ReverbPreset::MediumChamber: taps = room(13, 180, 8, 0.58, 0.08); break;
    case ReverbPreset::LargeChamber: taps = room(19, 300, 9, 0.6, 0.08); break;
    case ReverbPreset::Cathedral: taps = room(53, 1400, 12, 0.7, 0.06); break;
    }
    return echoFilter(taps, m_mix);
}

} // namespace kit
