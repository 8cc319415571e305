/*
 * Mixes a node's inputs by calling render() on each for the same block, and gives nodes the
 * engine's lock through a shared pointer that can outlive the engine.
 */
#include "kit/media/AudioNode.h"

#include "kit/media/AudioEngine.h"

#include <algorithm>

namespace kit {

std::optional<AudioTime> AudioNode::lastRenderTime() const
{
    auto guard = lock();
    return m_lastRender;
}

AudioNode::EngineLock AudioNode::lock() const
{
    // With no mutex set, the caller gets an empty guard and goes on unlocked. EngineLock declares
    // held after mutex, so it unlocks before the share of the mutex is dropped.
    auto mutex = m_engineLock.load();
    if (!mutex)
        return {};
    std::unique_lock held(*mutex);
    return { std::move(mutex), std::move(held) };
}

void AudioNode::renderInput(float* out, int frames, bool& ended)
{
    const size_t count = static_cast<size_t>(frames) * m_format.channels;
    std::fill(out, out + count, 0.0f);
    auto inputs = m_engine ? m_engine->inputsOf(this) : std::vector<AudioNode*>{};
    ended = true;
    if (inputs.empty())
        return;
    std::vector<float> block(inputs.size() > 1 ? count : 0);
    for (AudioNode* input : inputs) {
        bool inputEnded = false;
        float* target = inputs.size() > 1 ? block.data() : out;
        input->render(target, frames, inputEnded);
        if (inputs.size() > 1)
            for (size_t i = 0; i < count; ++i)
                out[i] += block[i];
        // One input still playing keeps the whole mix going: true and false give false.
        ended = ended && inputEnded;
    }
}

void AudioMixerNode::render(float* out, int frames, bool& ended)
{
    renderInput(out, frames, ended);
    if (m_volume != 1.0f)
        for (size_t i = 0; i < static_cast<size_t>(frames) * m_format.channels; ++i)
            out[i] *= m_volume;
}

} // namespace kit
