// PlayerDetailLoader: the fuller record and the channel of the video playing.
//
// A thin item (no view count) is looked up once its stream was asked for,
// through the page client when the settings name its address and else, or
// when it finds nothing, through the data API; the record found becomes the
// player's current item. When the item is ready its channel is looked up
// (currentChannelItem) and the more button of the info row is offered. A
// reply for an item that is no longer current is dropped. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"

#include <cstdint>
#include <memory>
#include <optional>

class PlayerViewController;

class PlayerDetailLoader : public std::enable_shared_from_this<PlayerDetailLoader> {
public:
    explicit PlayerDetailLoader(PlayerViewController& player);

    // The playing video's channel, looked up when the item is ready.
    const std::optional<ChannelItem>& currentChannelItem() const { return m_currentChannelItem; }
    void setCurrentChannelItem(std::optional<ChannelItem> channel) { m_currentChannelItem = std::move(channel); }

    void fetchVideoDetails(const VideoItem& item);
    void loadChannelInfo();

private:
    void takeVideo(uint64_t opened, std::optional<VideoItem> video);

    PlayerViewController& m_player;
    std::optional<ChannelItem> m_currentChannelItem;
};
