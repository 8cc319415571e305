#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Home/CategoryVideoLoader.h"
#include "Home/CategoryViewController.h"
#include "Home/HomeFeedLoader.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"

#include <algorithm>
#include <cctype>

namespace {

std::vector<VideoItem> kept(std::vector<VideoItem> videos)
{
    std::erase_if(videos, [](const VideoItem& video) { return video.priority <= 0; });
    return videos;
}

// "live" as a word in any letter case ("Live now", "Watch LIVE"), not as
// part of one ("Liverpool FC", "Olive").
bool mentionsLive(std::string title)
{
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto partOfWord = [&](size_t index) {
        auto c = index < title.size() ? static_cast<unsigned char>(title[index]) : 0;
        return std::isalnum(c) || c >= 0x80; // letters beyond ASCII too
    };
    for (size_t at = title.find("live"); at != std::string::npos; at = title.find("live", at + 1))
        if ((at == 0 || !partOfWord(at - 1)) && !partOfWord(at + 4))
            return true;
    return false;
}

// Completions reach the screen only while it lives and shows the source
// they were asked for.
template <typename Step>
auto guarded(CategoryViewController& screen, Step step)
{
    return kit::weakBind(screen, [generation = screen.sourceGeneration(), step](CategoryViewController& self, auto&&... answer) {
        if (self.sourceGeneration() == generation)
            step(self, std::forward<decltype(answer)>(answer)...);
    });
}

} // namespace

CategoryVideoLoader::CategoryVideoLoader(CategoryViewController& screen)
    : m_screen(screen)
{
}

YoutubeModel& CategoryVideoLoader::client()
{
    if (!m_client)
        m_client = YoutubeModel::shared();
    return *m_client;
}

void CategoryVideoLoader::restart()
{
    m_videoItems.clear();
    m_currentPageIndex = 1;
    m_nextpageToken.clear();
}

void CategoryVideoLoader::loadData()
{
    m_loadingData = true;
    if (!m_screen.sectionItem()) {
        if (lookUpTabItem())
            loadData();
        return;
    }
    const PlaylistItem item = *m_screen.sectionItem();
    if (m_screen.lblHeaderTitle())
        m_screen.lblHeaderTitle()->setText(item.title);
    const std::string& type = item.type;
    if (type == "firebase") {
        FirebaseDBModel::loadVideoList(item.key, static_cast<unsigned>(m_currentPageIndex) * CategoryViewController::databasePageSize,
            guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> videos) {
                self.videoLoader().didLoadDatabaseVideos(std::move(videos));
            }))
            .detach();
    } else if (type == "channel") {
        client().requestChannelVideos(item.key, CategoryViewController::pageSize, m_nextpageToken,
            guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
                self.videoLoader().didLoadVideoPage(std::move(videos), ids, token, Detail::channel);
            }));
        m_screen.updateBookmarkButton();
    } else if (type == "mostPopular") {
        client().requestTrendingVideos(CategoryViewController::pageSize, m_nextpageToken,
            guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
                self.videoLoader().didLoadVideoPage(std::move(videos), ids, token, Detail::append);
            }));
    } else if (type == "related") {
        loadRelatedVideos(item);
    } else if (type == "customSection") {
        FootballAPIModel::getFootballDatasource(item.key, CategoryViewController::pageSize, guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> videos, bool) {
            self.videoLoader().didLoadDatasourceVideos(std::move(videos));
        })).detach();
    } else {
        client().requestPlaylistVideos(item, m_nextpageToken, CategoryViewController::pageSize,
            guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token, PlaylistItem playlist) {
                // The client may have moved the playlist to the data API.
                if (self.sectionItem() && self.sectionItem()->key == playlist.key) {
                    auto moved = *self.sectionItem();
                    moved.subnote = playlist.subnote;
                    self.showSource(moved);
                }
                self.videoLoader().didLoadPlaylistVideos(std::move(videos), ids, token);
            }));
        m_screen.updateBookmarkButton();
    }
    if (mentionsLive(item.title))
        observeLiveVideos();
    ShellOperations::shared().trackScreen("CategoryVC", item.title);
}

bool CategoryVideoLoader::lookUpTabItem()
{
    if (m_screen.tabIdentifier().empty())
        return false;
    const auto& tabs = CMSConfig::settings().tabbarControllerSections;
    if (!tabs)
        return false;
    // Each tab scene shows the tab item naming it.
    std::optional<PlaylistItem> found;
    for (const auto& tab : *tabs)
        if (tab.type == m_screen.tabIdentifier())
            found = tab;
    if (found)
        m_screen.showSource(*found);
    return found.has_value();
}

void CategoryVideoLoader::loadRelatedVideos(const PlaylistItem& item)
{
    std::string videoId = kit::UserDefaults::standard().stringForKey(HomeFeedLoader::recentPlayedKey).value_or("");
    if (videoId.empty())
        videoId = item.key;
    if (videoId.empty())
        return;
    client().requestRelatedVideos(videoId, m_nextpageToken, guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
        self.videoLoader().didLoadVideoPage(std::move(videos), ids, token, Detail::append);
    }));
}

void CategoryVideoLoader::applyPageToken(const std::string& token)
{
    if (token.empty() || token == m_nextpageToken) {
        m_isShouldLoadMore = false;
        return;
    }
    m_nextpageToken = token;
    m_isShouldLoadMore = true;
}

void CategoryVideoLoader::endPaging()
{
    if (!m_isLoadingPaging)
        return;
    if (m_screen.loadingBottom())
        m_screen.loadingBottom()->stopAnimating();
    m_isLoadingPaging = false;
    m_loadingData = false;
}

void CategoryVideoLoader::scrollToTopIfWidgets()
{
    const auto& table = m_screen.tblData();
    if (!CMSConfig::settings().isEnableWidgets || !table || table->numberOfSections() == 0 || table->numberOfRows(0) == 0)
        return;
    table->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, false);
}

void CategoryVideoLoader::reloadTable()
{
    if (m_screen.tblData())
        m_screen.tblData()->reloadData();
}

void CategoryVideoLoader::didLoadPlaylistVideos(std::vector<VideoItem> videos, const std::string& ids, const std::string& token)
{
    if (videos.empty()) {
        Utils::showAlert("No data", "This playlist has not data. Please try other!");
        // A failed or empty page ends the load, so the list can load again.
        m_loadingData = false;
    } else if (ids.empty()) {
        m_videoItems.insert(m_videoItems.end(), videos.begin(), videos.end());
        if (token.empty()) {
            m_isShouldLoadMore = false;
        } else {
            m_nextpageToken = token;
            m_isShouldLoadMore = true;
        }
        reloadTable();
        m_loadingData = false;
        scrollToTopIfWidgets();
    } else {
        client().loadVideoDetail(std::move(videos), ids, guarded(m_screen, [](CategoryViewController& self, std::vector<VideoItem> detailed) {
            self.videoLoader().didLoadPlaylistDetails(std::move(detailed));
        })).detach();
        applyPageToken(token);
    }
    endPaging();
}

void CategoryVideoLoader::didLoadPlaylistDetails(std::vector<VideoItem> videos)
{
    auto shown = kept(std::move(videos));
    m_videoItems.insert(m_videoItems.end(), shown.begin(), shown.end());
    if (m_videoItems.empty()) {
        Utils::showAlert("No data", "This playlist has not data. Please try other!");
        return;
    }
    reloadTable();
    m_loadingData = false;
    scrollToTopIfWidgets();
}

void CategoryVideoLoader::didLoadVideoPage(std::vector<VideoItem> videos, const std::string& ids, const std::string& token,
    Detail detail)
{
    if (!videos.empty()) {
        client().loadVideoDetail(std::move(videos), ids, guarded(m_screen, [detail](CategoryViewController& self, std::vector<VideoItem> detailed) {
            if (detail == Detail::channel)
                self.videoLoader().didLoadChannelDetails(std::move(detailed));
            else
                self.videoLoader().appendVideoDetails(std::move(detailed));
        })).detach();
    }
    applyPageToken(token);
    endPaging();
}

void CategoryVideoLoader::didLoadChannelDetails(std::vector<VideoItem> videos)
{
    appendVideoDetails(std::move(videos));
    scrollToTopIfWidgets();
}

void CategoryVideoLoader::appendVideoDetails(std::vector<VideoItem> videos)
{
    auto shown = kept(std::move(videos));
    m_videoItems.insert(m_videoItems.end(), shown.begin(), shown.end());
    reloadTable();
    m_loadingData = false;
}

void CategoryVideoLoader::didLoadDatabaseVideos(std::vector<VideoItem> videos)
{
    m_videoItems = std::move(videos);
    reloadTable();
    ++m_currentPageIndex;
    endPaging();
}

void CategoryVideoLoader::didLoadDatasourceVideos(std::vector<VideoItem> videos)
{
    if (!videos.empty()) {
        m_videoItems = std::move(videos);
        reloadTable();
    }
    endPaging();
}

void CategoryVideoLoader::didLoadLiveVideos(std::vector<VideoItem> videos)
{
    if (videos.empty())
        return;
    m_liveItems = std::move(videos);
    reloadTable();
}

void CategoryVideoLoader::observeLiveVideos()
{
    // One watcher for the screen's life.
    if (m_liveObserver)
        return;
    const auto& path = CMSConfig::settings().firebasePaths.liveItemPath;
    auto root = ShellOperations::shared().database();
    if (!path || path->empty() || !root)
        return;
    auto node = root->child(*path);
    if (!node.isValid())
        return;
    m_liveObserver = node.observe(kit::DataEventType::value, kit::weakBind(m_screen, [](CategoryViewController& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot, kit::weakBind(self, &CategoryViewController::didLoadLiveVideos));
    }));
}

bool CategoryVideoLoader::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    if (scrollView.contentOffset().y < scrollView.contentSize().height - scrollView.frame().height() - CategoryViewController::pagingDistance)
        return false;
    if (m_loadingData || !m_isShouldLoadMore)
        return false;
    m_isLoadingPaging = true;
    if (m_screen.loadingBottom()) {
        m_screen.loadingBottom()->setHidden(false);
        m_screen.loadingBottom()->startAnimating();
    }
    m_loadingData = true;
    loadData();
    AnaEvent::logEvent("category-paging");
    return true;
}
