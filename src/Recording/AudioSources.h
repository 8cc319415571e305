// AudioSources: the audio sources that the audio files list and the track
// chooser both offer, by the `type` of their configuration item: "record"
// (every media item of the store), "imported", "download" (downloaded-audio
// records as media items), "system" and "ringtone" (the device's sounds).
//
// The sources are the settings' "chooseAudioTrackItems", else (with
// `isEnableLogo`) the bundled list of that key, else one "Records" source.
// Main thread only (the store is read through the view context).
#pragma once

#include "Core/MediaItem.h"
#include "Core/PlaylistItem.h"

#include <optional>
#include <string>
#include <vector>

struct AudioSourceEmptyText {
    std::string title;
    std::string message;
};

std::vector<PlaylistItem> audioSourceItems();
// The rows of a source, newest first (the device lists in their own order);
// absent for a type that is none of the five.
std::optional<std::vector<MediaItem>> loadAudioSource(const std::string& type);
std::optional<AudioSourceEmptyText> audioSourceEmptyText(const std::string& type);
// The device's sounds are read-only and their rows offer no actions.
bool isDeviceAudioSource(const std::string& type);
