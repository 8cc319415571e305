// RadioModel: the radio's data layer: channel lists from the bundle, and the
// user's favourite channels and listening history in the object store.
//
// Everything is static and synchronous on the main thread, so results are
// returned rather than handed to completions. A list is nullopt when the
// caller should leave the list it shows unchanged (an empty or missing
// "ukchannels" or US list, a failed fetch); otherwise it is a list, maybe
// empty, ordered by priority, highest first, stable.
//
// The list files are JSON arrays at the top of the bundle, read anew on every
// call. Search compares case-folded texts on both sides. A channel is a
// favourite at most once: liking it again keeps its one row, and unliking
// removes every row of the channel. History holds one row per channel whose
// updateTime moves forward on each listening. Every store query binds its
// values; a failed save writes nothing (the context rolls back) and is
// reported as false. Items read back from the store have an empty
// channelContent and type.
#pragma once

#include "Core/RadioItem.h"
#include "kit/base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {
class ManagedObject;
}

class RadioModel {
public:
    // The bundle's US channel list, read only by the search.
    static constexpr const char* usChannelsFile = "uschannels";

    // The array in the bundle's "<name>.json"; empty when the file is
    // missing (silently), unreadable or not JSON (prints "fail"), or not an
    // array.
    static std::vector<kit::Json> loadBundleJSONArray(const std::string& name);
    static std::vector<kit::Json> ukChannelsJSON();
    static std::vector<kit::Json> sportsChannelsJSON();
    static std::vector<kit::Json> popMusicChannelsJSON();

    // One channel record: "frequency", "objectId", "title", "link",
    // "priority", "image". Texts read numbers as their decimal text;
    // priority reads a number or a number in text, else 0.
    static RadioItem parseRadioItem(const kit::Json& record);

    // The "ukchannels" records that pass the filter: all without isFilter;
    // with isHotOnly those that have the key "isHot" (any value); otherwise
    // those whose "kind" equals `kind` exactly, and that also have "isHot"
    // when isHot is set. nullopt when the file holds no record.
    static std::optional<std::vector<RadioItem>> getUKChannels(bool isFilter, bool isHotOnly, bool isHot,
        const std::string& kind);

    // Channels of the US list, then "ukchannels", then "popmusic", whose
    // title or frequency holds the keyword, ignoring case. An empty keyword
    // finds nothing; a channel listed twice is found twice. nullopt when the
    // US list holds no record.
    static std::optional<std::vector<RadioItem>> searchChannels(const std::string& keyword);

    // Stores the channel as a favourite (renews nothing when it already is
    // one); true when the store holds it afterwards.
    static bool addFavourite(const RadioItem& item);
    // Removes every favourite row of the channel; false when there was none
    // or the store refused.
    static bool removeFavourite(const std::string& channelID);
    // Oldest favourite first; nullopt when the fetch fails.
    static std::optional<std::vector<RadioItem>> getFavouriteChannels();
    // False also when the fetch fails (logged as "coredata-error").
    static bool isFavouriteChannel(const std::string& channelID);

    // Records a listening now: a new row, or the channel's row with a new
    // updateTime. True when saved.
    static bool addHistory(const RadioItem& item);
    // Most recent first; nullopt when the fetch fails.
    static std::optional<std::vector<RadioItem>> getHistoryChannel();
    // Prints the history's channel names, oldest first.
    static void showHistoryChannel();

    // The store row's attributes from the item (all but updateTime).
    static void setRecordValues(kit::ManagedObject& record, const RadioItem& item);
    static RadioItem recordToRadioItem(const kit::ManagedObject& record);
};
