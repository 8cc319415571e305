// AudioUnitDistortion: the distortion unit's factory presets, built from
// libavfilter. The echo presets are multi-tap echoes (aecho); wetDryMix
// (0…100) blends the effect with the dry signal.
#pragma once

#include "kit/media/AudioUnitEffect.h"

namespace kit {

enum class DistortionPreset {
    MultiEcho1 = 12,
    MultiEcho2 = 13,
    MultiEchoTight1 = 14,
    MultiEchoTight2 = 15,
};

class AudioUnitDistortion final : public AudioUnitEffect {
public:
    static std::shared_ptr<AudioUnitDistortion> make();
    void loadFactoryPreset(DistortionPreset);
    DistortionPreset preset() const { return m_preset; }
    void setWetDryMix(float percent);
    float wetDryMix() const { return m_mix; }

protected:
    std::string filterDescription() const override;

private:
    AudioUnitDistortion() = default;
    DistortionPreset m_preset = DistortionPreset::MultiEcho1;
    float m_mix = 50;
};

} // namespace kit
