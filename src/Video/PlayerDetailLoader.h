// PlayerDetailLoader: the fuller record and the channel of the video playing.
//
// A thin item (no view count) is looked up once its stream was asked for,
// through the page client when the settings name its address and else, or
// when it finds nothing, through the data API; the record found is handed
// to the delegate, which makes it the current item. When the item is ready
// its channel is looked up (currentChannelItem) and the delegate told. The
// screen owns this object and calls dropAnswers whenever another item opens
// or the player closes: a reply asked for before is then dropped. The
// delegate is held weakly. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class YoutubeAPIModel;
class YoutubeModel;

class PlayerDetailLoaderDelegate {
public:
    virtual ~PlayerDetailLoaderDelegate() = default;
    // A fuller record of the video playing: it takes the current item's place.
    virtual void detailLoaderDidFindVideo(VideoItem video) = 0;
    // The playing video's channel came (currentChannelItem).
    virtual void detailLoaderDidFindChannel() = 0;
};

class PlayerDetailLoader : public std::enable_shared_from_this<PlayerDetailLoader> {
public:
    std::weak_ptr<PlayerDetailLoaderDelegate> delegate;

    // The clients, the shared ones unless given (tests give fakes).
    void useClients(std::shared_ptr<YoutubeModel> data, std::shared_ptr<YoutubeAPIModel> page);

    // The playing video's channel, looked up when the item is ready.
    const std::optional<ChannelItem>& currentChannelItem() const { return m_currentChannelItem; }
    void setCurrentChannelItem(std::optional<ChannelItem> channel) { m_currentChannelItem = std::move(channel); }

    void fetchVideoDetails(const VideoItem& item);
    // Forgets the channel and looks up the one of `videoId` (a service id).
    void loadChannelInfo(const std::string& videoId);
    // Another item opened or the player closed: replies asked for before are dropped.
    void dropAnswers() { ++m_generation; }

private:
    void takeVideo(uint64_t generation, std::optional<VideoItem> video);
    std::shared_ptr<YoutubeModel> dataClient() const;
    std::shared_ptr<YoutubeAPIModel> pageClient() const;

    std::shared_ptr<YoutubeModel> m_dataClient;
    std::shared_ptr<YoutubeAPIModel> m_pageClient;
    std::optional<ChannelItem> m_currentChannelItem;
    uint64_t m_generation = 0;
};
