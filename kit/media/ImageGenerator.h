// ImageGenerator: still pictures from an asset's video.
//
// copyImage(at) returns the frame on screen at that time as a kit::Image
// (premultiplied ARGB32; kit/draw encodes PNG/JPEG). With zero tolerances
// (the default) the frame is exact: the last frame whose time is at or
// before `at`. With appliesPreferredTrackTransform the picture comes out
// turned the way the track asks. maximumSize scales it down keeping aspect.
// copyImage blocks; generateImageAsynchronously works on a worker queue and
// answers on the main queue (call it there).
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/media/Asset.h"

namespace kit {

class ImageGenerator {
public:
    explicit ImageGenerator(AssetPtr asset) : m_asset(std::move(asset)) {}

    void setAppliesPreferredTrackTransform(bool value) { m_appliesTransform = value; }
    void setRequestedTimeToleranceBefore(const MediaTime& time) { m_toleranceBefore = time; }
    void setRequestedTimeToleranceAfter(const MediaTime& time) { m_toleranceAfter = time; }
    // Zero (the default) means the video's own size.
    void setMaximumSize(Size size) { m_maximumSize = size; }

    std::shared_ptr<Image> copyImage(const MediaTime& at, MediaTime* actualTime = nullptr, MediaError* error = nullptr);
    void generateImageAsynchronously(const MediaTime& at,
        OnceCallback<void(std::shared_ptr<Image>, MediaTime actualTime, std::optional<MediaError>)> completion);

private:
    AssetPtr m_asset;
    bool m_appliesTransform = false;
    MediaTime m_toleranceBefore = MediaTime::zero();
    MediaTime m_toleranceAfter = MediaTime::zero();
    Size m_maximumSize;
};

} // namespace kit
