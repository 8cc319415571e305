// ChannelItem: a video channel as the player shows it (id, name, picture,
// subscriber count); the data API client fills the first three.
#pragma once

#include <string>

struct ChannelItem {
    std::string channelId;
    std::string channelName;
    std::string channelImage;
    std::string subscriberCount = "0";

    bool operator==(const ChannelItem&) const = default;
};
