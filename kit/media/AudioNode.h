// AudioNode: one processing step of an AudioEngine graph, and the graph's
// fixed nodes (the output node and the main mixer).
//
// The engine pulls audio from the output node backwards through the
// connections, one block at a time, in the engine's format (interleaved
// float). render() always fills the whole block (silence where a node has
// nothing) and reports when the node will never produce more (`ended`):
// a player that played out its schedule, or an effect whose tail drained.
// Nodes are attached to one engine at a time and locked by it.
#pragma once

#include "kit/media/AudioFile.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kit {

class AudioEngine;

// A point on a node's timeline, in frames at a rate.
struct AudioTime {
    int64_t sampleTime = 0;
    double sampleRate = 0;
    double seconds() const { return sampleRate > 0 ? static_cast<double>(sampleTime) / sampleRate : 0; }
};

class AudioNode : public std::enable_shared_from_this<AudioNode> {
public:
    virtual ~AudioNode() = default;
    // The engine time of the end of the node's latest render.
    std::optional<AudioTime> lastRenderTime() const;

protected:
    friend class AudioEngine;
    AudioNode() = default;
    // Fills out[frames × channels]; `input` renders this node's inputs (mixed).
    virtual void render(float* out, int frames, bool& ended) = 0;
    // Back to the state after attaching (drops buffered audio).
    virtual void resetState() {}
    // Called under the engine's lock when the engine's format is set.
    virtual void prepare(const AudioFormat&) {}
    // Renders this node's input(s) into out (mixing several); silence when none.
    void renderInput(float* out, int frames, bool& ended);
    // The engine's lock, held with a share of it: a node outlives its engine,
    // and a worker may ask it for its time while the engine is being destroyed.
    struct EngineLock {
        std::shared_ptr<std::recursive_mutex> mutex;
        std::unique_lock<std::recursive_mutex> held;
    };
    // Every public node call that touches render state takes it.
    EngineLock lock() const;

    // Written by the engine under its lock; read under lock().
    AudioEngine* m_engine = nullptr;
    std::atomic<std::shared_ptr<std::recursive_mutex>> m_engineLock;
    AudioFormat m_format;
    std::optional<AudioTime> m_lastRender;
};

using AudioNodePtr = std::shared_ptr<AudioNode>;

// Where the graph ends; the engine renders it.
class AudioOutputNode final : public AudioNode {
protected:
    void render(float* out, int frames, bool& ended) override { renderInput(out, frames, ended); }
};

// Sums every input, times an output volume.
class AudioMixerNode final : public AudioNode {
public:
    void setOutputVolume(float volume) { m_volume = volume; }
    float outputVolume() const { return m_volume; }

protected:
    void render(float* out, int frames, bool& ended) override;

private:
    float m_volume = 1.0f;
};

} // namespace kit
