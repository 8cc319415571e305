// PlayerUpNextSource: where the player's up-next list comes from.
//
// The selected segment of the header (currentVideoSegmentItem) picks the
// source: the list the video was opened from, related, trending or channel
// videos, a live list or highlights; without a segment the source list the
// screen handed over does, else related videos. Each source ends by
// replacing the queue's videoItems and telling the delegate; a source that
// brings nothing leaves the rows in place. Every choice of source counts,
// and a reply for an earlier choice is dropped (the screen calls
// dropAnswers when another item opens); a database list is followed
// through one observation that each new choice replaces. The segment stays
// from item to item until the player closes.
//
// The screen owns this object and the queue it fills (which outlives it);
// what the source must know of the item playing, and what the header and
// the rows must show, go through its delegate, held weakly. Main thread
// only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/cloud/DatabaseObservation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerQueue;
class YoutubeModel;

class PlayerUpNextSourceDelegate {
public:
    virtual ~PlayerUpNextSourceDelegate() = default;
    // The item playing: its id and whether it is live pick the source.
    virtual const std::optional<VideoItem>& upNextItem() const = 0;
    // The playing video's channel, when it has been looked up.
    virtual std::optional<std::string> upNextChannelId() const = 0;
    // The up-next videos changed: show them again.
    virtual void upNextDidChange() = 0;
    // The header shows the segment bar (true) or nothing (false).
    virtual void upNextShowSegmentBar(bool show) = 0;
    // The segment bar's taps reach the source from now on.
    virtual void upNextListenToSegmentBar() = 0;
    // The bar shows the segment at `index` chosen, reporting it as a tap would.
    virtual void upNextSelectSegment(int index) = 0;
};

class PlayerUpNextSource : public std::enable_shared_from_this<PlayerUpNextSource> {
public:
    explicit PlayerUpNextSource(PlayerQueue& queue);

    std::weak_ptr<PlayerUpNextSourceDelegate> delegate;

    // The client, the shared one unless given (tests give a fake).
    void useClient(std::shared_ptr<YoutubeModel> client) { m_client = std::move(client); }

    // The chosen segment of the header; kept from item to item until the player closes.
    const std::optional<PlaylistItem>& currentVideoSegmentItem() const { return m_currentVideoSegmentItem; }
    void setCurrentVideoSegmentItem(std::optional<PlaylistItem> segment) { m_currentVideoSegmentItem = std::move(segment); }

    // Chooses the segment for the first item and sets the table header.
    void setupVideoSegment();
    // Fills the up-next list from the current segment or source list.
    void loadRelatedVideos();
    // Another item opened: replies asked for before are dropped.
    void dropAnswers() { ++m_upNextCount; }
    // The player closed: no source follows any more, the segment is forgotten.
    void stop();

private:
    // A completion that runs only while the source it was asked for is current.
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
    void changed();
    std::string currentVideoId() const;
    std::shared_ptr<YoutubeModel> client() const;

    PlayerQueue& m_queue;
    std::shared_ptr<YoutubeModel> m_client;
    std::optional<PlaylistItem> m_currentVideoSegmentItem;
    // The database list the up-next rows follow; replaced with the source.
    kit::DatabaseObservation m_upNextObservation;
    // Counts choices of up-next source and opened items, so a reply for an earlier one is dropped.
    uint64_t m_upNextCount = 0;
};
