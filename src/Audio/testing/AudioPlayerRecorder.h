// AudioPlayerRecorder: gives the shared audio player a media player of its
// own and writes each play and pause that reaches it into a test's log.
//
// The player starts neither playing nor paused (and rearm() puts it back
// there), so the next play and the next pause are both heard. Leaves the
// shared audio player as it found it when destroyed. Main thread only.
#pragma once

#include "Audio/AudioPlayer.h"
#include "kit/base/NotificationCenter.h"
#include "kit/playback/Player.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AudioPlayerRecorder {
public:
    AudioPlayerRecorder(std::vector<std::string>& log, std::string playEntry = "audio play",
        std::string pauseEntry = "audio pause")
        : m_previous(AudioPlayer::shared().player)
    {
        AudioPlayer::shared().player = m_player;
        rearm();
        m_rate = kit::NotificationCenter::defaultCenter().addObserver(kit::Player::rateDidChangeNotification,
            [this, &log, playEntry = std::move(playEntry), pauseEntry = std::move(pauseEntry)](const kit::Notification& note) {
                if (note.sender != m_player.get())
                    return;
                if (m_player->rate() == 1)
                    log.push_back(playEntry);
                else if (m_player->rate() == 0)
                    log.push_back(pauseEntry);
            });
    }
    ~AudioPlayerRecorder() { AudioPlayer::shared().player = m_previous; }
    AudioPlayerRecorder(const AudioPlayerRecorder&) = delete;
    AudioPlayerRecorder& operator=(const AudioPlayerRecorder&) = delete;

    void rearm() { m_player->setRate(neitherRate); }
    bool playing() const { return m_player->rate() == 1; }

private:
    static constexpr float neitherRate = 0.5f;
    std::shared_ptr<kit::Player> m_player = kit::Player::make();
    kit::PlayerPtr m_previous;
    kit::ObserverToken m_rate;
};
