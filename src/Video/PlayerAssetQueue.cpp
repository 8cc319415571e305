// The player's camera-roll queue: the photo library's videos the browser
// handed over, stepped through in order and wrapping at both ends.
#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Video/VideoActions.h"
#include "VideoEditor/Models/VideoEditorModels.h"
#include "kit/base/Queue.h"

void PlayerViewController::playNextAsset()
{
    if (assetItems.empty())
        return;
    int last = static_cast<int>(assetItems.size()) - 1;
    int index = currentAssetVideoIndex.value_or(0);
    currentAssetVideoIndex = index < last ? index + 1 : 0;
    fetchAsset(static_cast<size_t>(*currentAssetVideoIndex));
    AnaEvent::logEvent(VideoActions::playNextAssetVideo);
}

void PlayerViewController::playPreviousAsset()
{
    if (assetItems.empty())
        return;
    int index = currentAssetVideoIndex.value_or(0);
    int previous = index > 0 ? index - 1 : static_cast<int>(assetItems.size()) - 1;
    currentAssetVideoIndex = std::min(previous, static_cast<int>(assetItems.size()) - 1);
    fetchAsset(static_cast<size_t>(*currentAssetVideoIndex));
    AnaEvent::logEvent(VideoActions::playPreAssetVideo);
}

void PlayerViewController::fetchAsset(size_t index)
{
    const kit::PhotoAsset asset = assetItems[index];
    // The fetch answers on the photo library's queue.
    VideoEditorModels::fetchVideoItem(asset,
        VideoEditorModels::ItemCompletion([weakSelf = weakAs<PlayerViewController>(), asset](std::optional<VideoItem> item) {
            kit::mainQueue().async([weakSelf, asset, item] {
                if (auto self = weakSelf.lock())
                    self->playFetchedAsset(item, asset);
            });
        }));
}

void PlayerViewController::playFetchedAsset(const std::optional<VideoItem>& item, const kit::PhotoAsset& asset)
{
    if (!item)
        return;
    currentVideoAsset = asset;
    currentItem = *item;
    playVideoItem(*item);
    layoutPlayerView();
    setTableHeader(emptyView());
}
