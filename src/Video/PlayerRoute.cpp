/*
 * Decides from the shape of an item's address and id whether to stream it directly or resolve it.
 */
#include "Video/PlayerRoute.h"

#include "Core/Utils.h"
#include <cctype>

namespace {
constexpr size_t serviceIdLength = 11;
}

std::string videoIdForItem(const VideoItem& item)
{
    std::string id = item.videoId.value_or("");
    if (id.size() == serviceIdLength)
        return id;
    return Utils::videoIdFromURL(item.videoURL.value_or("")).value_or("");
}

PlayerRoute routeForItem(const VideoItem& item)
{
    const std::string url = item.videoURL.value_or("");
    std::string lower = url;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare 11-character address counts as an id. The lower-cased copy is used just for the host
    // test, because stream addresses can be case-sensitive.
    if (!url.empty() && lower.find("youtube.") == std::string::npos && url.size() != serviceIdLength)
        return { PlayerRoute::Kind::stream, url };
    return { PlayerRoute::Kind::resolve, videoIdForItem(item) };
}
