// DeviceSounds: the machine's own sounds as media items — its system sounds
// and its ringtones — for the "system" and "ringtone" sources of the audio
// track chooser and the audio files list.
//
// The folders are kit::MediaFolders' (a Linux desktop's sound themes by
// default; $KICKMORA_SYSTEM_SOUNDS_DIR and $KICKMORA_RINGTONES_DIR set
// them). Each list is built once per process, on first use (safe across
// threads), and kept. findFiles walks a folder once: every file whose name
// ends (case-sensitively) in one of the extensions is listed exactly once,
// the folder's own files first, then each level below, each level in name
// order; hidden files are left out. A missing or unreadable folder gives
// an empty list.
#pragma once

#include "Core/MediaItem.h"

#include <filesystem>
#include <string>
#include <vector>

// The extensions of each list: the phone's own and those a Linux desktop uses.
inline const std::vector<std::string> systemSoundExtensions = {".caf", ".oga", ".ogg", ".wav"};
inline const std::vector<std::string> ringtoneExtensions = {".m4r", ".oga", ".ogg", ".wav", ".mp3", ".m4a"};

const std::vector<MediaItem>& systemSoundItems();
const std::vector<MediaItem>& ringtoneItems();

// One item per file: fileName the file URL's text, fileURL its path, title
// and mediaId the name without its extension, duration in whole seconds
// (truncated; absent when the file has none that is finite).
std::vector<MediaItem> loadDeviceSoundItems(const std::filesystem::path& folder, const std::vector<std::string>& extensions);
std::vector<std::filesystem::path> findFiles(const std::filesystem::path& folder, const std::vector<std::string>& extensions);
