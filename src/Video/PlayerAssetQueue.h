// PlayerAssetQueue: the camera-roll videos the player steps through.
//
// The photo library's videos handed to the player (assetItems), the index
// of the one playing (currentAssetVideoIndex) and the asset itself while a
// camera-roll video plays (currentVideoAsset). Steps wrap at both ends. A
// fetch answers on the photo library's queue; fetch moves the answer to the
// main queue before it runs the completion. Main thread only otherwise.
#pragma once

#include "Core/VideoItem.h"
#include "kit/base/OnceCallback.h"
#include "kit/services/PhotoAsset.h"

#include <optional>
#include <vector>

class PlayerAssetQueue {
public:
    using FetchCompletion = kit::OnceCallback<void(std::optional<VideoItem> item, kit::PhotoAsset asset)>;

    const std::vector<kit::PhotoAsset>& assetItems() const { return m_assetItems; }
    const std::optional<int>& currentAssetVideoIndex() const { return m_currentAssetVideoIndex; }
    const std::optional<kit::PhotoAsset>& currentVideoAsset() const { return m_currentVideoAsset; }
    void setAssetItems(std::vector<kit::PhotoAsset> assets) { m_assetItems = std::move(assets); }
    void setCurrentAssetVideoIndex(std::optional<int> index) { m_currentAssetVideoIndex = index; }
    void setCurrentVideoAsset(std::optional<kit::PhotoAsset> asset) { m_currentVideoAsset = std::move(asset); }
    // Forgets the asset playing and its index (a list item took its place).
    void forgetCurrentAsset();

    // Moves the index one on or one back, wrapping; nothing for an empty list.
    std::optional<size_t> stepNext();
    std::optional<size_t> stepPrevious();
    // Fetches the video of the asset at the index; the completion runs on
    // the main queue with the item (nothing when the fetch failed).
    void fetch(size_t index, FetchCompletion completion) const;

private:
    std::vector<kit::PhotoAsset> m_assetItems;
    std::optional<int> m_currentAssetVideoIndex;
    std::optional<kit::PhotoAsset> m_currentVideoAsset;
};
