// AudioEngine: a graph of audio nodes (players, effects, the main mixer)
// ending in the output node, rendered in blocks.
//
// attach() nodes, connect() them (a connection replaces whatever the
// source's output or a non-mixer destination's input was connected to);
// when nothing feeds the output node, the main mixer does. start() renders
// in real time on a worker thread and hands each block to the output
// handler (the platform audio device; nothing is heard without one). Real
// time is the run loop's clock, as for the players: the thread renders what
// the clock says has been heard, one block ahead, so a preview on a
// ManualClock moves only as the test moves the clock.
// enableManualRenderingMode() instead renders on demand, offline:
// renderOffline() fills at most maximumFrameCount frames per call.
// stop() halts rendering; reset() also clears buffered audio in every node.
#pragma once

#include "kit/media/AudioNode.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kit {

class AudioEngine {
public:
    enum class ManualRenderingStatus { Error = -1, Success = 0, InsufficientDataFromInputNode = 1, CannotDoInCurrentContext = 2 };

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void attach(const AudioNodePtr& node);
    void detach(const AudioNodePtr& node);
    // format nullopt keeps the engine's format (44.1 kHz stereo until set).
    void connect(const AudioNodePtr& from, const AudioNodePtr& to, std::optional<AudioFormat> format = std::nullopt);
    void disconnectNodeInput(const AudioNodePtr& node);
    const std::shared_ptr<AudioOutputNode>& outputNode() const { return m_output; }
    const std::shared_ptr<AudioMixerNode>& mainMixerNode();
    AudioFormat format() const;

    bool start(MediaError* error = nullptr);
    void pause();
    void stop();
    void reset();
    bool isRunning() const { return m_running; }
    // Real-time output: receives each rendered block on the render thread.
    void setOutputHandler(std::function<void(const float* samples, int frames)> handler);

    bool enableManualRenderingMode(const AudioFormat& format, int maximumFrameCount, MediaError* error = nullptr);
    void disableManualRenderingMode();
    bool isInManualRenderingMode() const { return m_manual; }
    int manualRenderingMaximumFrameCount() const { return m_maximumFrames; }
    AudioFormat manualRenderingFormat() const { return format(); }
    // Engine time of the next frame rendered offline.
    int64_t manualRenderingSampleTime() const { return m_sampleTime; }
    ManualRenderingStatus renderOffline(int frames, AudioBuffer& buffer, MediaError* error = nullptr);

private:
    friend class AudioNode;
    std::vector<AudioNode*> inputsOf(const AudioNode* node) const;
    void renderBlock(float* out, int frames);
    // Renders from `began` (a kit::clock() reading taken by start()).
    void realTimeLoop(double began);
    // Ties a node to this engine (or to none), under the engine's lock.
    void link(AudioNode& node, bool attached);

    // Shared with the attached nodes, which may still be locking it as the engine goes.
    std::shared_ptr<std::recursive_mutex> m_sharedLock = std::make_shared<std::recursive_mutex>();
    std::recursive_mutex& m_lock = *m_sharedLock;
    std::vector<AudioNodePtr> m_nodes;
    std::multimap<const AudioNode*, AudioNode*> m_inputs; // destination → sources
    std::shared_ptr<AudioOutputNode> m_output;
    std::shared_ptr<AudioMixerNode> m_mixer;
    AudioFormat m_format{44100, 2, true, true};
    std::atomic<bool> m_running{false};
    bool m_manual = false;
    int m_maximumFrames = 0;
    int64_t m_sampleTime = 0;
    std::function<void(const float*, int)> m_outputHandler;
    std::thread m_thread;
    std::atomic<bool> m_stopThread{false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake; // ends the render thread's wait on stop()
};

} // namespace kit
