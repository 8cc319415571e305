// SoundCategoryBookmark: a sound category kept among the local playlists.
//
// The record is a "sound" playlist with the category's key and title, its
// data-source tag as note, its type as subnote and the default bookmark
// picture as icon; the user default under the key holds "1" while it is
// kept. A category keyed like one of the app's own settings is never kept.
// Main thread only.
#pragma once

#include "Core/PlaylistItem.h"

#include <string>

namespace SoundCategoryBookmark {

// The record a bookmark of `item` stores.
PlaylistItem record(const PlaylistItem& item);
bool isBookmarked(const std::string& key);
// Stores the record and the mark and asks the local playlists to reload;
// false (nothing stored) for a key of the app's own settings.
bool add(const PlaylistItem& item);
// Drops the record and the mark.
void remove(const std::string& key);

} // namespace SoundCategoryBookmark
