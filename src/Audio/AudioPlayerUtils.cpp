/*
 * Streams radio through a kit player and posts a ready notification when the current item can
 * play. play() builds a new player for its URL, sets the kept volume, starts it and calls
 * observeStatus(), which subscribes to that player's item. resume() restarts the same player and
 * subscribes if that has not happened yet. m_volume outlives the players, while m_statusObserver
 * and m_isObserver belong to the current one.
 */
#include "Audio/AudioPlayerUtils.h"

#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/SingletonResets.h"
#include "kit/net/Url.h"
#include "kit/playback/AudioSession.h"

#include <cstdio>
#include <memory>

namespace {
// Holding the object through a pointer lets resetShared() destroy it and the next shared() build
// another. A reference kept from shared() is therefore dead after a reset.
std::unique_ptr<AudioPlayerUtils>& streamPlayerInstance()
{
    static std::unique_ptr<AudioPlayerUtils> utils;
    return utils;
}
}

AudioPlayerUtils& AudioPlayerUtils::shared()
{
    auto& utils = streamPlayerInstance();
    if (!utils)
        utils = std::make_unique<AudioPlayerUtils>();
    return *utils;
}

void AudioPlayerUtils::resetShared() { streamPlayerInstance().reset(); }

// The session's output volume replaces the default of 1 given in the class, so the first stream
// starts at that level.
AudioPlayerUtils::AudioPlayerUtils() : m_volume(kit::AudioSession::shared().outputVolume()) { }

void AudioPlayerUtils::play(const std::string& urlText)
{
    KIT_ASSERT_MAIN_THREAD();
    auto url = kit::Url::fromString(urlText);
    // The text is parsed before any state changes, so bad text leaves the current stream playing.
    if (!url)
        return;
    m_statusObserver.reset();
    // Cleared before the new player is made: if it has no item, observeStatus() returns early, the
    // flag stays false and resume() tries again.
    m_isObserver = false;
    m_player = kit::Player::make(kit::PlayerItem::make(url->string()));
    m_player->setVolume(m_volume);
    m_player->play();
    observeStatus();
}

void AudioPlayerUtils::resume()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_player)
        return;
    if (!m_isObserver)
        observeStatus();
    m_player->play();
}

bool AudioPlayerUtils::isPlaying() const { return m_player && m_player->rate() != 0; }

void AudioPlayerUtils::setVolume(float volume)
{
    KIT_ASSERT_MAIN_THREAD();
    m_volume = volume;
    if (m_player)
        m_player->setVolume(volume);
}

void AudioPlayerUtils::observeStatus()
{
    const auto& item = m_player->currentItem();
    if (!item)
        return;
    // The item's status settles once; the token goes with the player it watched.
    m_statusObserver = kit::NotificationCenter::defaultCenter().addObserver(kit::PlayerItem::statusDidChangeNotification,
        [this](const kit::Notification&) {
            // The player is read when the notification arrives, not captured, so it is tested
            // again here.
            if (!m_player || !m_player->currentItem())
                return;
            if (m_player->currentItem()->status() == kit::PlayerItem::Status::ReadyToPlay)
                kit::NotificationCenter::defaultCenter().post(changeStatusNotification, nullptr, {{"status", "ready"}});
            else
                KIT_LOG_INFO() << "fail to load";
        },
        item.get());
    m_isObserver = true;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetAudioPlayerUtils { &AudioPlayerUtils::resetShared };
