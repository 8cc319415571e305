// How the category list fills: the source by the item's type, the page
// state, the completions, the paging trigger and the live block.
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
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

// Drops videos whose priority is zero or negative and keeps the order of the rest: of priorities
// 2, 0, 1 the first and last stay.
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
    // An index past the end counts as no letter, so a title may end in the word. The unsigned char
    // keeps std::isalnum within its valid range for bytes above 127.
    auto partOfWord = [&](size_t index) {
        auto c = index < title.size() ? static_cast<unsigned char>(title[index]) : 0;
        return std::isalnum(c) || c >= 0x80; // letters beyond ASCII too
    };
    // In "Watch LIVE" the hit at 6 has a space before it and the end after it, so it counts. In
    // "Liverpool live" the hit at 0 is followed by "r", and the search goes on to the one at 10.
    // Testing at == 0 first keeps at - 1 from wrapping round.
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
    // The generation is captured when the request is made and compared when the answer comes.
    // Choosing another segment raises it, so an answer asked for under 3 is dropped once the
    // screen is at 4, instead of adding the old source's rows to the new list.
    return kit::weakBind(screen, [generation = screen.sourceGeneration(), step](CategoryViewController& self, auto&&... answer) {
        if (self.sourceGeneration() == generation)
            step(self, std::forward<decltype(answer)>(answer)...);
    });
}

} // namespace

YoutubeModel& CategoryViewController::client()
{
    // A client that is already set is kept; the shared one is only the default.
    if (!videoClient)
        videoClient = YoutubeModel::shared();
    return *videoClient;
}

// Requests one page of the current source, chosen by the item's type; the matching didLoad method
// takes the answer. loadingData is raised first, which stops scrolling from starting another page
// meanwhile. Without a source it looks up the tab's item and calls itself again; that goes one
// level deep, because the lookup returns true only once sectionItem is set.
void CategoryViewController::loadData()
{
    loadingData = true;
    if (!sectionItem) {
        if (lookUpTabItem())
            loadData();
        return;
    }
    // A copy, so that the type tests and requests below work on one item even if sectionItem is
    // changed or replaced in the meantime.
    const PlaylistItem item = *sectionItem;
    if (lblHeaderTitle)
        lblHeaderTitle->setText(item.title);
    const std::string& type = item.type;
    if (type == "firebase") {
        // The number passed grows with the page index, one databasePageSize at index 1 and two at
        // index 2, and didLoadDatabaseVideos replaces the list with the answer instead of
        // appending to it.
        FirebaseDBModel::loadVideoList(item.key, static_cast<unsigned>(currentPageIndex) * databasePageSize,
            guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> videos) {
                self.didLoadDatabaseVideos(std::move(videos));
            }))
            .detach();
    } else if (type == "channel") {
        // nextpageToken is empty for the first page of a newly chosen segment and afterwards holds
        // the token from the last answer that brought a new one.
        client().requestChannelVideos(item.key, pageSize, nextpageToken,
            guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
                self.didLoadVideoPage(std::move(videos), ids, token, Detail::channel);
            }));
        updateBookmarkButton();
    } else if (type == "mostPopular") {
        client().requestTrendingVideos(pageSize, nextpageToken,
            guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
                self.didLoadVideoPage(std::move(videos), ids, token, Detail::append);
            }));
    } else if (type == "related") {
        loadRelatedVideos(item);
    } else if (type == "customSection") {
        FootballAPIModel::getFootballDatasource(item.key, pageSize, guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> videos, bool) {
            self.didLoadDatasourceVideos(std::move(videos));
        })).detach();
    } else {
        // Any type not named above is treated as a playlist.
        client().requestPlaylistVideos(item, nextpageToken, pageSize,
            guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token, PlaylistItem playlist) {
                // The client may have moved the playlist to the data API.
                if (self.sectionItem && self.sectionItem->key == playlist.key)
                    self.sectionItem->subnote = playlist.subnote;
                self.didLoadPlaylistVideos(std::move(videos), ids, token);
            }));
        updateBookmarkButton();
    }
    // This runs for further pages too; observeLiveVideos returns at once when its watcher already
    // exists.
    if (mentionsLive(item.title))
        observeLiveVideos();
    ShellOperations::shared().trackScreen("CategoryVC", item.title);
}

bool CategoryViewController::lookUpTabItem()
{
    if (tabIdentifier.empty())
        return false;
    const auto& tabs = CMSConfig::settings().tabbarControllerSections;
    if (!tabs)
        return false;
    // Each tab scene shows the tab item naming it.
    for (const auto& tab : *tabs)
        if (tab.type == tabIdentifier)
            sectionItem = tab;
    return sectionItem.has_value();
}

void CategoryViewController::loadRelatedVideos(const PlaylistItem& item)
{
    // The stored recent video id comes before the item's own key, so the related list follows what
    // was played last. If both are empty there is nothing to ask for.
    std::string videoId = kit::UserDefaults::standard().stringForKey(HomeFeedLoader::recentPlayedKey).value_or("");
    if (videoId.empty())
        videoId = item.key;
    if (videoId.empty())
        return;
    client().requestRelatedVideos(videoId, nextpageToken, guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
        self.didLoadVideoPage(std::move(videos), ids, token, Detail::append);
    }));
}

void CategoryViewController::applyPageToken(const std::string& token)
{
    // An empty token means there are no more pages, and a repeated one would fetch the same page
    // again. After "A", an answer with "B" goes on; a second "B" stops the paging.
    if (token.empty() || token == nextpageToken) {
        isShouldLoadMore = false;
        return;
    }
    nextpageToken = token;
    isShouldLoadMore = true;
}

void CategoryViewController::endPaging()
{
    // Returns early for a load that scrolling did not start, so completions can call this without
    // knowing how their load began.
    if (!isLoadingPaging)
        return;
    if (loadingBottom)
        loadingBottom->stopAnimating();
    isLoadingPaging = false;
    loadingData = false;
}

void CategoryViewController::scrollToTopIfWidgets()
{
    // Row 0 of section 0 must exist before the table is asked to scroll to it, hence the two
    // counts.
    if (!CMSConfig::settings().isEnableWidgets || !tblData || tblData->numberOfSections() == 0 || tblData->numberOfRows(0) == 0)
        return;
    tblData->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, false);
}

void CategoryViewController::reloadTable()
{
    if (tblData)
        tblData->reloadData();
}

// Takes a playlist page in one of three ways: an empty page shows an alert, a page without ids is
// ready and goes straight into the list, and a page with ids needs a second request for details,
// whose answer didLoadPlaylistDetails appends.
void CategoryViewController::didLoadPlaylistVideos(std::vector<VideoItem> videos, const std::string& ids, const std::string& token)
{
    if (videos.empty()) {
        Utils::showAlert("No data", "This playlist has not data. Please try other!");
        // A failed or empty page ends the load, so the list can load again.
        loadingData = false;
    } else if (ids.empty()) {
        videoItems.insert(videoItems.end(), videos.begin(), videos.end());
        if (token.empty()) {
            isShouldLoadMore = false;
        } else {
            nextpageToken = token;
            isShouldLoadMore = true;
        }
        reloadTable();
        loadingData = false;
        scrollToTopIfWidgets();
    } else {
        client().loadVideoDetail(std::move(videos), ids, guarded(*this, [](CategoryViewController& self, std::vector<VideoItem> detailed) {
            self.didLoadPlaylistDetails(std::move(detailed));
        })).detach();
        // The token belongs to the page and not to its details, so it is applied without waiting
        // for them.
        applyPageToken(token);
    }
    endPaging();
}

void CategoryViewController::didLoadPlaylistDetails(std::vector<VideoItem> videos)
{
    auto shown = kept(std::move(videos));
    videoItems.insert(videoItems.end(), shown.begin(), shown.end());
    // The test is on the whole list, not on this page: a page whose videos are all filtered out
    // raises no alert while earlier rows are there.
    if (videoItems.empty()) {
        Utils::showAlert("No data", "This playlist has not data. Please try other!");
        return;
    }
    reloadTable();
    loadingData = false;
    scrollToTopIfWidgets();
}

// Shared by channels, trending and related videos; `detail` picks the step for the details, where
// channel also scrolls to the top. An empty page asks for no details, but its token is still
// applied and the paging still ended.
void CategoryViewController::didLoadVideoPage(std::vector<VideoItem> videos, const std::string& ids, const std::string& token,
    Detail detail)
{
    if (!videos.empty()) {
        client().loadVideoDetail(std::move(videos), ids, guarded(*this, [detail](CategoryViewController& self, std::vector<VideoItem> detailed) {
            if (detail == Detail::channel)
                self.didLoadChannelDetails(std::move(detailed));
            else
                self.appendVideoDetails(std::move(detailed));
        })).detach();
    }
    applyPageToken(token);
    endPaging();
}

void CategoryViewController::didLoadChannelDetails(std::vector<VideoItem> videos)
{
    appendVideoDetails(std::move(videos));
    scrollToTopIfWidgets();
}

void CategoryViewController::appendVideoDetails(std::vector<VideoItem> videos)
{
    auto shown = kept(std::move(videos));
    videoItems.insert(videoItems.end(), shown.begin(), shown.end());
    reloadTable();
    loadingData = false;
}

void CategoryViewController::didLoadDatabaseVideos(std::vector<VideoItem> videos)
{
    videoItems = std::move(videos);
    reloadTable();
    // The raised index makes the next request ask with a larger number.
    ++currentPageIndex;
    endPaging();
}

void CategoryViewController::didLoadDatasourceVideos(std::vector<VideoItem> videos)
{
    // An empty answer leaves the rows already shown in place.
    if (!videos.empty()) {
        videoItems = std::move(videos);
        reloadTable();
    }
    endPaging();
}

void CategoryViewController::didLoadLiveVideos(std::vector<VideoItem> videos)
{
    if (videos.empty())
        return;
    // Live videos are held apart from videoItems, so appending pages or clearing the list for a
    // new segment does not touch them.
    liveItems = std::move(videos);
    reloadTable();
}

void CategoryViewController::observeLiveVideos()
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
    // Bound with weakBind and not guarded: the watcher serves the screen, not one source, so its
    // answers must still arrive after another segment is chosen.
    m_liveObserver = node.observe(kit::DataEventType::value, kit::weakBind(*this, [](CategoryViewController& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot, kit::weakBind(self, &CategoryViewController::didLoadLiveVideos));
    }));
}

bool CategoryViewController::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    // With content 2000 high, a frame of 800 and a pagingDistance of, say, 100, loading starts
    // once the offset reaches 1100.
    if (scrollView.contentOffset().y < scrollView.contentSize().height - scrollView.frame().height() - pagingDistance)
        return false;
    if (loadingData || !isShouldLoadMore)
        return false;
    // Set before loadData, because endPaging does nothing without it and the spinner would then
    // keep turning.
    isLoadingPaging = true;
    if (loadingBottom) {
        loadingBottom->setHidden(false);
        loadingBottom->startAnimating();
    }
    loadingData = true;
    loadData();
    AnaEvent::logEvent("category-paging");
    return true;
}
