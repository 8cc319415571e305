// MediaItem: the in-memory record of one local media file (a recording,
// imported or edited audio, a made video, a downloaded sound).
//
// Screens share one item through a std::shared_ptr and change its fields in
// place. Only some fields are stored (see QelCoreDataModel); `priority` is an
// in-memory order and `fileURL`/`fDuration` serve files outside Documents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct MediaItem {
    // Name of the file inside the Documents folder.
    std::string fileName;
    std::optional<std::string> imageUrl;
    // The key by which the item is updated and removed.
    std::string mediaId;
    std::optional<std::string> note;
    // Key of the media playlist the item belongs to.
    std::optional<std::string> playlistId;
    std::optional<std::string> playlistName;
    std::string title;
    // "record", "imported", "makevideo", "mixaudio", "audiochanger", "download"...
    std::optional<std::string> type;
    // Date of the last change as display text.
    std::optional<std::string> updateTime;
    long long priority = 1;
    // Whole seconds.
    std::optional<long long> duration;
    // Bytes.
    std::optional<std::uint64_t> fileSize;
    std::optional<std::string> fileSizeText;
    std::optional<std::string> durationText;
    // Full path, for files that do not live in Documents (system sounds).
    std::optional<std::filesystem::path> fileURL;
    // Seconds with fractions, for the same files.
    std::optional<double> fDuration;
};
