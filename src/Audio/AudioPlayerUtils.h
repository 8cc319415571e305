// AudioPlayerUtils: the radio stream player.
//
// The radio screens play through it, apart from the shared audio player
// (neither pauses the other). Each `play` starts the stream at once in a new
// media player (the previous one stops with it) at the kept `volume`, and
// "notiChangeStatus" with {"status": "ready"} is posted once when that
// stream becomes ready; a stream that fails only says "fail to load" on the
// console. Text that is not a URL is ignored. Addresses go through kit's
// media access rules. There is one, made on first use and kept for the
// whole run. Main thread only.
#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/playback/Player.h"

#include <string>

class AudioPlayerUtils {
public:
    static constexpr const char* changeStatusNotification = "notiChangeStatus";

    static AudioPlayerUtils& shared();
    // A fresh instance in place of the shared one (tests).
    static void resetShared();

    AudioPlayerUtils();

    // The current stream's player; callers pause it through it.
    const kit::PlayerPtr& player() const { return m_player; }
    // Given to every new player.
    float volume() const { return m_volume; }
    // Whether the current player is watched for its status.
    bool isObserver() const { return m_isObserver; }

    // Starts the stream in a new player.
    void play(const std::string& urlText);
    // Starts the current player again; nothing without one.
    void resume();
    // A rate other than 0 on the current player.
    bool isPlaying() const;
    // The volume of the current player and of every later one, so a stream
    // started after a change keeps it.
    void setVolume(float volume);

private:
    void observeStatus();

    kit::PlayerPtr m_player;
    float m_volume = 1;
    bool m_isObserver = false;
    kit::ObserverToken m_statusObserver;
};
