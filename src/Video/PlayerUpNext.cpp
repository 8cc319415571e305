// The player's up-next list, its segment header, the video's details and
// its channel. Every reply is checked against the item it was asked for and
// the source it belongs to, so a late reply never replaces a newer list.
#include "Video/PlayerViewController.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/WeakBind.h"

#include <iostream>

// A client set on the controller takes precedence over the shared one.
std::shared_ptr<YoutubeModel> PlayerViewController::dataClient()
{
    return youtubeModel ? youtubeModel : YoutubeModel::shared();
}

std::shared_ptr<YoutubeAPIModel> PlayerViewController::pageClient()
{
    return youtubeAPIModel ? youtubeAPIModel : YoutubeAPIModel::shared();
}

void PlayerViewController::setTableHeader(const std::shared_ptr<kit::View>& header)
{
    // Setting the header again is skipped when the table already shows it.
    if (auto table = tblVideoDetail(); table && table->tableHeaderView() != header)
        table->setTableHeaderView(header);
}

// Picks the first segment for a new item and shows the segment bar when there is a choice to make.
// It must run before loadRelatedVideos, which follows the segment picked here.
void PlayerViewController::setupVideoSegment()
{
    const auto& segments = CMSConfig::settings().videoSengmentItems;
    if (!currentItem || segments.empty()) {
        setTableHeader(emptyView());
        return;
    }
    // A segment already chosen stays; header and playlistItems are left as they are.
    if (currentVideoSegmentItem)
        return;
    // The segment is set even when it is the sole one: the bar stays hidden, but loadRelatedVideos
    // still follows its type.
    currentVideoSegmentItem = segments.front();
    videoSegmentView()->delegate = sharedAs<PlayerViewController>();
    if (segments.size() < 2) {
        setTableHeader(emptyView());
        return;
    }
    setTableHeader(videoSegmentView());
    // Keeps the handed-over rows, since other segments overwrite videoItems; the "playlist"
    // segment copies them back from playlistItems.
    if (!videoItems.empty())
        playlistItems = videoItems;
}

// Sources are tried in a fixed order: the chosen segment, the related playlist, the live list for
// a live item, the rows already in videoItems, and last the related videos. The first that applies
// ends the search, even if it brings no rows.
void PlayerViewController::loadRelatedVideos()
{
    // A new choice of source: the list it replaces stops following its database child.
    ++m_upNextCount;
    m_upNextObservation.remove();
    if (currentVideoSegmentItem) {
        loadRelatedVideosForSegment(*currentVideoSegmentItem);
        return;
    }
    if (relatedPlaylist) {
        loadRelatedVideosForPlaylist(*relatedPlaylist);
        return;
    }
    const auto& livePath = CMSConfig::settings().firebasePaths.liveItemPath;
    if (currentItem && currentItem->isLive && livePath && !livePath->empty()) {
        liveListSource(*livePath);
        return;
    }
    // Rows already present are shown as they are, without a request.
    if (videoItems.empty())
        relatedVideosSource();
    else
        reloadDetail();
}

void PlayerViewController::loadRelatedVideosForSegment(const PlaylistItem& segment)
{
    // Selecting the segment's index reports a change like a tap, which runs
    // this for the entry there first; this run then goes on with its own.
    videoSegmentView()->selectIndex(static_cast<int>(segment.priority - 1));
    const std::string& type = segment.type;
    // Both counts are read after selectIndex: a nested load that raises m_upNextCount would
    // otherwise make this run's own replies look stale.
    uint64_t opened = m_openCount;
    uint64_t source = m_upNextCount;
    // Shared by the requests below. It holds the controller weakly, so a pending request doesn't
    // keep it alive, and drops the reply if either count has moved on.
    auto details = [weakSelf = weakAs<PlayerViewController>(), opened, source](
                       std::vector<VideoItem> items, std::string videoIds, std::string) {
        auto self = weakSelf.lock();
        if (!self || opened != self->m_openCount || source != self->m_upNextCount)
            return;
        self->detailsStep(std::move(items), videoIds);
    };
    if (type == "playlist") {
        if (playlistItems.empty()) {
            relatedVideosSource();
            std::cout << "PlaylistType.playlist loadRelatedVideo" << std::endl;
        } else {
            videoItems = playlistItems;
            reloadDetail();
            std::cout << "PlaylistType.playlist" << std::endl;
        }
    } else if (type == "related") {
        relatedVideosSource();
    } else if (type == "mostPopular") {
        dataClient()->requestTrendingVideos("20", "", details);
    } else if (type == "channel") {
        // Until loadChannelInfo has its reply, currentChannelItem is empty and the segment's own
        // key names the channel.
        std::string channelId = currentChannelItem ? currentChannelItem->channelId : segment.key;
        dataClient()->requestChannelVideos(channelId, "20", "", details);
    } else if (type == "live") {
        if (relatedPlaylist) {
            // This reply carries a fourth argument, the playlist, which the wrapper drops to fit
            // the shared details step.
            dataClient()->requestPlaylistVideos(*relatedPlaylist, "", "10",
                [details](std::vector<VideoItem> items, std::string videoIds, std::string token, PlaylistItem) {
                    details(std::move(items), std::move(videoIds), std::move(token));
                });
        } else {
            liveTabWithoutList();
        }
    } else if (type == "highlight") {
        if (relatedPlaylist)
            highlightSource(*relatedPlaylist);
    } else if (videoItems.empty()) {
        relatedVideosSource();
    }
}

void PlayerViewController::liveTabWithoutList()
{
    // The Live tab never shows another tab's rows: it starts empty and
    // fills from the app's live list when the settings name one.
    videoItems.clear();
    // The empty list is shown at once, before the live list answers. If that answer is empty too,
    // replaceVideoItems ignores it and the tab stays empty.
    reloadDetail();
    const auto& livePath = CMSConfig::settings().firebasePaths.liveItemPath;
    if (livePath && !livePath->empty())
        liveListSource(*livePath);
}

// Chooses by the playlist's type. A live playlist without a key requests nothing and leaves the
// rows alone; types other than "highlight" and "live" fall back to related videos.
void PlayerViewController::loadRelatedVideosForPlaylist(const PlaylistItem& playlist)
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

// Asks for related videos when the current id has the service's 11 characters. For other ids, such
// as those of direct streams, it falls back to playlistItems, and with that list empty too it
// changes nothing.
void PlayerViewController::relatedVideosSource()
{
    std::string id = currentVideoId();
    if (id.size() == 11) {
        uint64_t opened = m_openCount;
        uint64_t source = m_upNextCount;
        dataClient()->requestRelatedVideos(id, "",
            [weakSelf = weakAs<PlayerViewController>(), opened, source](std::vector<VideoItem> items, std::string videoIds, std::string) {
                auto self = weakSelf.lock();
                if (!self || opened != self->m_openCount || source != self->m_upNextCount)
                    return;
                self->detailsStep(std::move(items), videoIds);
            });
        return;
    }
    if (!playlistItems.empty()) {
        videoItems = playlistItems;
        reloadDetail();
    }
}

// Second half of a two-step load: the first reply brings items and their ids, and this asks for
// the details before the rows are replaced.
void PlayerViewController::detailsStep(std::vector<VideoItem> items, const std::string& videoIds)
{
    // An empty list keeps the rows shown.
    if (items.empty())
        return;
    // Reading the counts again here is sound because the callers compared theirs just before the
    // call, so these still belong to the same item and source.
    uint64_t opened = m_openCount;
    uint64_t source = m_upNextCount;
    dataClient()->loadVideoDetail(std::move(items), videoIds,
        [weakSelf = weakAs<PlayerViewController>(), opened, source](std::vector<VideoItem> detailed) {
            auto self = weakSelf.lock();
            if (!self || opened != self->m_openCount || source != self->m_upNextCount)
                return;
            self->replaceVideoItems(std::move(detailed));
        }).detach();
}

// Common end of the asynchronous sources. Callers check the counts first, as nothing here can tell
// a late list from a current one.
void PlayerViewController::replaceVideoItems(std::vector<VideoItem> items)
{
    // A source that brings nothing leaves the rows in place.
    if (items.empty())
        return;
    videoItems = std::move(items);
    reloadDetail();
}

void PlayerViewController::liveListSource(const std::string& path)
{
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    uint64_t opened = m_openCount;
    uint64_t source = m_upNextCount;
    // The counts are checked twice, when the snapshot arrives and when its videos are loaded,
    // because the item or source may change between the two.
    auto handler = [weakSelf = weakAs<PlayerViewController>(), opened, source](const kit::DataSnapshot& snapshot) {
        if (auto self = weakSelf.lock(); !self || opened != self->m_openCount || source != self->m_upNextCount)
            return;
        FootballDBModel::loadLiveVideos(snapshot, [weakSelf, opened, source](std::vector<VideoItem> items) {
            auto self = weakSelf.lock();
            if (!self || opened != self->m_openCount || source != self->m_upNextCount)
                return;
            self->replaceVideoItems(std::move(items));
        });
    };
    auto child = root->child(path);
    // With auto reload the handler runs again on each change of the child, until loadRelatedVideos
    // removes the observation. Without it the child is read once and there is no observation to
    // remove.
    if (CMSConfig::settings().isEnableAutoReload)
        m_upNextObservation = child.observe(kit::DataEventType::value, handler);
    else
        child.observeSingleEvent(kit::DataEventType::value, handler);
}

// The key decides the source: one containing "http" is an address for the football API, any other
// is a path in the database. An empty key has no "http" and so ends in the database branch, which
// returns.
void PlayerViewController::highlightSource(const PlaylistItem& playlist)
{
    uint64_t opened = m_openCount;
    uint64_t source = m_upNextCount;
    auto replace = [weakSelf = weakAs<PlayerViewController>(), opened, source](std::vector<VideoItem> items) {
        auto self = weakSelf.lock();
        if (!self || opened != self->m_openCount || source != self->m_upNextCount)
            return;
        self->replaceVideoItems(std::move(items));
    };
    if (playlist.key.find("http") == std::string::npos) {
        auto root = ShellOperations::shared().database();
        if (!root || playlist.key.empty())
            return;
        // This child is observed whatever isEnableAutoReload says, unlike the live list. Keeping
        // the observation in m_upNextObservation lets the next choice of source end it.
        m_upNextObservation = root->child(playlist.key).observe(kit::DataEventType::value,
            [replace](const kit::DataSnapshot& snapshot) { FootballDBModel::loadPriorityVideos(snapshot, replace); });
        return;
    }
    FootballAPIModel::getFootballDatasource(playlist.key, "16", [replace](std::vector<VideoItem> items, bool) { replace(std::move(items)); }).detach();
}

// Fills in the item's details when it has no view count yet. It needs a configured playlistURL and
// a non-empty id, and does nothing otherwise.
void PlayerViewController::fetchVideoDetails(const VideoItem& item)
{
    const auto& api = CMSConfig::settings().youtubeAPI;
    if (!item.videoViewCount.empty() || !api.playlistURL || api.playlistURL->empty())
        return;
    std::string id = item.videoId.value_or("");
    if (id.empty())
        return;
    uint64_t opened = m_openCount;
    // Just m_openCount is compared here: the details belong to the item, so changing the up-next
    // source meanwhile must not discard them. The reply replaces currentItem as a whole.
    auto take = [weakSelf = weakAs<PlayerViewController>(), opened](std::optional<VideoItem> video) {
        auto self = weakSelf.lock();
        if (!self || opened != self->m_openCount || !video)
            return;
        self->currentItem = std::move(*video);
        self->reloadDetail();
    };
    if (!api.videoURL || api.videoURL->empty()) {
        dataClient()->requestSingleVideo(id, take);
        return;
    }
    // With a videoURL configured the page client is tried first, and the data client is the
    // fallback when it brings no video. The count is checked before the fallback, so no second
    // request goes out for an item already left.
    pageClient()->fetchVideoDetail(id, [weakSelf = weakAs<PlayerViewController>(), opened, id, take](std::optional<VideoItem> video) {
        auto self = weakSelf.lock();
        if (!self || opened != self->m_openCount)
            return;
        if (video) {
            take(std::move(video));
            return;
        }
        self->dataClient()->requestSingleVideo(id, take);
    });
}

void PlayerViewController::loadChannelInfo()
{
    std::string id = currentVideoId();
    if (id.size() != 11)
        return;
    // Cleared before the request, so the "channel" segment can't use the previous video's channel
    // while the reply is pending.
    currentChannelItem.reset();
    uint64_t opened = m_openCount;
    dataClient()->requestChannelInfo(id, [weakSelf = weakAs<PlayerViewController>(), opened](ChannelItem channel) {
        auto self = weakSelf.lock();
        if (!self || opened != self->m_openCount)
            return;
        self->currentChannelItem = std::move(channel);
        self->reloadDetail();
        // Reached once the channel is known, and skipped for live items. currentItem is tested
        // again because it may have been reset since the request.
        if (CMSConfig::settings().isEnableDownloadVideo && self->currentItem && !self->currentItem->isLive)
            self->updateMoreButton(true);
    });
}
