// PlaylistItem: the generic configuration item.
//
// Sections, tabs, menus, segments, setting rows, guide pages, API keys, local
// playlists and sound categories are all lists of this one record. It has no
// behaviour; what `type` and `key` mean is up to the screen that reads it
// (a data source "local"/"firebase", a screen identifier, a segment kind...).
#pragma once

#include <optional>
#include <string>

struct PlaylistItem {
    std::string title;
    std::string key;
    long long priority = 0;
    std::string type = "playlist";
    std::optional<std::string> note;
    std::optional<std::string> icon;
    std::optional<std::string> subnote;
    // Never read from JSON; local playlists fill it in.
    std::optional<std::string> thumbnail;

    bool operator==(const PlaylistItem&) const = default;
};
