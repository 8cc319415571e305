/*
 * Decodes the sound of a URL on a thread of its own and keeps about half a second of it queued in
 * an audio output. The control calls leave a playing flag, a seek position and a volume under one
 * mutex, and the thread picks them up on its next pass. It tells the handler, on the main queue,
 * when the output runs dry and when sound is queued again.
 */
#include "kit/playback/detail/PlaybackFeeder.h"

#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/media/detail/AudioDecoder.h"

#include <chrono>
#include <utility>
#include <vector>

namespace kit::media_detail {

PlaybackFeeder::PlaybackFeeder(std::string url, AudioOutput& output, std::function<void(bool)> onBuffering)
    : m_url(std::move(url)), m_output(output), m_onBuffering(std::move(onBuffering))
{
    m_thread = std::thread([this] { run(); });
}

PlaybackFeeder::~PlaybackFeeder()
{
    *m_alive = false;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joining comes before the last clear, since a running thread could still queue a block after
    // it.
    m_thread.join();
    m_output.clear();
}

void PlaybackFeeder::play(double fromSeconds)
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = true;
        m_seekTo = fromSeconds;
    }
    m_output.clear();
    m_output.setPaused(false);
    m_wake.notify_all();
}

void PlaybackFeeder::pause()
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = false;
    }
    m_output.setPaused(true);
    m_output.clear();
}

void PlaybackFeeder::setVolume(float volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

void PlaybackFeeder::run()
{
    std::unique_ptr<AudioDecoder> decoder;
    bool ended = false;
    bool reportedEmpty = false;
    bool started = false;
    std::vector<float> block;
    // Half a second in frames: at 48000 Hz the target is 24000, which six full blocks of 4096
    // reach (24576).
    const int64_t target = m_output.sampleRate() / 2;
    auto report = [this](bool empty) {
        mainQueue().async(weakBind(m_alive, [handler = m_onBuffering, empty](bool& alive) {
            if (alive && handler)
                handler(empty);
        }));
    };
    while (true) {
        std::optional<double> seekTo;
        float volume;
        {
            std::unique_lock lock(m_mutex);
            // The timeout matters as much as the wake-ups: while sound is still queued, it is what
            // brings the thread round to top it up.
            m_wake.wait_for(lock, std::chrono::milliseconds(20),
                [this] { return m_stopping || m_seekTo || (m_playing && !m_output.queuedFrames()); });
            if (m_stopping)
                return;
            if (!m_playing && !m_seekTo)
                continue;
            seekTo = std::exchange(m_seekTo, std::nullopt);
            volume = m_volume;
        }
        if (!decoder) {
            MediaError error;
            decoder = AudioDecoder::open(m_url, m_output.sampleRate(), m_output.channels(), error);
            if (!decoder)
                return; // the item itself reports why it cannot be opened
        }
        if (seekTo) {
            decoder->seek(*seekTo);
            ended = false;
            started = false;
        }
        if (ended)
            continue;
        int64_t queued = m_output.queuedFrames();
        // An empty queue counts as running dry only once something was queued since the last seek,
        // and is reported once until sound returns.
        if (started && queued == 0 && !reportedEmpty) {
            reportedEmpty = true;
            report(true);
        }
        while (queued < target) {
            {
                // A pause, a seek or the end stops filling at once.
                std::lock_guard lock(m_mutex);
                if (m_stopping || !m_playing || m_seekTo)
                    break;
            }
            block.resize(4096 * static_cast<size_t>(m_output.channels()));
            int frames = decoder->read(block.data(), 4096);
            // Zero or a negative count ends filling until the next seek clears the flag.
            if (frames <= 0) {
                ended = true;
                break;
            }
            // Volume is baked into the samples, so a change isn't heard until the sound already
            // queued has played.
            for (size_t i = 0; i < static_cast<size_t>(frames * m_output.channels()); ++i)
                block[i] *= volume;
            m_output.queue(block.data(), frames);
            queued += frames;
            started = true;
        }
        if (reportedEmpty && queued > 0) {
            reportedEmpty = false;
            report(false);
        }
    }
}

} // namespace kit::media_detail
