// parseDatasourceVideos: the highlight service's "matchs" array turned into
// playable VideoItems, in array order.
//
// Each match's "fullmatch" entries are tried in order, skipping
// "daily_motion" ones (the player cannot play them): the first address
// holding ".mp4" or ".m3u8" wins, else the last address tried is kept. A
// match left without an address gives no video. The title is
// "home vs guest", the duration text "Highlights". Never throws.
#pragma once

#include "Core/VideoItem.h"
#include "kit/base/Json.h"

#include <vector>

std::vector<VideoItem> parseDatasourceVideos(const kit::Json& matchs);
