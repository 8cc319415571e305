#include "Video/PlayerUpNextSource.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "Video/PlayerDetailLoader.h"
#include "Video/PlayerDetailTable.h"
#include "Video/PlayerViewController.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"


PlayerUpNextSource::PlayerUpNextSource(PlayerViewController& player)
    : m_player(player)
{
}

bool PlayerUpNextSource::isCurrent(uint64_t opened, uint64_t source) const
{
    return opened == m_player.openCount() && source == m_upNextCount;
}

template <typename Step>
auto PlayerUpNextSource::whileCurrent(Step step)
{
    return kit::weakBind(*this, [opened = m_player.openCount(), source = m_upNextCount, step](PlayerUpNextSource& self, auto&&... args) {
        if (self.isCurrent(opened, source))
            step(self, std::forward<decltype(args)>(args)...);
    });
}

void PlayerUpNextSource::setupVideoSegment()
{
    auto& table = m_player.detailTable();
    const auto& segments = CMSConfig::settings().videoSengmentItems;
    if (!m_player.currentItem() || segments.empty()) {
        table.setTableHeader(table.emptyView());
        return;
    }
    if (m_currentVideoSegmentItem)
        return;
    m_currentVideoSegmentItem = segments.front();
    table.videoSegmentView()->setDelegate(table.weak_from_this());
    if (segments.size() < 2) {
        table.setTableHeader(table.emptyView());
        return;
    }
    table.setTableHeader(table.videoSegmentView());
    auto& queue = m_player.queue();
    if (!queue.videoItems().empty())
        queue.setPlaylistItems(queue.videoItems());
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
    const auto& queue = m_player.queue();
    if (queue.relatedPlaylist()) {
        loadRelatedVideosForPlaylist(*queue.relatedPlaylist());
        return;
    }
    const auto& livePath = CMSConfig::settings().firebasePaths.liveItemPath;
    const auto& current = m_player.currentItem();
    if (current && current->isLive && livePath && !livePath->empty()) {
        liveListSource(*livePath);
        return;
    }
    if (queue.videoItems().empty())
        relatedVideosSource();
    else
        m_player.detailTable().reloadDetail();
}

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
    m_player.detailTable().videoSegmentView()->selectIndex(static_cast<int>(segment.priority - 1));
    const std::string& type = segment.type;
    auto details = whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> items, std::string videoIds, std::string) {
        self.detailsStep(std::move(items), videoIds);
    });
    auto& queue = m_player.queue();
    if (type == "playlist") {
        if (queue.playlistItems().empty()) {
            relatedVideosSource();
            KIT_LOG_INFO() << "PlaylistType.playlist loadRelatedVideo";
        } else {
            queue.setVideoItems(queue.playlistItems());
            m_player.detailTable().reloadDetail();
            KIT_LOG_INFO() << "PlaylistType.playlist";
        }
    } else if (type == "related") {
        relatedVideosSource();
    } else if (type == "mostPopular") {
        m_player.dataClient()->requestTrendingVideos("20", "", details);
    } else if (type == "channel") {
        const auto& channel = m_player.detailLoader().currentChannelItem();
        std::string channelId = channel ? channel->channelId : segment.key;
        m_player.dataClient()->requestChannelVideos(channelId, "20", "", details);
    } else if (type == "live") {
        if (queue.relatedPlaylist()) {
            m_player.dataClient()->requestPlaylistVideos(*queue.relatedPlaylist(), "", "10",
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
    m_player.queue().setVideoItems({});
    m_player.detailTable().reloadDetail();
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

void PlayerUpNextSource::relatedVideosSource()
{
    std::string id = m_player.currentVideoId();
    if (id.size() == 11) {
        m_player.dataClient()->requestRelatedVideos(id, "",
            whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> items, std::string videoIds, std::string) {
                self.detailsStep(std::move(items), videoIds);
            }));
        return;
    }
    auto& queue = m_player.queue();
    if (!queue.playlistItems().empty()) {
        queue.setVideoItems(queue.playlistItems());
        m_player.detailTable().reloadDetail();
    }
}

void PlayerUpNextSource::detailsStep(std::vector<VideoItem> items, const std::string& videoIds)
{
    // An empty list keeps the rows shown.
    if (items.empty())
        return;
    m_player.dataClient()->loadVideoDetail(std::move(items), videoIds,
        whileCurrent([](PlayerUpNextSource& self, std::vector<VideoItem> detailed) {
            self.replaceVideoItems(std::move(detailed));
        })).detach();
}

void PlayerUpNextSource::replaceVideoItems(std::vector<VideoItem> items)
{
    // A source that brings nothing leaves the rows in place.
    if (items.empty())
        return;
    m_player.queue().setVideoItems(std::move(items));
    m_player.detailTable().reloadDetail();
}

void PlayerUpNextSource::liveListSource(const std::string& path)
{
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    auto handler = whileCurrent([](PlayerUpNextSource& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot,
            self.whileCurrent([](PlayerUpNextSource& later, std::vector<VideoItem> items) {
                later.replaceVideoItems(std::move(items));
            }));
    });
    auto child = root->child(path);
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
