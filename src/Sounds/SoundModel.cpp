/*
 * Loads categories and sounds from JSON data files and shapes them into lists. Each load method
 * reads the whole file through loadFile, narrows it to a section, category or group with lookUp
 * where a key is given, and hands the rest to a parse, collect or rank method. Lookups that fail
 * give a shared null value, and walking a null gives no members. So nullopt mostly means no file
 * or no key was given, while a key the file lacks leads to an empty list.
 */
#include "Sounds/SoundModel.h"

#include "Core/LenientJson.h"
#include "Core/Utils.h"
#include "kit/base/TextCase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using Value = SoundModel::Value;
using Sounds = SoundModel::Sounds;
using Categories = SoundModel::Categories;

namespace {

// The value is static because lookUp returns references to it, which must stay valid after the
// call.
const Value& nothing()
{
    static const Value null;
    return null;
}

// The elements of an array or the values of an object, in order.
std::vector<const Value*> members(const Value& value)
{
    // The pointers lead into the given value, so it has to outlive the result and stay unchanged
    // while they are in use.
    std::vector<const Value*> result;
    if (value.is_array() || value.is_object())
        for (const auto& member : value)
            result.push_back(&member);
    return result;
}

// A non-object and a missing key both give the shared null, which lets calls be nested without
// checks in between, as loadCategoryGroup does.
const Value& lookUp(const Value& value, const std::string& key)
{
    if (!value.is_object())
        return nothing();
    auto found = value.find(key);
    return found == value.end() ? nothing() : *found;
}

// An absent field and one holding JSON null count the same: not set.
bool isSet(const Value& record, const char* key) { return !lookUp(record, key).is_null(); }

// The readers' text and integer forms work on the plain JSON type.
std::string text(const Value& record, const char* key) { return LenientJson::text(kit::Json(record), key); }
long long integer(const Value& record, const char* key) { return LenientJson::integer(kit::Json(record), key); }

void sortByPriority(Categories& items)
{
    // The sort is stable, so categories of equal priority keep their order in the file.
    std::stable_sort(items.begin(), items.end(),
        [](const PlaylistItem& first, const PlaylistItem& second) { return first.priority > second.priority; });
}

// Only the field is lowercased here, so the keyword must arrive in lower case. The empty keyword
// is refused first, because find would report it at position 0 of every text.
bool holds(const std::string& field, const std::string& keyword)
{
    return !keyword.empty() && kit::lowercased(field).find(keyword) != std::string::npos;
}

} // namespace

// Gives nullopt when the name has no path or the file cannot be opened. The ordered parser
// matters: object members keep their file order, which settles equal priorities and decides which
// records a limit lets through.
std::optional<Value> SoundModel::loadFile(const std::string& fileName)
{
    auto path = Utils::appDataJSONPath(fileName);
    if (!path)
        return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return kit::parseOrderedJson(contents.str());
}

std::optional<Categories> SoundModel::loadCategories(const std::string& fileName,
    const std::optional<std::string>& sectionKey)
{
    auto value = loadFile(fileName);
    // A missing section key gives nullopt, but a key the file does not contain gives an empty
    // list.
    if (!value || !sectionKey)
        return std::nullopt;
    return parseCategoryList(lookUp(*value, *sectionKey));
}

std::optional<Categories> SoundModel::loadAllCategories(const std::string& fileName)
{
    auto value = loadFile(fileName);
    if (!value)
        return std::nullopt;
    return parseAllCategories(*value);
}

Categories SoundModel::parseCategoryList(const Value& value)
{
    Categories items;
    // Records are not filtered by priority here, so one with priority 0 is kept and sorts behind
    // the positive ones.
    for (const auto* record : members(value))
        items.push_back(parsePlaylistItem(*record));
    sortByPriority(items);
    return items;
}

std::optional<Sounds> SoundModel::loadSoundItems(const std::string& fileName, long long limit, bool unlimited)
{
    auto value = loadFile(fileName);
    if (!value)
        return std::nullopt;
    return collectSoundItems(*value, limit, unlimited);
}

std::optional<Sounds> SoundModel::loadCategorySoundItems(const std::string& fileName,
    const std::optional<std::string>& categoryKey, long long limit, bool unlimited)
{
    auto value = loadFile(fileName);
    if (!value || !categoryKey)
        return std::nullopt;
    return collectSoundItems(lookUp(*value, *categoryKey), limit, unlimited);
}

std::optional<Sounds> SoundModel::loadSoundFile(const std::string& fileName, const std::optional<std::string>& groupKey)
{
    auto value = loadFile(fileName);
    if (!value)
        return std::nullopt;
    // No key and an empty key both mean the whole file, with its groups merged into one sorted
    // list; another key picks a single group.
    if (!groupKey || groupKey->empty())
        return parseAllSoundItems(*value);
    return parseSoundGroup(lookUp(*value, *groupKey));
}

std::optional<Sounds> SoundModel::loadSoundGroup(const std::string& fileName, const std::string& groupKey)
{
    auto value = loadFile(fileName);
    if (!value)
        return std::nullopt;
    return parseSoundGroup(lookUp(*value, groupKey));
}

std::optional<Sounds> SoundModel::loadCategoryGroup(const std::string& fileName,
    const std::optional<std::string>& categoryKey, const std::optional<std::string>& groupKey)
{
    auto value = loadFile(fileName);
    if (!value || !categoryKey || !groupKey)
        return std::nullopt;
    // This file has one level more than loadSoundGroup expects: category, then group, then the
    // records.
    return parseSoundGroup(lookUp(lookUp(*value, *categoryKey), *groupKey));
}

Sounds SoundModel::parseAllSoundItems(const Value& value)
{
    Sounds items;
    for (const auto* group : members(value))
        for (const auto* record : members(*group))
            items.push_back(parseSoundRecord(*record));
    sortRadioItemsByPriority(items);
    return items;
}

std::optional<Sounds> SoundModel::loadSoundList(const std::string& fileName)
{
    auto value = loadFile(fileName);
    if (!value)
        return std::nullopt;
    Sounds items;
    for (const auto* record : members(*value)) {
        RadioItem item;
        // These records use the field names of a category, so they are mapped: title becomes
        // channelName, key becomes channelUrl, note becomes frequency and icon becomes
        // channelImageUrl. The first three fields are read without a check; the others keep the
        // item's default when not set.
        item.channelName = text(*record, "title");
        item.channelUrl = text(*record, "key");
        item.priority = integer(*record, "priority");
        if (isSet(*record, "id"))
            item.channelID = text(*record, "id");
        if (isSet(*record, "type"))
            item.type = text(*record, "type");
        if (isSet(*record, "note"))
            item.frequency = text(*record, "note");
        if (isSet(*record, "icon"))
            item.channelImageUrl = text(*record, "icon");
        if (isSet(*record, "subtitle"))
            item.channelContent = text(*record, "subtitle");
        // Unlike the group readers in this class, this list drops records whose priority is below
        // 1.
        if (item.priority >= 1)
            items.push_back(std::move(item));
    }
    sortRadioItemsByPriority(items);
    return items;
}

std::optional<Sounds> SoundModel::searchSoundFile(const std::string& fileName, const std::string& keyword)
{
    auto value = loadFile(fileName);
    if (!value)
        return std::nullopt;
    // rankSoundItems compares with the keyword as given, so it is lowercased here.
    return rankSoundItems(kit::lowercased(keyword), *value);
}

// Searches a file of categories, groups and records, and lists the hits by the field that matched.
// The keyword must already be in lower case.
Sounds SoundModel::rankSoundItems(const std::string& keyword, const Value& value)
{
    // The order of this table decides which field counts when several match: the first one found
    // gives the score.
    static const std::pair<const char*, long long> scores[] = {
        { "channelName", channelNameScore },
        { "frequency", frequencyScore },
        { "type", typeScore },
        { "channelContent", channelContentScore },
    };
    Sounds hits;
    for (const auto* category : members(value))
        for (const auto* group : members(*category))
            for (const auto* record : members(*group))
                for (const auto& [field, score] : scores)
                    if (isSet(*record, field) && holds(text(*record, field), keyword)) {
                        auto hit = parseSoundRecord(*record);
                        // The score replaces the record's own priority, so the sort below orders
                        // by match and the priority from the file is lost in the result. With the
                        // keyword "rain", a sound named "Rain" whose type is also "rain" gets
                        // channelNameScore alone.
                        hit.priority = score;
                        hits.push_back(std::move(hit));
                        // Leaves only the loop over the fields, so a record enters the hits at
                        // most once and the search goes on with the next record.
                        break;
                    }
    sortRadioItemsByPriority(hits);
    return hits;
}

PlaylistItem SoundModel::parsePlaylistItem(const Value& record)
{
    // Fields that are not set keep the defaults of PlaylistItem. For the icon this means no value,
    // not an empty text, and the two can be told apart later.
    PlaylistItem item;
    if (isSet(record, "key"))
        item.key = text(record, "key");
    if (isSet(record, "title"))
        item.title = text(record, "title");
    if (isSet(record, "type"))
        item.type = text(record, "type");
    if (isSet(record, "priority"))
        item.priority = integer(record, "priority");
    if (isSet(record, "icon"))
        item.icon = text(record, "icon");
    if (isSet(record, "note"))
        item.note = text(record, "note");
    return item;
}

RadioItem SoundModel::parseSoundRecord(const Value& record)
{
    // No field is required: an empty record, or one that is not an object, still gives an item,
    // made of defaults.
    RadioItem item;
    if (isSet(record, "channelName"))
        item.channelName = text(record, "channelName");
    if (isSet(record, "channelID"))
        item.channelID = text(record, "channelID");
    if (isSet(record, "type"))
        item.type = text(record, "type");
    if (isSet(record, "frequency"))
        item.frequency = text(record, "frequency");
    if (isSet(record, "channelContent"))
        item.channelContent = text(record, "channelContent");
    if (isSet(record, "channelUrl"))
        item.channelUrl = text(record, "channelUrl");
    if (isSet(record, "priority"))
        item.priority = integer(record, "priority");
    return item;
}

Sounds SoundModel::parseSoundGroup(const Value& group)
{
    Sounds items;
    for (const auto* record : members(group))
        items.push_back(parseSoundRecord(*record));
    sortRadioItemsByPriority(items);
    return items;
}

// The limit cuts in file order and the sort comes afterwards, so a high priority record beyond the
// limit is left out. With a limit of 3 and groups of 2 and 4 records, it takes both of the first
// group and one of the second.
Sounds SoundModel::collectSoundItems(const Value& groups, long long limit, bool unlimited)
{
    Sounds items;
    auto full = [&] { return !unlimited && static_cast<long long>(items.size()) >= limit; };
    for (const auto* group : members(groups)) {
        for (const auto* record : members(*group)) {
            items.push_back(parseSoundRecord(*record));
            // The test follows the push, so a limit of 0 still lets one record in if the file has
            // one.
            if (full())
                break;
        }
        // The inner break ends only the current group; without this second test each further group
        // would add one more record.
        if (full())
            break;
    }
    sortRadioItemsByPriority(items);
    return items;
}

std::optional<Categories> SoundModel::parseAllCategories(const Value& value)
{
    Categories items;
    for (const auto* section : members(value))
        if (section->is_object())
            for (const auto& record : *section)
                items.push_back(parsePlaylistItem(record));
    // An empty result becomes nullopt here, unlike in parseCategoryList. The items also stay in
    // file order, section after section, without a sort by priority.
    if (items.empty())
        return std::nullopt;
    return items;
}
