// VideoAssetReceiver: what a screen opened by storyboard identifier
// implements to be handed the photo-library video it works on.
//
// The camera-roll browser and the video player open the audio extractor by
// name (it lives in a library above the player's), so they hand the asset
// over through this interface before pushing.
#pragma once

#include "kit/services/PhotoAsset.h"

class VideoAssetReceiver {
public:
    virtual ~VideoAssetReceiver() = default;
    virtual void receiveVideoAsset(const kit::PhotoAsset& asset) = 0;
};
