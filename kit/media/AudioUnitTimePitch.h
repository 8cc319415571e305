// AudioUnitTimePitch: changes speed and pitch independently (rubberband).
// rate 1/32…32 (2 plays twice as fast, same pitch); pitch −2400…2400 cents
// (1200 is an octave up, same speed).
#pragma once

#include "kit/media/AudioUnitEffect.h"

namespace kit {

class AudioUnitTimePitch final : public AudioUnitEffect {
public:
    static std::shared_ptr<AudioUnitTimePitch> make();
    void setRate(float rate);
    float rate() const { return m_rate; }
    void setPitch(float cents);
    float pitch() const { return m_pitch; }

protected:
    std::string filterDescription() const override;

private:
    AudioUnitTimePitch() = default;
    float m_rate = 1.0f;
    float m_pitch = 0.0f;
};

} // namespace kit
