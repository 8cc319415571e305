// VideoItem: one video, whatever list it came from.
//
// A plain record every video source produces (the cloud database, the video
// API, web pages, the football service, the store) and every video screen
// reads. The optional texts start as empty texts, not absent; builders may
// clear them. The default priority of 1 lets an item that never had a
// priority pass the lists' "priority above 0" filters.
#pragma once

#include "Core/VideoURLItem.h"

#include <optional>
#include <string>
#include <vector>

struct VideoItem {
    std::optional<std::string> videoId = std::string();
    std::optional<std::string> videoTitle = std::string();
    std::string videoDescription;
    std::optional<std::string> videoThumbnail = std::string();
    std::string videoDuration;
    std::string videoViewCount;
    std::string videoLikeCount;
    std::string videoDislikeCount;
    std::optional<std::string> channelID = std::string();
    bool isLive = false;
    long long priority = 1;
    // The kind or origin, e.g. "firebase" for database lists.
    std::optional<std::string> videoType;
    bool isShowVideoAd = false;
    bool isCaption = false;
    std::optional<std::string> playlistID;
    std::optional<std::string> videoURL;
    std::vector<VideoURLItem> videoUrls;

    bool operator==(const VideoItem&) const = default;
};
