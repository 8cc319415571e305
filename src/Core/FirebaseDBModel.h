// FirebaseDBModel: turns realtime-database nodes into the shared records,
// runs the two ready-made list queries and writes user-activity records.
//
// All reads go through the shared database's root (kit::Database), as the
// settings' paths or a section item's key name them. The list parsers call
// their completion once, at once, on the caller's queue; the queries call it
// once on the main queue. A list node that holds nothing gives an empty list.
// A record that lacks a key its parser needs, or holds one with the wrong
// JSON type, or a list child that is not a dictionary, is left out of the
// list like a record with priority 0. Main queue only.
#pragma once

#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/cloud/DataSnapshot.h"
#include "kit/net/RequestToken.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class FirebaseDBModel {
public:
    template <class Item>
    using ListCompletion = kit::OnceCallback<void(std::vector<Item>)>;

    // The user-activity types the app writes.
    static constexpr const char* activityFeelingNews = "Feeling News";
    static constexpr const char* activityVideoFail = "VideoFail";

    // Hands the node's value (null when it holds nothing) to `handler`.
    static void readSnapshotValue(const kit::DataSnapshot&, const std::function<void(const kit::Json&)>& handler);

    // Newest child first, priority above 0, each marked "firebase"; no sort.
    static void parseVideoList(const kit::DataSnapshot&, ListCompletion<VideoItem>);
    // Newest child first, priority above 0; no sort.
    static void parseNewsList(const kit::DataSnapshot&, ListCompletion<NewsItem>);
    // An array of items: priority above 0, lowest priority first (stable).
    static void parseSectionItems(const kit::DataSnapshot&, ListCompletion<PlaylistItem>);
    // An array of texts, in order; other elements are left out.
    static void parseStringList(const kit::DataSnapshot&, ListCompletion<std::string>);
    // Radio-channel and channel records: priority above 0, highest first,
    // equal priorities in the database's order.
    static void parseRadioList(const kit::DataSnapshot&, ListCompletion<RadioItem>);
    static void parseChannelList(const kit::DataSnapshot&, ListCompletion<RadioItem>);

    // Reads the last `count` children of `path` and parses them as above.
    // A refused or failed read answers with an empty list. Cancelling the
    // token releases the completion, which is then never called; the read
    // itself runs to its end (a single database read cannot be stopped).
    static kit::RequestToken loadNewsList(const std::string& path, unsigned count, ListCompletion<NewsItem>);
    static kit::RequestToken loadVideoList(const std::string& path, unsigned count, ListCompletion<VideoItem>);

    // Adds one record under an automatic key below the settings'
    // "userActivities" path; nothing when that path is unset. Nothing waits
    // for the write or reports its outcome.
    static void addUserActivity(const std::string& type, const std::string& note);

    // One record each. nullopt: the record is malformed and is left out.
    // A record with priority 0 or below comes back with only its priority set.
    static std::optional<RadioItem> parseRadioItem(const kit::Json& record);
    // A record without "channelName" comes back with every default.
    static std::optional<RadioItem> parseChannelItem(const kit::Json& record);
    static std::optional<VideoItem> parseVideoItem(const kit::Json& record);
    // Streams with priority above 0, in array order; malformed ones left out.
    static std::vector<VideoURLItem> parseVideoURLs(const kit::Json& array);
    // A record without "priority" comes back with every default.
    static std::optional<NewsItem> parseNewsItem(const kit::Json& record);
};
