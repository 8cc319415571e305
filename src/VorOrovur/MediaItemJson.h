// MediaItemJson: media items as the object of "AddAudioItemToMixNotify" —
// a JSON array of item objects in the order chosen. Notifications carry
// JSON so they stay copyable across threads; every field of MediaItem
// travels under its own name ("fileURL" as a path text).
#pragma once

#include "Core/MediaItem.h"
#include "kit/base/Json.h"

#include <optional>
#include <vector>

kit::Json mediaItemsJson(const std::vector<MediaItem>& items);
// Absent unless the value is an array whose every element is an object.
std::optional<std::vector<MediaItem>> mediaItemsFromJson(const kit::Json& value);
