// PlaybackActivity: whether anything in the app is playing right now, as the
// players themselves know it (not what the app last told now-playing).
//
// Each Player and AudioPlayer reports its own state as it changes: playing
// while its rate is not 0 (also while it waits for data), not playing when
// paused, at its end, without an item, or gone. The host's media keys read
// isPlaying() to choose between play and pause. Main-thread type.
#pragma once

namespace kit {

class PlaybackActivity {
public:
    static bool isPlaying();
    // `player` identifies the reporter; a gone player reports false.
    static void report(const void* player, bool playing);
    // Forgets every report (tests).
    static void reset();
};

} // namespace kit
