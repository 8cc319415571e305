// BannerItem: one banner entry (news by default).
//
// A plain record with defaults only; no list fills it yet.
#pragma once

#include <optional>
#include <string>

struct BannerItem {
    std::optional<std::string> bannerID;
    std::string bannerType = "news";
    std::optional<std::string> title;
    std::optional<std::string> imageURL;
    long long priority = 0;
    std::optional<std::string> key;
    std::optional<std::string> bannerDescription;
    std::optional<std::string> content;
    std::optional<std::string> publishTime;

    bool operator==(const BannerItem&) const = default;
};
