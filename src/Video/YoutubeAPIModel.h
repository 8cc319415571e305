// YoutubeAPIModel: the video search through the video site's mobile web
// JSON pages.
//
// One shared client; a screen that takes its client as an input lets a
// caller hand it another one. The completion is called exactly once, on the
// main queue, with no list when the search failed. The page requests belong
// to the video client; until it is built, every search answers no list.
// Main thread only.
#pragma once

#include "Core/VideoItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeAPIModel {
public:
    using SearchCompletion = std::function<void(std::optional<std::vector<VideoItem>> items)>;

    static std::shared_ptr<YoutubeAPIModel> shared();

    virtual ~YoutubeAPIModel() = default;

    // An empty continuation starts a new search.
    virtual void searchVideos(const std::string& keyword, const std::string& continuation, SearchCompletion completion);
};
