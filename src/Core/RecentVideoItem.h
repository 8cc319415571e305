// RecentVideoItem: a video on its way into the store's favourites.
//
// A plain record handed to the store, which keeps only some fields; loading
// gives back VideoItems, not this type. `date` is the moment the record was
// made (kit::clock()), and is not stored.
#pragma once

#include "kit/base/Date.h"

#include <cstdint>
#include <string>

struct RecentVideoItem {
    std::int64_t recentID = 0;
    std::string deviceKey;
    std::string thumbnail;
    std::string videoId;
    // "local" or "video"; it comes back as the loaded video's type.
    std::string videoNote;
    std::string videoTitle;
    std::string videoURL;
    kit::Date date = kit::Date::now();
    std::string type;

    bool operator==(const RecentVideoItem&) const = default;
};
