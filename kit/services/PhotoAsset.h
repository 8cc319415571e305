// PhotoAsset: one picture or video of the photo library.
//
// A plain value read from a file in the library's folder: its identifier
// (the file name), media type and subtypes (the platform's numbers, so a
// predicate such as "mediaType == 2" reads the same), creation date (the
// file's modification time), duration in seconds for videos, pixel size
// when the file could be probed, and the file itself.
#pragma once

#include "kit/base/Date.h"

#include <filesystem>
#include <string>

namespace kit {

enum class PhotoMediaType { Unknown = 0, Image = 1, Video = 2, Audio = 3 };

namespace PhotoMediaSubtype {
enum : unsigned {
    None = 0,
    PhotoPanorama = 1,
    PhotoHDR = 2,
    PhotoScreenshot = 4,
    PhotoLive = 8,
    PhotoDepthEffect = 16,
    VideoStreamed = 1 << 16,
    VideoHighFrameRate = 1 << 17,
    VideoTimelapse = 1 << 18,
};
}

struct PhotoAsset {
    std::string localIdentifier;
    PhotoMediaType mediaType = PhotoMediaType::Unknown;
    unsigned mediaSubtypes = PhotoMediaSubtype::None;
    Date creationDate;
    double duration = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::filesystem::path file;
};

} // namespace kit
