// VideoURLItem: one alternative stream of a video (a title and its address).
//
// A plain record; the database reader builds it from a video's "videoURLs"
// array and the favourites list reads it.
#pragma once

#include <optional>
#include <string>

struct VideoURLItem {
    std::string title;
    std::optional<std::string> url;
    long long priority = 0;

    bool operator==(const VideoURLItem&) const = default;
};
