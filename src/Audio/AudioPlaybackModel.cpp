/*
 * Holds one process-wide playback state and tells observers when it changes. Each setter compares
 * first, stores next and notifies last, so observers read the finished state and a repeated write
 * stays silent.
 */
#include "Audio/AudioPlaybackModel.h"

#include "kit/base/Checks.h"
#include "kit/base/SingletonResets.h"

namespace {
constexpr const char* changedName = "AudioPlaybackModelChanged";
}

AudioPlaybackModel& AudioPlaybackModel::shared()
{
    static auto* model = new AudioPlaybackModel; // outlives every token, at exit too
    return *model;
}

void AudioPlaybackModel::reset()
{
    auto& model = shared();
    // Written directly, without a notice: observers are not called.
    model.m_nowPlaying.reset();
    model.m_player = Player::None;
    model.m_playing = false;
}

// Tests start every case with nothing playing (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetAudioPlaybackModel { &AudioPlaybackModel::reset };

bool AudioPlaybackModel::isNowPlaying(const RadioItem& item) const
{
    // False when nothing is held; otherwise only the id counts, whatever else differs.
    return m_nowPlaying && m_nowPlaying->channelID == item.channelID;
}

void AudioPlaybackModel::setNowPlaying(const RadioItem& item, Player player)
{
    KIT_ASSERT_MAIN_THREAD();
    // The same item moving from MiniBar to FullPlayer passes this check and notifies.
    if (m_nowPlaying == item && m_player == player)
        return;
    m_nowPlaying = item;
    m_player = player;
    changed();
}

void AudioPlaybackModel::clearNowPlaying()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_nowPlaying && m_player == Player::None)
        return;
    // m_playing keeps its value; only setPlaying and reset change it.
    m_nowPlaying.reset();
    m_player = Player::None;
    changed();
}

void AudioPlaybackModel::setPlaying(bool playing)
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_playing == playing)
        return;
    m_playing = playing;
    changed();
}

kit::ObserverToken AudioPlaybackModel::observe(std::function<void()> changed)
{
    KIT_ASSERT_MAIN_THREAD();
    // The callback gets no payload and reads the state itself.
    return m_observers.addObserver(changedName, [changed = std::move(changed)](const kit::Notification&) { changed(); });
}

void AudioPlaybackModel::changed() { m_observers.post(changedName); }
