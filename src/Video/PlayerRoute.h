// How the player opens an item: a direct address (a file, a progressive
// download or an HLS playlist, which is probed first) is played as it
// stands; anything that names a service video goes through the stream
// resolver by its id.
#pragma once

#include "Core/VideoItem.h"

#include <string>

struct PlayerRoute {
    enum class Kind { stream, resolve };
    Kind kind = Kind::resolve;
    // The address for a stream, the service id for a resolve (empty: nothing to play).
    std::string target;
};

PlayerRoute routeForItem(const VideoItem& item);
// The item's 11-character id, else the "v" value of its address, else "".
std::string videoIdForItem(const VideoItem& item);
