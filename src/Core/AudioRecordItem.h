// AudioRecordItem: one downloaded audio file on its way into the store.
//
// A plain record; every field is absent until a builder sets it. Loading
// gives back RadioItems or media items, not this type.
#pragma once

#include <optional>
#include <string>

struct AudioRecordItem {
    // The sound's or channel's id, or "audio-" followed by the video id.
    std::optional<std::string> recordId;
    std::optional<std::string> recordName;
    // First detail line: duration text, or the sound's type and frequency.
    std::optional<std::string> topicId;
    // Second detail line: file-size text, or the sound's content text.
    std::optional<std::string> topicName;
    std::optional<std::string> recordDate;
    // The file's name in Documents.
    std::optional<std::string> fileName;
    std::optional<std::string> imageUrl;

    bool operator==(const AudioRecordItem&) const = default;
};
