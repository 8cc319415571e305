// SoundFirebaseModel: sound categories and sounds from the cloud database.
//
// Each fetch reads its node once and completes exactly once on the main
// queue: categories in the node's child order (unsorted, only records with
// an integer priority of 1 or more and text key, title and type), sounds
// with a priority above 0, stably sorted highest first. A node that does not
// exist gives no categories and no sounds; a read the database refuses (or
// a reference whose path was refused) gives empty lists. Children that are
// not objects are skipped. Database sounds have an empty type and
// channelContent.
//
// The node paths are built here from the settings' sound-data path and keys
// taken from settings data; each key must be one valid path segment (no
// '/', '.', '$', '#', '[', ']'), else there is no reference. The database
// client percent-encodes every segment.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/cloud/DatabaseReference.h"

#include <optional>
#include <string>
#include <vector>

class SoundFirebaseModel {
public:
    using CategoriesCompletion = kit::OnceCallback<void(std::optional<std::vector<PlaylistItem>>)>;
    using SoundsCompletion = kit::OnceCallback<void(std::vector<RadioItem>)>;

    static void fetchCategories(const kit::DatabaseReference& reference, CategoriesCompletion completion);
    static void fetchSoundItems(const kit::DatabaseReference& reference, SoundsCompletion completion);

    // "<sound-data>/sounds-category/<sectionKey>".
    static std::optional<kit::DatabaseReference> categoriesReference(const kit::DatabaseReference& root,
        const std::string& sectionKey);
    // "<sound-data>/sound-items/<parentKey>/<key>".
    static std::optional<kit::DatabaseReference> soundItemsReference(const kit::DatabaseReference& root,
        const std::string& parentKey, const std::string& key);

    // One record each; nullopt for a record the rules leave out.
    static std::optional<PlaylistItem> parseCategory(const kit::Json& record);
    static std::optional<RadioItem> parseSoundItem(const kit::Json& record);
};
