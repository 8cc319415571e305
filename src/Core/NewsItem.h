// NewsItem: one news article for the news screens and the home feed.
//
// A plain record; every text is absent until a builder sets it. The default
// priority of 0 means an unfilled item is dropped by the lists' "priority
// above 0" filters.
#pragma once

#include <optional>
#include <string>

struct NewsItem {
    std::optional<std::string> newsId;
    std::optional<std::string> title;
    std::optional<std::string> newsDescription;
    std::optional<std::string> contentDraw;
    std::optional<std::string> contentHtml;
    std::optional<std::string> videoUrl;
    std::optional<std::string> thumbnail;
    std::optional<std::string> tags;
    std::optional<std::string> newsUrl;
    // A display text ("2 hours ago") once set.
    std::optional<std::string> publishTime;
    long long priority = 0;
    bool isHotNews = false;
    bool hasVideo = false;

    bool operator==(const NewsItem&) const = default;
};
