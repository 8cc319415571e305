/*
 * Reads sound categories and sounds from the cloud database and turns their records into list
 * items. The reference builders check the keys and give the node to read, the fetch methods read
 * it once, and the parse methods decide record by record what is kept. Categories and sounds
 * follow different rules: a category may lack its texts, while a sound that has a channelName must
 * have all its other required fields too.
 */
#include "Sounds/SoundFirebaseModel.h"

#include "Core/CMSConfig.h"
#include "kit/cloud/DatabasePath.h"

#include <algorithm>
#include <memory>

using kit::Json;

namespace {

// Gives nullopt both for an absent field and for one that is not a string, and raises wrongType
// only for the second; a JSON null counts as not a string. The flag is never lowered here, so one
// flag can collect the result of several calls.
std::optional<std::string> textIfPresent(const Json& record, const char* key, bool& wrongType)
{
    auto found = record.find(key);
    if (found == record.end())
        return std::nullopt;
    if (!found->is_string()) {
        wrongType = true;
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Only whole JSON numbers pass: 3 is accepted, while 3.0, "3" and true give nullopt.
std::optional<long long> integerValue(const Json& record, const char* key)
{
    auto found = record.find(key);
    if (found == record.end() || !(found->is_number_integer() || found->is_number_unsigned()))
        return std::nullopt;
    return found->get<long long>();
}

std::optional<kit::DatabaseReference> soundDataChild(const kit::DatabaseReference& root, const char* folder,
    std::initializer_list<const std::string*> keys)
{
    auto reference = root.child(CMSConfig::settings().firebasePaths.appData).child(folder);
    for (const auto* key : keys) {
        if (!kit::DatabasePath::isValidSegment(*key) || key->find('/') != std::string::npos)
            return std::nullopt;
        reference = reference.child(*key);
    }
    // The loop checks only the given keys. This test covers the finished reference, including the
    // part that comes from the settings path.
    if (!reference.isValid())
        return std::nullopt;
    return reference;
}

} // namespace

void SoundFirebaseModel::fetchCategories(const kit::DatabaseReference& reference, CategoriesCompletion completion)
{
    // The two handlers share the one completion; the database answers one of them once.
    auto shared = std::make_shared<CategoriesCompletion>(std::move(completion));
    reference.observeSingleEvent(
        kit::DataEventType::value,
        [shared](const kit::DataSnapshot& snapshot) {
            // The completion is moved out of the shared holder before use because it can be called
            // only once.
            auto completion = std::move(*shared);
            if (!snapshot.exists()) {
                completion(std::nullopt);
                return;
            }
            std::vector<PlaylistItem> items;
            for (const auto& child : snapshot.children())
                if (auto item = parseCategory(child.value()))
                    items.push_back(std::move(*item));
            // An existing node whose records were all left out gives an empty list here, which a
            // caller can tell from the nullopt given for an absent node.
            completion(std::move(items));
        },
        [shared](const kit::DatabaseError&) {
            auto completion = std::move(*shared);
            completion(std::vector<PlaylistItem>());
        });
}

void SoundFirebaseModel::fetchSoundItems(const kit::DatabaseReference& reference, SoundsCompletion completion)
{
    auto shared = std::make_shared<SoundsCompletion>(std::move(completion));
    reference.observeSingleEvent(
        kit::DataEventType::value,
        [shared](const kit::DataSnapshot& snapshot) {
            auto completion = std::move(*shared);
            std::vector<RadioItem> items;
            // parseSoundItem asks only for an integer priority, so the limit is applied here: a
            // record with priority 0 or -3 parses but does not reach the list.
            for (const auto& child : snapshot.children())
                if (auto item = parseSoundItem(child.value()); item && item->priority > 0)
                    items.push_back(std::move(*item));
            sortRadioItemsByPriority(items);
            completion(std::move(items));
        },
        [shared](const kit::DatabaseError&) {
            auto completion = std::move(*shared);
            completion({});
        });
}

std::optional<kit::DatabaseReference> SoundFirebaseModel::categoriesReference(const kit::DatabaseReference& root,
    const std::string& sectionKey)
{
    return soundDataChild(root, "sounds-category", { &sectionKey });
}

std::optional<kit::DatabaseReference> SoundFirebaseModel::soundItemsReference(const kit::DatabaseReference& root,
    const std::string& parentKey, const std::string& key)
{
    return soundDataChild(root, "sound-items", { &parentKey, &key });
}

std::optional<PlaylistItem> SoundFirebaseModel::parseCategory(const Json& record)
{
    if (!record.is_object())
        return std::nullopt;
    auto priority = integerValue(record, "priority");
    // Priority is the one field a category must have. A record with priority 2 and no title is
    // kept with the default title, while one with priority 2 and the number 5 as its title is
    // dropped below.
    if (!priority || *priority < 1)
        return std::nullopt;
    PlaylistItem item;
    item.priority = *priority;
    bool wrongType = false;
    if (auto key = textIfPresent(record, "key", wrongType))
        item.key = *key;
    if (auto title = textIfPresent(record, "title", wrongType))
        item.title = *title;
    if (auto type = textIfPresent(record, "type", wrongType))
        item.type = *type;
    if (wrongType)
        return std::nullopt;
    // Icon and note get a flag of their own that nobody reads: a wrong type there costs the record
    // only that field, not its place in the list.
    bool ignored = false;
    item.icon = textIfPresent(record, "icon", ignored);
    item.note = textIfPresent(record, "note", ignored);
    return item;
}

std::optional<RadioItem> SoundFirebaseModel::parseSoundItem(const Json& record)
{
    if (!record.is_object())
        return std::nullopt;
    RadioItem item;
    // A record without channelName gives a default item, not nullopt, so the caller's priority
    // test decides whether it stays.
    if (!record.contains("channelName"))
        return item;
    bool wrongType = false;
    auto frequency = textIfPresent(record, "frequency", wrongType);
    auto channelID = textIfPresent(record, "channelID", wrongType);
    auto channelName = textIfPresent(record, "channelName", wrongType);
    auto channelUrl = textIfPresent(record, "channelUrl", wrongType);
    auto priority = integerValue(record, "priority");
    auto channelImageUrl = textIfPresent(record, "channelImageUrl", wrongType);
    // Here an absent field is as bad as a wrong one. Absence does not raise wrongType, so each
    // value is tested as well.
    if (wrongType || !frequency || !channelID || !channelName || !channelUrl || !priority || !channelImageUrl)
        return std::nullopt;
    item.frequency = *frequency;
    item.channelID = *channelID;
    item.channelName = *channelName;
    item.channelUrl = *channelUrl;
    item.priority = *priority;
    item.channelImageUrl = *channelImageUrl;
    return item;
}
