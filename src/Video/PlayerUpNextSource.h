// PlayerUpNextSource: where the player's up-next list comes from.
//
// The selected segment of the header (currentVideoSegmentItem) picks the
// source: the list the video was opened from, related, trending or channel
// videos, a live list or highlights; without a segment the source list the
// screen handed over does, else related videos. Each source ends by
// replacing the queue's videoItems and reloading the detail table; a source
// that brings nothing leaves the rows in place. Every choice of source
// counts, and a reply for an earlier choice or an earlier item is dropped;
// a database list is followed through one observation that each new choice
// replaces. The segment stays from item to item until the player closes.
// Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/cloud/DatabaseObservation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerViewController;

class PlayerUpNextSource : public std::enable_shared_from_this<PlayerUpNextSource> {
public:
    explicit PlayerUpNextSource(PlayerViewController& player);

    // The chosen segment of the header; kept from item to item until the player closes.
    const std::optional<PlaylistItem>& currentVideoSegmentItem() const { return m_currentVideoSegmentItem; }
    void setCurrentVideoSegmentItem(std::optional<PlaylistItem> segment) { m_currentVideoSegmentItem = std::move(segment); }

    // Chooses the segment for the first item and sets the table header.
    void setupVideoSegment();
    // Fills the up-next list from the current segment or source list.
    void loadRelatedVideos();
    // The player closed: no source follows any more, the segment is forgotten.
    void stop();

private:
    bool isCurrent(uint64_t opened, uint64_t source) const;
    // A completion that runs only while the item and the source it was asked for are current.
    template <typename Step>
    auto whileCurrent(Step step);
    void loadRelatedVideosForSegment(const PlaylistItem& segment);
    void loadRelatedVideosForPlaylist(const PlaylistItem& playlist);
    void relatedVideosSource();
    void detailsStep(std::vector<VideoItem> items, const std::string& videoIds);
    void liveListSource(const std::string& path);
    void liveTabWithoutList();
    void highlightSource(const PlaylistItem& playlist);
    void replaceVideoItems(std::vector<VideoItem> items);

    PlayerViewController& m_player;
    std::optional<PlaylistItem> m_currentVideoSegmentItem;
    // The database list the up-next rows follow; replaced with the source.
    kit::DatabaseObservation m_upNextObservation;
    // Counts choices of up-next source, so a reply for an earlier one is dropped.
    uint64_t m_upNextCount = 0;
};
