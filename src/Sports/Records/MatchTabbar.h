// MatchTabbar: a titled, keyed tab entry of the match screens.
//
// A plain record with every field absent until set; no list fills it yet.
#pragma once

#include <optional>
#include <string>

struct MatchTabbar {
    std::optional<std::string> title;
    std::optional<std::string> key;
    std::optional<long long> priority;

    bool operator==(const MatchTabbar&) const = default;
};
