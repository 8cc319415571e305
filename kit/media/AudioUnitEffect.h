// AudioUnitEffect: an engine node that runs its input through a libavfilter
// graph (the time-pitch, distortion and reverb units build on it). When its
// input ends, the effect plays out its tail (echoes, stretched remainder)
// and only then reports the end. Changing a parameter rebuilds the filter
// at the next block. Bypassed, it passes audio through untouched.
#pragma once

#include "kit/media/AudioNode.h"

namespace kit::media_detail {
class FilterChain;
}

namespace kit {

class AudioUnitEffect : public AudioNode {
public:
    ~AudioUnitEffect() override;
    void setBypass(bool value);
    bool bypass() const { return m_bypass; }

protected:
    AudioUnitEffect();
    // The filter description for the current parameters; empty passes audio through.
    virtual std::string filterDescription() const = 0;
    // Marks the filter for rebuilding (call after changing a parameter).
    void parametersChanged();

    void render(float* out, int frames, bool& ended) override;
    void resetState() override;
    void prepare(const AudioFormat&) override;

private:
    std::unique_ptr<media_detail::FilterChain> m_chain;
    std::string m_builtFor;
    bool m_dirty = true;
    bool m_bypass = false;
    bool m_inputEnded = false;
    std::vector<float> m_input;
};

} // namespace kit
