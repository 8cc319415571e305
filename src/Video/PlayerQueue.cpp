/*
 * Steps through the queue by video id: the const lookups find the current item's first match and
 * return a copy of its neighbour, leaving the queue unchanged. A hand-over sets lists, source and
 * shuffle flag together, so rows of one source don't mix with another's.
 */
#include "Video/PlayerQueue.h"

#include <algorithm>
#include <random>

namespace {

size_t queueRandomIndex(size_t count)
{
    // The generator is seeded once and kept between calls. The count must be at least 1, as count
    // - 1 would wrap around at 0; nextItem returns before drawing from an empty list.
    static std::mt19937 generator { std::random_device {}() };
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

} // namespace

void PlayerQueue::handOver(const PlayerHandOver& from)
{
    if (from.relatedPlaylist) {
        m_playlistItems.clear();
        m_videoItems.clear();
        m_relatedPlaylist = from.relatedPlaylist;
    } else if (from.list) {
        m_relatedPlaylist.reset();
        m_playlistItems = *from.list;
    } else {
        m_playlistItems.clear();
        m_videoItems.clear();
    }
    m_isShufflePlay = from.shuffled;
}

void PlayerQueue::clear()
{
    m_playlistItems.clear();
    m_videoItems.clear();
    m_relatedPlaylist.reset();
}

VideoItem PlayerQueue::nextItem(const std::optional<VideoItem>& current) const
{
    if (m_isShufflePlay) {
        // Only items other than the current one can come next; a queue of
        // nothing else has no next item.
        std::vector<const VideoItem*> others;
        for (const auto& item : m_videoItems)
            if (!current || item.videoId != current->videoId)
                others.push_back(&item);
        if (others.empty())
            return VideoItem {};
        size_t index = m_randomIndex ? m_randomIndex(others.size()) : queueRandomIndex(others.size());
        // The draw may come from setRandomIndex, so it is clamped: with 3 others, a draw of 3
        // gives index 2.
        return *others[std::min(index, others.size() - 1)];
    }
    if (!current || m_videoItems.empty())
        return VideoItem {};
    auto found = std::find_if(m_videoItems.begin(), m_videoItems.end(),
        [&](const VideoItem& item) { return item.videoId == current->videoId; });
    // The queue wraps around: in a, b, c the item after c is a, and so is the item after one not
    // in the queue.
    if (found == m_videoItems.end() || std::next(found) == m_videoItems.end())
        return m_videoItems.front();
    return *std::next(found);
}

std::optional<VideoItem> PlayerQueue::previousItem(const VideoItem& item) const
{
    if (m_videoItems.empty())
        return std::nullopt;
    auto found = std::find_if(m_videoItems.begin(), m_videoItems.end(),
        [&](const VideoItem& candidate) { return candidate.videoId == item.videoId; });
    if (found == m_videoItems.end())
        return m_videoItems.back();
    if (found == m_videoItems.begin())
        return m_videoItems.front();
    return *std::prev(found);
}
