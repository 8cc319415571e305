/*
 * Chooses where the up-next rows come from, fetches them and writes them into the player's queue,
 * then tells the delegate that they changed. loadRelatedVideos starts each choice by raising
 * m_upNextCount; replies wrapped by whileCurrent compare it and drop out when a newer choice or
 * stop has raised it again. Requests that bring rows pass through replaceVideoItems, most after a
 * second request for details. The delegate supplies the item and channel and shows the segment
 * bar, so setupVideoSegment does nothing without one.
 */
#include "Video/PlayerUpNextSource.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "Video/PlayerQueue.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"

PlayerUpNextSource::PlayerUpNextSource(PlayerQueue& queue)
    : m_queue(queue)
{
}

// Wraps a reply so that it runs just while the source chosen now is still the chosen one. The
// count is captured when the wrapper is made: one made at 4 does nothing once loadRelatedVideos
// has raised it to 5. The return type is deduced, so this definition must stay above its uses.
template <typename Step>
auto PlayerUpNextSource::whileCurrent(Step step)
{
    return kit::weakBind(*this, [source = m_upNextCount, step](PlayerUpNextSource& self, auto&&... args) {
        if (source == self.m_upNextCount)
            step(self, std::forward<decltype(args)>(args)...);
    });
}

std::shared_ptr<YoutubeModel> PlayerUpNextSource::client() const { return m_client ? m_client : YoutubeModel::shared(); }

// Empty when the delegate is gone or has no item, which sends relatedVideosSource to its
// playlistItems fallback.
std::string PlayerUpNextSource::currentVideoId() const
{
    auto owner = delegate.lock();
    if (!owner || !owner->upNextItem())
        return {};
    return owner->upNextItem()->videoId.value_or("");
}

void PlayerUpNextSource::changed()
{
    if (auto owner = delegate.lock())
        owner->upNextDidChange();
}

// Must run before loadRelatedVideos for a new item, as the segment set here outranks the other
// sources.
void PlayerUpNextSource::setupVideoSegment()
{
    auto owner = delegate.lock();
    if (!owner)
        return;
    const auto& segments = CMSConfig::settings().videoSengmentItems;
    if (!owner->upNextItem() || segments.empty()) {
        owner->upNextShowSegmentBar(false);
        return;
    }
    // Later calls keep the chosen segment; stop clears it, so that the next call starts again from
    // the first.
    if (m_currentVideoSegmentItem)
        return;
    m_currentVideoSegmentItem = segments.front();
    owner->upNextListenToSegmentBar();
    // A single segment still decides the source, but offers no choice, so its bar is hidden.
    if (segments.size() < 2) {
        owner->upNextShowSegmentBar(false);
        return;
    }
    owner->upNextShowSegmentBar(true);
    // Saves the present rows in playlistItems, from which the "playlist" segment restores them
    // after another segment has overwritten videoItems.
    if (!m_queue.videoItems().empty())
        m_queue.setPlaylistItems(m_queue.videoItems());
}

void PlayerUpNextSource::loadRelatedVideos()
{
    KIT_ASSERT_MAIN_THREAD();
    // A new choice of source: the list it replaces stops following its database child.
    ++m_upNextCount;
    m_upNextObservation.remove();
    if (m_currentVideoSegmentItem) {
        loadRelatedVideosForSegment(*m_currentVideoSegmentItem);
        return;
    }
    if (m_queue.relatedPlaylist()) {
        loadRelatedVideosForPlaylist(*m_queue.relatedPlaylist());
        return;
    }
    const auto& livePath = CMSConfig::settings().firebasePaths.liveItemPath;
    auto owner = delegate.lock();
    const bool live = owner && owner->upNextItem() && owner->upNextItem()->isLive;
    if (live && livePath && !livePath->empty()) {
        liveListSource(*livePath);
        return;
    }
    // Rows already in the queue need no request; the delegate is just told to show them.
    if (m_queue.videoItems().empty())
        relatedVideosSource();
    else
        changed();
}

// Ends the current choice: no segment, no database child followed, and pending replies outdated by
// the raised count. The queue's lists are not touched.
void PlayerUpNextSource::stop()
{
    m_currentVideoSegmentItem.reset();
    m_upNextObservation.remove();
    ++m_upNextCount;
}

void PlayerUpNextSource::loadRelatedVideosForSegment(const PlaylistItem& segment)
{
    // Selecting the segment's index reports a change like a tap, which runs
    // this for the entry there first; this run then goes on with its own.
    if (auto owner = delegate.lock())
        owner->upNextSelectSegment(static_cast<int>(segment.priority - 1));
    const std::string& type = segment.type;
    // Made after the segment is selected, because a nested load raises the count and would outdate
    // a wrapper made earlier.
    auto details = whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> items, std::string videoIds, std::string) {
        self.detailsStep(std::move(items), videoIds);
    });
    auto& queue = m_queue;
    if (type == "playlist") {
        if (queue.playlistItems().empty()) {
            relatedVideosSource();
            KIT_LOG_INFO() << "PlaylistType.playlist loadRelatedVideo";
        } else {
            queue.setVideoItems(queue.playlistItems());
            changed();
            KIT_LOG_INFO() << "PlaylistType.playlist";
        }
    } else if (type == "related") {
        relatedVideosSource();
    } else if (type == "mostPopular") {
        client()->requestTrendingVideos("20", "", details);
    } else if (type == "channel") {
        auto owner = delegate.lock();
        auto channel = owner ? owner->upNextChannelId() : std::nullopt;
        // The delegate's channel wins; without one the segment's key is used.
        client()->requestChannelVideos(channel.value_or(segment.key), "20", "", details);
    } else if (type == "live") {
        if (queue.relatedPlaylist()) {
            client()->requestPlaylistVideos(*queue.relatedPlaylist(), "", "10",
                [details](std::vector<VideoItem> items, std::string videoIds, std::string token, PlaylistItem) mutable {
                    details(std::move(items), std::move(videoIds), std::move(token));
                });
        } else {
            liveTabWithoutList();
        }
    } else if (type == "highlight") {
        if (queue.relatedPlaylist())
            highlightSource(*queue.relatedPlaylist());
    } else if (queue.videoItems().empty()) {
        relatedVideosSource();
    }
}

void PlayerUpNextSource::liveTabWithoutList()
{
    // The Live tab never shows another tab's rows: it starts empty and
    // fills from the app's live list when the settings name one.
    m_queue.setVideoItems({});
    // Announced before the live list is asked for, so the old rows go at once and stay away if
    // nothing comes.
    changed();
    const auto& livePath = CMSConfig::settings().firebasePaths.liveItemPath;
    if (livePath && !livePath->empty())
        liveListSource(*livePath);
}

void PlayerUpNextSource::loadRelatedVideosForPlaylist(const PlaylistItem& playlist)
{
    if (playlist.type == "highlight") {
        highlightSource(playlist);
    } else if (playlist.type == "live") {
        if (!playlist.key.empty())
            liveListSource(playlist.key);
    } else {
        relatedVideosSource();
    }
}

// Needs an 11-character id for a request; otherwise the list the video was opened from becomes the
// queue, or nothing changes if it is empty.
void PlayerUpNextSource::relatedVideosSource()
{
    std::string id = currentVideoId();
    if (id.size() == 11) {
        client()->requestRelatedVideos(id, "",
            whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> items, std::string videoIds, std::string) {
                self.detailsStep(std::move(items), videoIds);
            }));
        return;
    }
    if (!m_queue.playlistItems().empty()) {
        m_queue.setVideoItems(m_queue.playlistItems());
        changed();
    }
}

void PlayerUpNextSource::detailsStep(std::vector<VideoItem> items, const std::string& videoIds)
{
    // An empty list keeps the rows shown.
    if (items.empty())
        return;
    // The new wrapper captures the count afresh, which is sound as the callers' own wrappers have
    // just checked it.
    client()->loadVideoDetail(std::move(items), videoIds,
        whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> detailed) {
            self.replaceVideoItems(std::move(detailed));
        })).detach();
}

void PlayerUpNextSource::replaceVideoItems(std::vector<VideoItem> items)
{
    // A source that brings nothing leaves the rows in place.
    if (items.empty())
        return;
    m_queue.setVideoItems(std::move(items));
    changed();
}

void PlayerUpNextSource::liveListSource(const std::string& path)
{
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    // The inner wrapper is made when a snapshot arrives and guards the time its videos take to
    // load; the outer one guards the wait for the snapshot.
    auto handler = whileCurrent([](PlayerUpNextSource& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot,
            self.whileCurrent([](PlayerUpNextSource& later, std::vector<VideoItem> items) {
                later.replaceVideoItems(std::move(items));
            }));
    });
    auto child = root->child(path);
    // Just the repeated observation is stored, for loadRelatedVideos or stop to remove; a single
    // read relies on the count check alone.
    if (CMSConfig::settings().isEnableAutoReload)
        m_upNextObservation = child.observe(kit::DataEventType::value, handler);
    else
        child.observeSingleEvent(kit::DataEventType::value, handler);
}

void PlayerUpNextSource::highlightSource(const PlaylistItem& playlist)
{
    auto replace = whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> items) {
        self.replaceVideoItems(std::move(items));
    });
    // A key without "http" is a database path, followed for changes regardless of
    // isEnableAutoReload; one containing it goes to the football API as an address.
    if (playlist.key.find("http") == std::string::npos) {
        auto root = ShellOperations::shared().database();
        if (!root || playlist.key.empty())
            return;
        m_upNextObservation = root->child(playlist.key).observe(kit::DataEventType::value,
            [replace](const kit::DataSnapshot& snapshot) { FootballDBModel::loadPriorityVideos(snapshot, replace); });
        return;
    }
    FootballAPIModel::getFootballDatasource(playlist.key, "16", [replace](std::vector<VideoItem> items, bool) mutable { replace(std::move(items)); }).detach();
}
