// VideoEditorModels: photo-library videos to playable items and files, a
// still from a video, and a still saved as a picture.
//
// The fetches ask the photo library for the video's unedited original
// without network access; an original kept only in the cloud is logged and
// asked for again with network access allowed (progress only prints). Each
// completion runs exactly once, on the queue of the library's answer (never
// moved to the main queue: callers move there before touching views).
// `saveImage` writes the still as a PNG of six random letters and digits in
// Documents (a name already there is never overwritten: another is drawn),
// keeps a "PhotoEntity" record of it and writes it into the photo album;
// the album's answer arrives once, on the main queue.
#pragma once

#include "Core/VideoItem.h"

#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/services/PhotoAsset.h"
#include "kit/services/PhotoLibrary.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class VideoEditorModels {
public:
    using ItemCompletion = kit::OnceCallback<void(std::optional<VideoItem>)>;
    using URLCompletion = kit::OnceCallback<void(std::optional<std::filesystem::path>)>;
    // How a video's original is asked for: the photo library's requestVideo
    // unless replaced (tests stand in for a library that keeps originals in
    // the cloud, which the folder library never does).
    using VideoRequest = std::function<void(const kit::PhotoAsset&, const kit::PhotoVideoRequestOptions&,
        std::function<void(std::optional<std::filesystem::path>, kit::PhotoRequestInfo)>)>;

    static void fetchVideoItem(const kit::PhotoAsset& asset, ItemCompletion completion);
    static void fetchVideoURL(const kit::PhotoAsset& asset, URLCompletion completion);
    // The exact frame at `seconds`, upright; null (after a console line) when it cannot be read.
    static kit::ImagePtr thumbnailImage(const std::filesystem::path& video, double seconds);
    // Saves the still; returns the picture's name in Documents, or nullopt
    // when it could not be written (then no record is kept; the album still
    // gets the picture).
    // `albumDone` gets the album's error, or nothing on success.
    static std::optional<std::string> saveImage(const kit::Image& image,
        kit::OnceCallback<void(std::optional<std::string> error)> albumDone);

    // The item of a fetched file: the asset's id, its creation date as a
    // relative long date and short time ("My Video" without one), the file,
    // type "local".
    static VideoItem makeVideoItem(const std::string& url, const kit::PhotoAsset& asset);

    static void setVideoRequest(VideoRequest request);
    static void resetVideoRequest();
    // Where the stills' six-character names come from (tests name a collision).
    static void setNameSource(std::function<std::string()> source);
    static void resetNameSource();

private:
    struct Actions {
        const char* inCloud;
        const char* failed;
    };
    static void fetch(const kit::PhotoAsset& asset, Actions actions, URLCompletion completion);
    static void fetchCloudVideoURL(const kit::PhotoAsset& asset, URLCompletion completion);
};

// Stores a "PhotoEntity" record for a saved still.
void savePhotoItem(const std::string& photoName);
