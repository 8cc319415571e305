// AudioUnitReverb: room reverberation with factory presets (from a small
// room to a cathedral), built as a dense multi-tap echo (aecho) whose taps
// and decays grow with the room. wetDryMix (0…100) blends wet and dry.
#pragma once

#include "kit/media/AudioUnitEffect.h"

namespace kit {

enum class ReverbPreset {
    SmallRoom = 0,
    MediumRoom = 1,
    LargeRoom = 2,
    MediumHall = 3,
    LargeHall = 4,
    Plate = 5,
    MediumChamber = 6,
    LargeChamber = 7,
    Cathedral = 8,
};

class AudioUnitReverb final : public AudioUnitEffect {
public:
    static std::shared_ptr<AudioUnitReverb> make();
    void loadFactoryPreset(ReverbPreset);
    ReverbPreset preset() const { return m_preset; }
    void setWetDryMix(float percent);
    float wetDryMix() const { return m_mix; }

protected:
    std::string filterDescription() const override;

private:
    AudioUnitReverb() = default;
    ReverbPreset m_preset = ReverbPreset::MediumHall;
    float m_mix = 100;
};

} // namespace kit
