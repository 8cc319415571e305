// AudioFileReceiver: what an audio tool screen implements to be handed the
// file it works on.
//
// The record screen and the record detail open the trim editor and the
// voice changer by storyboard identifier (those live in a library above
// this one), so they hand over the media item, or with none the file's
// URL, through this interface before pushing. A screen that does not
// implement it is pushed as made.
#pragma once

#include "Core/MediaItem.h"

#include <filesystem>
#include <memory>
#include <optional>

class AudioFileReceiver {
public:
    virtual ~AudioFileReceiver() = default;
    virtual void receiveAudioFile(std::shared_ptr<MediaItem> item, std::optional<std::filesystem::path> url) = 0;
};
