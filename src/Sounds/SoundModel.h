// SoundModel: sound categories and sounds from the bundle's "AppData/" JSON
// files.
//
// Stateless and synchronous: every call reads and parses its file again and
// keeps nothing, so it is safe from any thread. A file name is one plain
// name of a "json" resource in "AppData/"; any other name (a path, "..",
// empty) finds no file. A loader gives nullopt for a missing, unreadable or
// invalid file and for an absent key it needs; a key that names nothing
// gives an empty list. Objects are walked in file order.
//
// Categories become PlaylistItems, sounds RadioItems (channelImageUrl never
// comes from these files). Lists are stably sorted by priority, highest
// first; only loadAllCategories keeps walk order. The capped walk takes the
// first `limit` records in walk order and then sorts only those. The search
// ranks a hit by the first field that holds the keyword ("channelName" 999,
// "frequency" 900, "type" 800, "channelContent" 700), comparing lowercased
// texts; an empty keyword finds nothing.
//
// File layouts: a category file maps section keys to collections of
// category records; a sound-items file maps category keys to objects of
// groups; a group file maps group keys to collections of sound records; a
// generic list is a collection of generic records ("title", "key",
// "priority", "id", "type", "note", "icon", "subtitle"; priority 1 or more).
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "kit/base/Json.h"

#include <optional>
#include <string>
#include <vector>

class SoundModel {
public:
    using Value = kit::OrderedJson;
    using Sounds = std::vector<RadioItem>;
    using Categories = std::vector<PlaylistItem>;

    static constexpr long long channelNameScore = 999;
    static constexpr long long frequencyScore = 900;
    static constexpr long long typeScore = 800;
    static constexpr long long channelContentScore = 700;

    // The file's JSON value, any top-level value accepted.
    static std::optional<Value> loadFile(const std::string& fileName);

    // Categories of one section of a category file.
    static std::optional<Categories> loadCategories(const std::string& fileName,
        const std::optional<std::string>& sectionKey);
    // Categories of every section that is an object, unsorted; nullopt also
    // when there are none.
    static std::optional<Categories> loadAllCategories(const std::string& fileName);
    static Categories parseCategoryList(const Value& value);

    // Records of all groups of a group file, capped unless `unlimited`.
    static std::optional<Sounds> loadSoundItems(const std::string& fileName, long long limit, bool unlimited);
    // Records of all groups of one category of a sound-items file, capped.
    static std::optional<Sounds> loadCategorySoundItems(const std::string& fileName,
        const std::optional<std::string>& categoryKey, long long limit, bool unlimited);
    // One group of a group file, or every group for an absent or empty key.
    static std::optional<Sounds> loadSoundFile(const std::string& fileName, const std::optional<std::string>& groupKey);
    static std::optional<Sounds> loadSoundGroup(const std::string& fileName, const std::string& groupKey);
    // One group of one category of a sound-items file.
    static std::optional<Sounds> loadCategoryGroup(const std::string& fileName,
        const std::optional<std::string>& categoryKey, const std::optional<std::string>& groupKey);
    // Every record of every group (members of members).
    static Sounds parseAllSoundItems(const Value& value);
    // The generic records with priority 1 or more.
    static std::optional<Sounds> loadSoundList(const std::string& fileName);

    // The ranked hits of a sound-items file; the keyword is lowercased here.
    static std::optional<Sounds> searchSoundFile(const std::string& fileName, const std::string& keyword);
    // The ranked hits over categories, groups and records; the keyword must
    // already be lowercase.
    static Sounds rankSoundItems(const std::string& keyword, const Value& value);

    // One record each; keys that are absent or null keep the defaults.
    static PlaylistItem parsePlaylistItem(const Value& record);
    static RadioItem parseSoundRecord(const Value& record);
    // Every member parsed as a sound record, sorted.
    static Sounds parseSoundGroup(const Value& group);
    // The capped walk over groups and their records, sorted after the cap.
    static Sounds collectSoundItems(const Value& groups, long long limit, bool unlimited);
    static std::optional<Categories> parseAllCategories(const Value& value);
};
