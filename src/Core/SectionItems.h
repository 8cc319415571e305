// Section lists: turning JSON arrays into ordered PlaylistItem lists, and the
// fallback lists shipped in the bundle ("Branding/sections.json").
//
// Lists from the settings keep only items with a priority above 0, stably
// sorted lowest priority first. None of these functions throws: input of the
// wrong shape gives the empty list (or absent for the fallback file).
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/base/Json.h"

#include <optional>
#include <string>
#include <vector>

using PlaylistItems = std::vector<PlaylistItem>;

// Reads an array of item objects; a value that is not an array gives an empty list.
PlaylistItems parseSectionItems(const kit::Json& array);

// Stable sort by priority, lowest first; equal priorities keep their order.
void sortPlaylistItemsByPriority(PlaylistItems& items);

// The list under `key` in the bundle's fallback file, read anew on every
// call; absent when the file is missing or broken or the key is missing or null.
std::optional<PlaylistItems> loadFallbackSectionItems(const std::string& key);
inline std::optional<PlaylistItems> loadBundledSectionItems(const std::string& key)
{
    return loadFallbackSectionItems(key);
}

// The readers' convention: the setting when a document set it, else the
// fallback list under the same key, else absent (the screen's own default).
std::optional<PlaylistItems> sectionItemsOrFallback(const std::optional<PlaylistItems>& setting,
    const std::string& key);
