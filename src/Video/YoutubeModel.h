// YoutubeModel: the video-data API client (search and video details).
//
// Screens reach the shared instance; a screen that takes its client as an
// input lets a caller hand it another one. Each completion is called
// exactly once, on the main queue. The requests themselves belong to the
// video client; until it is built, every answer is the empty list, as for a
// failed request. Main thread only.
#pragma once

#include "Core/VideoItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class YoutubeModel {
public:
    // The found videos, their ids as one comma-separated text, and the next
    // page token.
    using SearchCompletion = std::function<void(std::vector<VideoItem> items, std::string videoIds, std::string nextPageToken)>;
    using DetailCompletion = std::function<void(std::vector<VideoItem> items)>;

    static std::shared_ptr<YoutubeModel> shared();

    virtual ~YoutubeModel() = default;

    // A video search; the keyword comes already percent-encoded.
    virtual void requestSearchVideos(const std::string& encodedKeyword, const std::string& pageToken,
        const std::string& order, SearchCompletion completion);
    // Fills in counts and durations of the items whose ids are given.
    virtual void loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds, DetailCompletion completion);
};
