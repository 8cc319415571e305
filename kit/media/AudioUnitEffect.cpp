/*
 * Runs a node's input through a filter chain, one block at a time. A parameter change only marks
 * the chain dirty; the next render rebuilds it from filterDescription before using it. Render then
 * alternates between pulling filtered frames and pushing more input until the block is full or the
 * tail has run out.
 */
#include "kit/media/AudioUnitEffect.h"

#include "kit/media/detail/FilterChain.h"

#include <algorithm>

namespace kit {

using namespace media_detail;

AudioUnitEffect::AudioUnitEffect() = default;
AudioUnitEffect::~AudioUnitEffect() = default;

void AudioUnitEffect::setBypass(bool value)
{
    auto guard = lock();
    m_bypass = value;
}

void AudioUnitEffect::parametersChanged()
{
    auto guard = lock();
    m_dirty = true;
}

void AudioUnitEffect::prepare(const AudioFormat& format)
{
    m_format = format;
    m_dirty = true;
}

void AudioUnitEffect::resetState()
{
    m_chain.reset();
    m_dirty = true;
    m_inputEnded = false;
}

void AudioUnitEffect::render(float* out, int frames, bool& ended)
{
    const int channels = m_format.channels;
    const size_t count = static_cast<size_t>(frames) * channels;
    std::string description = filterDescription();
    if (m_bypass || description.empty()) {
        renderInput(out, frames, ended);
        return;
    }
    if (m_dirty || !m_chain || description != m_builtFor) {
        MediaError error;
        // Once the input has ended the old chain stays in use: a new one would never be sent the
        // end marker, and the tail still inside the old one would be lost.
        if (!m_inputEnded)
            m_chain = FilterChain::make(description, static_cast<int>(m_format.sampleRate), channels, error);
        m_builtFor = description;
        m_dirty = false;
        if (!m_chain) { // an unusable filter passes audio through rather than going silent
            renderInput(out, frames, ended);
            return;
        }
    }
    // Silence first, so a block that the loop leaves short ends in zeros.
    std::fill(out, out + count, 0.0f);
    int done = 0;
    m_input.resize(count);
    // A filter may return fewer frames than it took, so one block can need several rounds of
    // input.
    while (done < frames) {
        int got = m_chain->pull(out + static_cast<size_t>(done) * channels, frames - done);
        done += got;
        if (done >= frames)
            break;
        if (got == 0 && m_chain->finished())
            break;
        if (m_inputEnded) {
            if (got == 0 && m_chain->finished())
                break;
            if (got == 0) {
                // Draining: the sink reports its end once the tail is out.
                int more = m_chain->pull(out + static_cast<size_t>(done) * channels, frames - done);
                if (more == 0 && !m_chain->finished())
                    break;
                done += more;
            }
            continue;
        }
        bool inputEnded = false;
        renderInput(m_input.data(), frames, inputEnded);
        m_chain->push(m_input.data(), frames);
        if (inputEnded) {
            m_inputEnded = true;
            // A null push marks the end of the input; from here on the loop only pulls.
            m_chain->push(nullptr, 0);
        }
    }
    // A tail that ends exactly on the block's edge is reported by the next call, which gets no
    // frames.
    ended = m_inputEnded && m_chain->finished() && done < frames;
}

} // namespace kit
