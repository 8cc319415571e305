/*
 * Turns JSON arrays into playlist items in three steps: read the fields, drop items without a
 * positive priority, sort the rest. The fallback file's lists go through the same steps, so both
 * sources follow the same rules.
 */
#include "Core/SectionItems.h"

#include "Core/BrandingResources.h"
#include "kit/base/AppPaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::optional<std::string> optionalText(const kit::Json& object, const char* key)
{
    return kit::jsonString(object, key);
}

// Without a number the priority is 0, which makes parseSectionItems drop the item.
long long integerPriority(const kit::Json& object)
{
    auto number = kit::jsonNumber(object, "priority");
    if (!number)
        return 0;
    // Cutting toward zero comes before the filter: 0.9 becomes 0 and is dropped, 1.7 becomes 1 and
    // stays.
    double value = std::trunc(*number);
    // Out-of-range numbers would be undefined behaviour when converted.
    if (!(value > static_cast<double>(std::numeric_limits<long long>::min())))
        return std::numeric_limits<long long>::min();
    // As a double the maximum rounds up to 2^63, one past the largest long long, so that value
    // must be caught here too.
    if (!(value < static_cast<double>(std::numeric_limits<long long>::max())))
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(value);
}

} // namespace

PlaylistItems parseSectionItems(const kit::Json& array)
{
    PlaylistItems items;
    if (!array.is_array())
        return items;
    for (const auto& element : array) {
        PlaylistItem item;
        item.title = optionalText(element, "title").value_or("");
        item.key = optionalText(element, "key").value_or("");
        item.priority = integerPriority(element);
        // Without a type in the JSON the item keeps the default that PlaylistItem gives it.
        if (auto type = optionalText(element, "type"))
            item.type = *type;
        item.note = optionalText(element, "note");
        item.icon = optionalText(element, "icon");
        item.subnote = optionalText(element, "subnote");
        if (item.priority > 0)
            items.push_back(std::move(item));
    }
    sortPlaylistItemsByPriority(items);
    return items;
}

void sortPlaylistItemsByPriority(PlaylistItems& items)
{
    std::stable_sort(items.begin(), items.end(),
        [](const PlaylistItem& a, const PlaylistItem& b) { return a.priority < b.priority; });
}

std::optional<PlaylistItems> loadFallbackSectionItems(const std::string& key)
{
    auto path = sectionsPath();
    if (!path)
        return std::nullopt;
    auto bytes = kit::readFile(*path);
    if (!bytes)
        return std::nullopt;
    auto document = kit::parseJson(*bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    // The test for end() must come first, as an end iterator cannot be read.
    auto found = document->find(key);
    if (found == document->end() || found->is_null())
        return std::nullopt;
    // A value that is not an array gives an empty list here, not an absent one.
    return parseSectionItems(*found);
}

std::optional<PlaylistItems> sectionItemsOrFallback(const std::optional<PlaylistItems>& setting,
    const std::string& key)
{
    // A setting that is present but empty still wins over the fallback.
    if (setting)
        return setting;
    return loadFallbackSectionItems(key);
}
