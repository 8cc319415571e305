/*
 * Keeps the addresses of the players that last reported playing; something plays while the set is
 * not empty. Addresses are compared, never followed, and since repeats add nothing, one false
 * report undoes several true ones.
 */
#include "kit/playback/PlaybackActivity.h"

#include "kit/base/SingletonResets.h"

#include <set>

namespace kit {

namespace {
std::set<const void*>& playingPlayers()
{
    static std::set<const void*> players;
    return players;
}
}

bool PlaybackActivity::isPlaying() { return !playingPlayers().empty(); }

void PlaybackActivity::report(const void* player, bool playing)
{
    if (playing)
        playingPlayers().insert(player);
    else
        playingPlayers().erase(player);
}

void PlaybackActivity::reset() { playingPlayers().clear(); }

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetPlaybackActivity { &PlaybackActivity::reset };

} // namespace kit
