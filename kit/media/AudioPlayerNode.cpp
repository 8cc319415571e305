/*
 * Plays a queue of files into the block the engine asks for, opening each decoder only when its
 * item reaches the front. Scheduling, play() and stop() change the queue and flags under the
 * engine's lock; render() consumes them, moving to the next item inside a block so that files join
 * without a gap. Finished or stopped items hand their completion to the system queue.
 */
#include "kit/media/AudioPlayerNode.h"

#include "kit/base/Queue.h"
#include "kit/media/AudioEngine.h"
#include "kit/media/detail/AudioDecoder.h"

#include <algorithm>

namespace kit {

using namespace media_detail;

std::shared_ptr<AudioPlayerNode> AudioPlayerNode::make()
{
    return std::shared_ptr<AudioPlayerNode>(new AudioPlayerNode);
}

AudioPlayerNode::AudioPlayerNode() = default;
AudioPlayerNode::~AudioPlayerNode() = default;

void AudioPlayerNode::scheduleFile(const AudioFile& file, OnceCallback<void()> completion)
{
    scheduleSegment(file, 0, -1, std::move(completion));
}

void AudioPlayerNode::scheduleSegment(const AudioFile& file, int64_t startFrame, int64_t frameCount, OnceCallback<void()> completion)
{
    auto guard = lock();
    Scheduled item;
    item.url = file.url();
    // Frames of the file, counted at the file's rate, become engine frames.
    double scale = m_format.sampleRate > 0 && file.processingFormat().sampleRate > 0
        ? m_format.sampleRate / file.processingFormat().sampleRate
        : 1.0;
    // Decoders are opened at the engine's rate, so positions are kept in its frames: frame 1000 of
    // a 22050 Hz file becomes 2000 in a 44100 Hz engine.
    item.startFrame = static_cast<int64_t>(startFrame * scale);
    item.frameCount = frameCount < 0 ? -1 : static_cast<int64_t>(frameCount * scale);
    item.completion = std::move(completion);
    m_queue.push_back(std::move(item));
    m_everScheduled = true;
}

void AudioPlayerNode::play()
{
    auto guard = lock();
    if (m_playing)
        return;
    m_playing = true;
    m_playedFrames = 0;
}

void AudioPlayerNode::pause()
{
    auto guard = lock();
    m_playing = false;
}

void AudioPlayerNode::stop()
{
    auto guard = lock();
    m_playing = false;
    m_playedFrames = 0;
    while (!m_queue.empty()) {
        complete(m_queue.front());
        m_queue.pop_front();
    }
}

bool AudioPlayerNode::isPlaying() const
{
    auto guard = lock();
    return m_playing;
}

std::optional<AudioTime> AudioPlayerNode::playerTimeForNodeTime(const AudioTime& nodeTime) const
{
    auto guard = lock();
    if (!m_playing || !m_lastRender)
        return std::nullopt;
    // With the last render ending at 4096, a node time of 3072 is 1024 behind; 2048 played frames
    // then give player time 1024.
    int64_t behind = m_lastRender->sampleTime - nodeTime.sampleTime;
    return AudioTime{std::max<int64_t>(0, m_playedFrames - behind), m_format.sampleRate};
}

void AudioPlayerNode::complete(Scheduled& item)
{
    if (item.completion)
        systemQueue().async(std::move(item.completion));
    item.completion = nullptr;
}

void AudioPlayerNode::prepare(const AudioFormat& format)
{
    m_format = format;
}

void AudioPlayerNode::resetState()
{
    m_playing = false;
    m_playedFrames = 0;
    // Items stay queued but lose their decoder and progress, so a later play() begins each from
    // its startFrame.
    for (auto& item : m_queue) {
        item.decoder.reset();
        item.played = 0;
    }
}

void AudioPlayerNode::render(float* out, int frames, bool& ended)
{
    const int channels = m_format.channels;
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    // A paused player is silent but not ended, since it can resume.
    ended = false;
    if (!m_playing) {
        return;
    }
    int done = 0;
    while (done < frames && !m_queue.empty()) {
        Scheduled& item = m_queue.front();
        if (!item.decoder) {
            MediaError error;
            item.decoder = AudioDecoder::open(item.url, static_cast<int>(m_format.sampleRate), channels, error);
            if (item.decoder && item.startFrame > 0)
                item.decoder->seek(static_cast<double>(item.startFrame) / m_format.sampleRate);
        }
        int want = frames - done;
        if (item.frameCount >= 0)
            want = static_cast<int>(std::min<int64_t>(want, item.frameCount - item.played));
        int got = item.decoder && want > 0 ? item.decoder->read(out + static_cast<size_t>(done) * channels, want) : 0;
        // Nothing read means the segment is used up, the file is over or failed to read, or it did
        // not open; in each case the item completes and the next one fills the rest of the block.
        // An item that ends exactly with the block is popped on the next render.
        if (got <= 0) {
            complete(item);
            m_queue.pop_front();
            continue;
        }
        item.played += got;
        done += got;
    }
    m_playedFrames += frames;
    // A player that played all it was given has nothing more to say.
    ended = m_queue.empty() && m_everScheduled;
}

} // namespace kit
