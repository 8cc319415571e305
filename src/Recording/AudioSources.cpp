/*
 * Decides which audio sources are offered, and maps each source's type string to its rows, its
 * empty-list text and whether it belongs to the device. The strings are compared exactly and
 * repeated in each function, so a new type needs a branch in both loadAudioSource and
 * audioSourceEmptyText. Both return nothing for a type they do not know.
 */
#include "Recording/AudioSources.h"

#include "Core/CMSConfig.h"
#include "Core/QelCoreDataModel.h"
#include "Core/SectionItems.h"
#include "VorOrovur/MediaHelper/DeviceSounds.h"
#include "kit/base/Checks.h"

std::vector<PlaylistItem> audioSourceItems()
{
    const auto& settings = CMSConfig::settings();
    // Only presence is tested, so an empty configured list still wins over the bundled one.
    if (settings.chooseAudioTrackItems)
        return *settings.chooseAudioTrackItems;
    if (settings.isEnableLogo)
        if (auto bundled = loadBundledSectionItems("chooseAudioTrackItems"))
            return *bundled;
    PlaylistItem records;
    records.title = "Records";
    records.key = "record";
    records.type = "record";
    return { records };
}

std::optional<std::vector<MediaItem>> loadAudioSource(const std::string& type)
{
    KIT_ASSERT_MAIN_THREAD();
    // Copies the items out, so callers get values apart from the store's shared objects; null
    // entries are skipped.
    auto values = [](const std::vector<std::shared_ptr<MediaItem>>& items) {
        std::vector<MediaItem> out;
        for (const auto& item : items)
            if (item)
                out.push_back(*item);
        return out;
    };
    auto& store = QelCoreDataModel::shared();
    if (type == "record")
        return values(store.loadAllMediaItems());
    if (type == "imported")
        return values(store.loadImportedItems());
    if (type == "download")
        return values(store.loadRecordItems());
    if (type == "system")
        return systemSoundItems();
    if (type == "ringtone")
        return ringtoneItems();
    // Absent means an unknown type, while a known source without rows gives an empty list, so
    // callers can tell the two apart.
    return std::nullopt;
}

std::optional<AudioSourceEmptyText> audioSourceEmptyText(const std::string& type)
{
    if (type == "record")
        return AudioSourceEmptyText { "Welcome",
            "You have not any audio files yet. Let click on the Record Button then back here later!" };
    if (type == "imported")
        return AudioSourceEmptyText { "Ohh", "You have not any imported audio files yet." };
    if (type == "download")
        return AudioSourceEmptyText { "Hello", "You have not downloaded any audio files yet." };
    if (type == "system")
        return AudioSourceEmptyText { "Oops", "This device has not any audio files yet." };
    if (type == "ringtone")
        return AudioSourceEmptyText { "Oops", "This device has not any ringtone files yet." };
    return std::nullopt;
}

bool isDeviceAudioSource(const std::string& type)
{
    return type == "system" || type == "ringtone";
}
