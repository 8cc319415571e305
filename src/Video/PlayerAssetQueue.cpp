/*
 * Steps an index round the list of camera-roll assets and fetches the video at an index. Stepping
 * moves the index alone; the caller passes the result to fetch and records the current asset
 * itself.
 */
#include "Video/PlayerAssetQueue.h"

#include "VideoEditor/Models/VideoEditorModels.h"
#include "kit/base/Queue.h"

#include <algorithm>

void PlayerAssetQueue::forgetCurrentAsset()
{
    m_currentVideoAsset.reset();
    m_currentAssetVideoIndex.reset();
}

std::optional<size_t> PlayerAssetQueue::stepNext()
{
    if (m_assetItems.empty())
        return std::nullopt;
    int last = static_cast<int>(m_assetItems.size()) - 1;
    // An unset index counts as 0, so the first step lands on 1. With three assets the index goes
    // 0, 1, 2, 0.
    int index = m_currentAssetVideoIndex.value_or(0);
    m_currentAssetVideoIndex = index < last ? index + 1 : 0;
    return static_cast<size_t>(*m_currentAssetVideoIndex);
}

std::optional<size_t> PlayerAssetQueue::stepPrevious()
{
    if (m_assetItems.empty())
        return std::nullopt;
    int index = m_currentAssetVideoIndex.value_or(0);
    int previous = index > 0 ? index - 1 : static_cast<int>(m_assetItems.size()) - 1;
    // Caps an index left from a longer list: 9 with three assets gives 8, then 2.
    m_currentAssetVideoIndex = std::min(previous, static_cast<int>(m_assetItems.size()) - 1);
    return static_cast<size_t>(*m_currentAssetVideoIndex);
}

void PlayerAssetQueue::fetch(size_t index, FetchCompletion completion) const
{
    // An index out of range ends here without running the completion.
    if (index >= m_assetItems.size())
        return;
    const kit::PhotoAsset asset = m_assetItems[index];
    VideoEditorModels::fetchVideoItem(asset,
        VideoEditorModels::ItemCompletion([asset, completion = std::move(completion)](std::optional<VideoItem> item) mutable {
            kit::mainQueue().async([asset, item = std::move(item), completion = std::move(completion)]() mutable {
                std::move(completion)(std::move(item), asset);
            });
        }));
}
