// VideoPlaylist: a playlist with one page of its videos and the token of the
// next page.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"

#include <optional>
#include <string>
#include <vector>

struct VideoPlaylist {
    PlaylistItem playlistItem;
    std::string pageToken;
    std::optional<std::vector<VideoItem>> videoList;
    long long priority = 0;
};
