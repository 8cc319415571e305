// PlayerQueue: the video player's lists and play modes.
//
// playlistItems is the list the current video was opened from, videoItems
// the up-next queue the player steps through, relatedPlaylist the source
// list the up-next rows come from. A screen hands its lists over with the
// item it plays (handOver); the player's own loaders replace videoItems.
// Shuffle draws a random other item; repeat is read at the end of an item.
// Closing the player empties the lists and keeps the modes. Plain data: no
// timers, no replies, no views.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What a screen hands over with the item it plays: the list the video was
// opened from (the up-next source), else a list of videos to step through,
// else nothing; and whether the list plays shuffled.
struct PlayerHandOver {
    std::optional<PlaylistItem> relatedPlaylist;
    std::optional<std::vector<VideoItem>> list;
    bool shuffled = false;
};

class PlayerQueue {
public:
    const std::vector<VideoItem>& playlistItems() const { return m_playlistItems; }
    const std::vector<VideoItem>& videoItems() const { return m_videoItems; }
    const std::optional<PlaylistItem>& relatedPlaylist() const { return m_relatedPlaylist; }
    bool isShufflePlay() const { return m_isShufflePlay; }
    bool isRepeatPlay() const { return m_isRepeatPlay; }

    // A related list empties both lists; a plain list becomes playlistItems
    // and leaves videoItems; neither empties both. Shuffle follows the hand-over.
    void handOver(const PlayerHandOver& from);
    void setPlaylistItems(std::vector<VideoItem> items) { m_playlistItems = std::move(items); }
    void setVideoItems(std::vector<VideoItem> items) { m_videoItems = std::move(items); }
    void setRelatedPlaylist(std::optional<PlaylistItem> playlist) { m_relatedPlaylist = std::move(playlist); }
    void setShufflePlay(bool on) { m_isShufflePlay = on; }
    void setRepeatPlay(bool on) { m_isRepeatPlay = on; }
    // Empties the lists and forgets the source list; the modes stay.
    void clear();

    // The item after the current one: an empty item when there is none;
    // with shuffle a random item other than the current one.
    VideoItem nextItem(const std::optional<VideoItem>& current) const;
    // The item before a given one: the first item for the first, the last
    // item for one not in the queue, nothing for an empty queue.
    std::optional<VideoItem> previousItem(const VideoItem& item) const;
    // Shuffle's draw of an index below the count (tests fix it).
    void setRandomIndex(std::function<size_t(size_t count)> draw) { m_randomIndex = std::move(draw); }

private:
    std::vector<VideoItem> m_playlistItems;
    std::vector<VideoItem> m_videoItems;
    std::optional<PlaylistItem> m_relatedPlaylist;
    bool m_isShufflePlay = false;
    bool m_isRepeatPlay = false;
    std::function<size_t(size_t count)> m_randomIndex;
};
