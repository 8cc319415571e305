/*
 * Guards what one generator's runs share, with an atomic flag for admission and one mutex for the
 * rest. A run passes beginRun(), is stored by keepRun() and is let go by endRun(); in between, run
 * and state hold each other, and endRun() is what breaks that cycle. Sounds and runs leaving the
 * state are moved out under the lock and cancelled or released after it.
 */
#include "VideoEditor/VideoGeneratorState.h"

#include "VideoEditor/VideoGeneratorRun.h"
#include "VideoEditor/VideoGeneratorSound.h"

#include "kit/base/Queue.h"

// Defined here because destroying the unique_ptr queues needs the complete kit::DispatchQueue,
// which the header only declares.
VideoGeneratorState::VideoGeneratorState() = default;
VideoGeneratorState::~VideoGeneratorState() = default;

// The exchange returns the old value, so of several callers at once just the one that found false
// gets true.
bool VideoGeneratorState::beginRun() { return !m_busy.exchange(true); }

void VideoGeneratorState::keepRun(std::shared_ptr<VideoGeneratorRun> run)
{
    std::lock_guard lock(m_mutex);
    m_currentRun = std::move(run);
}

void VideoGeneratorState::endRun(const VideoGeneratorRun* run)
{
    // Outlives the lock, so a run whose last reference this is gets destroyed with m_mutex free.
    std::shared_ptr<VideoGeneratorRun> ended;
    {
        std::lock_guard lock(m_mutex);
        if (run && m_currentRun.get() == run)
            ended = std::move(m_currentRun);
    }
    // Cleared whatever run was passed, so only the caller whose beginRun() succeeded may end it.
    m_busy = false;
}

void VideoGeneratorState::keepSoundAhead(SoundSource source, std::shared_ptr<VideoGeneratorSound> sound)
{
    std::shared_ptr<VideoGeneratorSound> replaced;
    {
        std::lock_guard lock(m_mutex);
        replaced = std::exchange(m_soundAhead, std::move(sound));
        m_soundAheadSource = std::move(source);
    }
    if (replaced)
        replaced->cancel();
}

std::shared_ptr<VideoGeneratorSound> VideoGeneratorState::takeSoundAhead(const SoundSource& source)
{
    std::lock_guard lock(m_mutex);
    if (!m_soundAhead || !(m_soundAheadSource == source))
        return nullptr;
    return std::exchange(m_soundAhead, nullptr);
}

void VideoGeneratorState::dropSoundAhead(const std::shared_ptr<VideoGeneratorSound>& sound)
{
    {
        std::lock_guard lock(m_mutex);
        // Compared by identity: a sound that a run has taken, or that was replaced, must not be
        // cancelled from here.
        if (!sound || m_soundAhead != sound)
            return;
        m_soundAhead.reset();
    }
    sound->cancel();
}

kit::DispatchQueue& VideoGeneratorState::generateQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_generateQueue)
        m_generateQueue = std::make_unique<kit::DispatchQueue>("generate");
    return *m_generateQueue;
}

std::shared_ptr<kit::DispatchQueue> VideoGeneratorState::mediaInputQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_mediaInputQueue)
        m_mediaInputQueue = std::make_shared<kit::DispatchQueue>("mediaInputQueue");
    return m_mediaInputQueue;
}

kit::DispatchQueue& VideoGeneratorState::mergeAudioQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_mergeAudioQueue)
        m_mergeAudioQueue = std::make_unique<kit::DispatchQueue>("merge audio");
    return *m_mergeAudioQueue;
}

kit::DispatchQueue& VideoGeneratorState::reverseQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_reverseQueue)
        m_reverseQueue = std::make_unique<kit::DispatchQueue>("mediaInputQueue");
    return *m_reverseQueue;
}
