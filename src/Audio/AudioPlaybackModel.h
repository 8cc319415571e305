// AudioPlaybackModel: what the app's audio is doing, kept by the Audio
// library for every screen that shows or changes it: the item now playing
// (a channel, a sound or a local file), which player holds it, and whether
// audio is meant to be playing (what the mini bar resumes when it shows
// again).
//
// The players and the screens that hand them items write it in their own
// library; the mini bar, the full player and the radio screens observe it.
// observe() calls back once per change (writing the value already held is
// no change) until its token goes. One per process (shared()); reset()
// forgets the state and keeps the observers (tests). Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/base/NotificationCenter.h"

#include <functional>
#include <optional>

class AudioPlaybackModel {
public:
    // Who plays the item now playing: the mini bar and the full audio
    // player share the shared audio player; the radio player streams.
    enum class Player { None, MiniBar, FullPlayer, RadioPlayer };

    static AudioPlaybackModel& shared();
    static void reset();

    const std::optional<RadioItem>& nowPlaying() const { return m_nowPlaying; }
    Player player() const { return m_player; }
    bool isPlaying() const { return m_playing; }
    // Whether `item` is the item now playing (the same channel id).
    bool isNowPlaying(const RadioItem& item) const;

    // The item and the player that holds it; no item leaves no player.
    void setNowPlaying(const RadioItem& item, Player player);
    void clearNowPlaying();
    void setPlaying(bool playing);

    [[nodiscard]] kit::ObserverToken observe(std::function<void()> changed);

private:
    void changed();

    std::optional<RadioItem> m_nowPlaying;
    Player m_player = Player::None;
    bool m_playing = false;
    kit::NotificationCenter m_observers;
};
