/*
 * Pulls audio through a graph of nodes, either on its own thread paced by the clock or on demand
 * through renderOffline(). Both ways go through renderBlock(), which asks the output node for
 * samples and stamps the nodes with the new sample time. Connections are stored as
 * receiver-to-source pairs of raw pointers, and one format is shared by the whole graph. m_lock
 * guards the graph, the format and rendering, so a change to the graph falls between blocks.
 * Manual mode can be switched only while stopped, and start() is needed in both modes.
 */
#include "kit/media/AudioEngine.h"

#include "kit/base/Clock.h"

#include <algorithm>
#include <chrono>

namespace kit {

AudioEngine::AudioEngine()
    : m_output(std::make_shared<AudioOutputNode>())
{
    std::lock_guard guard(m_lock);
    link(*m_output, true);
    m_output->prepare(m_format);
}

AudioEngine::~AudioEngine()
{
    // Must come before the lock is taken: the render thread takes m_lock for each block, so
    // joining it with the lock held would deadlock.
    stop();
    std::lock_guard guard(m_lock);
    // Nodes are shared and may outlive the engine, so their back pointers are cleared.
    for (auto& node : m_nodes)
        link(*node, false);
    link(*m_output, false);
    if (m_mixer)
        link(*m_mixer, false);
}

void AudioEngine::link(AudioNode& node, bool attached)
{
    node.m_engine = attached ? this : nullptr;
    node.m_engineLock.store(attached ? m_sharedLock : nullptr);
}

void AudioEngine::attach(const AudioNodePtr& node)
{
    std::lock_guard guard(m_lock);
    if (!node || node->m_engine == this)
        return;
    link(*node, true);
    node->prepare(m_format);
    m_nodes.push_back(node);
}

void AudioEngine::detach(const AudioNodePtr& node)
{
    std::lock_guard guard(m_lock);
    if (!node || node->m_engine != this)
        return;
    // Connections hold raw pointers, so those in both directions go before the engine gives up its
    // reference to the node.
    std::erase_if(m_inputs, [&](const auto& entry) { return entry.first == node.get() || entry.second == node.get(); });
    std::erase(m_nodes, node);
    link(*node, false);
}

const std::shared_ptr<AudioMixerNode>& AudioEngine::mainMixerNode()
{
    std::lock_guard guard(m_lock);
    // Created on first request, which also changes the sound path: from then on the mixer feeds an
    // output that has no other source. It is not in m_nodes, so loops over the nodes have to
    // handle it separately.
    if (!m_mixer) {
        m_mixer = std::make_shared<AudioMixerNode>();
        link(*m_mixer, true);
        m_mixer->prepare(m_format);
    }
    return m_mixer;
}

AudioFormat AudioEngine::format() const
{
    std::lock_guard guard(m_lock);
    return m_format;
}

void AudioEngine::connect(const AudioNodePtr& from, const AudioNodePtr& to, std::optional<AudioFormat> format)
{
    std::lock_guard guard(m_lock);
    if (!from || !to || from->m_engine != this || to->m_engine != this || from == to)
        return;
    // A new format applies to the whole engine, not just to this connection, so all nodes are
    // prepared again. Samples stay interleaved floats whatever the caller asked for.
    if (format && format->sampleRate > 0 && format->channels > 0 && !(*format == m_format)) {
        m_format = *format;
        m_format.isFloat = true;
        m_format.interleaved = true;
        for (auto& node : m_nodes)
            node->prepare(m_format);
        m_output->prepare(m_format);
        if (m_mixer)
            m_mixer->prepare(m_format);
    }
    // One output bus per node; one input bus per node except the mixer.
    std::erase_if(m_inputs, [&](const auto& entry) {
        // With A feeding B, connecting A to the mixer removes A to B. Connecting C to the mixer
        // afterwards keeps A, since the mixer takes many sources.
        return entry.second == from.get() || (entry.first == to.get() && to != m_mixer);
    });
    m_inputs.emplace(to.get(), from.get());
}

void AudioEngine::disconnectNodeInput(const AudioNodePtr& node)
{
    std::lock_guard guard(m_lock);
    // Removes all sources of the node, so for the mixer this silences everything connected to it.
    // An output left without a source falls back to the main mixer.
    m_inputs.erase(node.get());
}

std::vector<AudioNode*> AudioEngine::inputsOf(const AudioNode* node) const
{
    std::vector<AudioNode*> result;
    auto [begin, end] = m_inputs.equal_range(node);
    for (auto it = begin; it != end; ++it)
        result.push_back(it->second);
    // Nothing feeds the output: the main mixer does, as on the platform.
    if (result.empty() && node == m_output.get() && m_mixer)
        result.push_back(m_mixer.get());
    return result;
}

// The caller holds m_lock, and `out` must have room for `frames` times the channel count.
void AudioEngine::renderBlock(float* out, int frames)
{
    bool ended = false;
    static_cast<AudioNode*>(m_output.get())->render(out, frames, ended);
    // Advanced before stamping, so the nodes' last render time marks the end of the block: 1024
    // after a first block of 1024 frames.
    m_sampleTime += frames;
    // Every node of a running engine took part in this render cycle.
    AudioTime now{m_sampleTime, m_format.sampleRate};
    m_output->m_lastRender = now;
    if (m_mixer)
        m_mixer->m_lastRender = now;
    for (auto& node : m_nodes)
        node->m_lastRender = now;
}

bool AudioEngine::start(MediaError* error)
{
    std::lock_guard guard(m_lock);
    if (m_running)
        return true;
    if (inputsOf(m_output.get()).empty() && m_nodes.empty()) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "the engine has nothing to play", 0};
        return false;
    }
    m_running = true;
    if (!m_manual) {
        m_stopThread = false;
        // Read before the thread exists, so the time it takes to start counts as time already due.
        double began = clock().monotonicNow();
        m_thread = std::thread([this, began] { realTimeLoop(began); });
    }
    return true;
}

void AudioEngine::realTimeLoop(double began)
{
    const int block = 1024;
    std::vector<float> buffer;
    int64_t rendered = 0;
    while (!m_stopThread) {
        double rate;
        {
            std::lock_guard guard(m_lock);
            rate = m_format.sampleRate;
        }
        // What the run loop's clock says has been heard, plus the block a device would hold.
        auto due = static_cast<int64_t>((clock().monotonicNow() - began) * rate) + block;
        if (rendered >= due) {
            // A manual clock moves without notice: look again soon.
            double wait = clock().isManual() ? 0.002 : static_cast<double>(rendered - due + 1) / rate;
            std::unique_lock lock(m_waitMutex);
            m_wake.wait_for(lock, std::chrono::duration<double>(wait), [this] { return m_stopThread.load(); });
            continue;
        }
        std::function<void(const float*, int)> handler;
        {
            std::lock_guard guard(m_lock);
            // Sized for each block, because connect() may change the channel count while the
            // engine runs.
            buffer.resize(static_cast<size_t>(block) * m_format.channels);
            renderBlock(buffer.data(), block);
            handler = m_outputHandler;
        }
        // Called on the render thread with m_lock free, so a slow handler does not block graph
        // changes. It must not call stop() or pause(), which join this very thread.
        if (handler)
            handler(buffer.data(), block);
        rendered += block;
    }
}

// Sample time and node state are kept, so a later start() continues counting from where this left
// off.
void AudioEngine::pause()
{
    stop();
}

void AudioEngine::stop()
{
    {
        // The flag changes under the mutex the loop waits with; otherwise the notify could fall
        // between its check and its sleep and be missed. m_lock is not held here, since the loop
        // may need it to reach its exit.
        std::lock_guard lock(m_waitMutex);
        m_stopThread = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
}

void AudioEngine::reset()
{
    std::lock_guard guard(m_lock);
    for (auto& node : m_nodes)
        node->resetState();
    m_output->resetState();
    if (m_mixer)
        m_mixer->resetState();
}

void AudioEngine::setOutputHandler(std::function<void(const float*, int)> handler)
{
    std::lock_guard guard(m_lock);
    // The loop copies the handler per block, so the previous one may still receive a block already
    // being rendered.
    m_outputHandler = std::move(handler);
}

bool AudioEngine::enableManualRenderingMode(const AudioFormat& format, int maximumFrameCount, MediaError* error)
{
    std::lock_guard guard(m_lock);
    if (m_running || format.sampleRate <= 0 || format.channels <= 0 || maximumFrameCount <= 0) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument,
                m_running ? "stop the engine before switching to manual rendering" : "invalid manual rendering format", 0};
        return false;
    }
    m_manual = true;
    m_maximumFrames = maximumFrameCount;
    // Offline rendering counts from zero, whatever was played before.
    m_sampleTime = 0;
    m_format = format;
    m_format.isFloat = true;
    m_format.interleaved = true;
    for (auto& node : m_nodes)
        node->prepare(m_format);
    m_output->prepare(m_format);
    if (m_mixer)
        m_mixer->prepare(m_format);
    return true;
}

void AudioEngine::disableManualRenderingMode()
{
    std::lock_guard guard(m_lock);
    // Ignored while running. The manual format stays in force afterwards, until connect() brings
    // another.
    if (!m_running)
        m_manual = false;
}

AudioEngine::ManualRenderingStatus AudioEngine::renderOffline(int frames, AudioBuffer& buffer, MediaError* error)
{
    std::lock_guard guard(m_lock);
    auto fail = [error](const char* message) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, message, 0};
        return ManualRenderingStatus::Error;
    };
    // Manual mode alone is not enough, start() must have been called as well. This result leaves
    // `error` untouched.
    if (!m_manual || !m_running)
        return ManualRenderingStatus::CannotDoInCurrentContext;
    if (frames <= 0 || frames > m_maximumFrames)
        return fail("frame count outside 1…maximumFrameCount");
    if (buffer.frameCapacity < frames || buffer.format.channels != m_format.channels)
        return fail("the buffer cannot hold the frames in the engine's format");
    // Sized to the full capacity, not to this request: 512 stereo frames in a buffer of 4096 give
    // 8192 floats, and frameLength tells how many frames are valid.
    buffer.samples.resize(static_cast<size_t>(buffer.frameCapacity) * m_format.channels);
    renderBlock(buffer.samples.data(), frames);
    buffer.frameLength = frames;
    return ManualRenderingStatus::Success;
}

} // namespace kit
