/*
 * Fills the category list from a source chosen by the item's type and tells the delegate what
 * changed. loadData sends a request whose completion, wrapped by guarded, ends in one of the
 * didLoad methods; the channel, trending and related sources, and playlists that come with ids,
 * need a second request for details before videos join the list. The page token, page index and
 * loading flags carry the state from one page to the next. A scroll starts a page through
 * beginNextPageIfNeeded, the caller then calls loadData, and endPaging closes it.
 */
#include "Home/CategoryVideoLoader.h"

#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Home/HomeFeedLoader.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"

#include <algorithm>
#include <cctype>

namespace {

// Removes videos with a priority of zero or less and keeps the order of the rest. Only detail
// answers pass through here; database, datasource and id-less playlist videos are listed as they
// come.
std::vector<VideoItem> kept(std::vector<VideoItem> videos)
{
    std::erase_if(videos, [](const VideoItem& video) { return video.priority <= 0; });
    return videos;
}

// "live" as a word in any letter case ("Live now", "Watch LIVE"), not as
// part of one ("Liverpool FC", "Olive").
bool mentionsLive(std::string title)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // beyond ASCII can be in a plain char.
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An index at or past the end counts as a word boundary, so a title may end in "live". The
    // caller tests at == 0 first, so at - 1 never wraps around.
    auto partOfWord = [&](size_t index) {
        auto c = index < title.size() ? static_cast<unsigned char>(title[index]) : 0;
        return std::isalnum(c) || c >= 0x80; // letters beyond ASCII too
    };
    // In "Olive live" the first hit, at 1, follows the letter "o" and is passed over; the second,
    // at 6, follows a space and ends the title, so the answer is true.
    for (size_t at = title.find("live"); at != std::string::npos; at = title.find("live", at + 1))
        if ((at == 0 || !partOfWord(at - 1)) && !partOfWord(at + 4))
            return true;
    return false;
}

} // namespace

// Stores the generation at the time of the request and compares it when the answer comes: asked
// under 3, then dropAnswers makes it 4, and the answer is ignored. The return type is deduced, so
// this definition has to stay above its first use.
template <typename Step>
auto CategoryVideoLoader::guarded(Step step)
{
    return kit::weakBind(*this, [generation = m_generation, step](CategoryVideoLoader& self, auto&&... answer) {
        if (self.m_generation == generation)
            step(self, std::forward<decltype(answer)>(answer)...);
    });
}

// Falls back to the shared client on first use, which leaves room for useClient to set another one
// before.
YoutubeModel& CategoryVideoLoader::client()
{
    if (!m_client)
        m_client = YoutubeModel::shared();
    return *m_client;
}

// The live block and the generation stay as they are; answers still on their way are dropped by
// dropAnswers, not by this.
void CategoryVideoLoader::restart()
{
    m_videoItems.clear();
    m_currentPageIndex = 1;
    m_nextpageToken.clear();
}

bool CategoryVideoLoader::loadData(const std::optional<PlaylistItem>& source)
{
    m_loadingData = true;
    if (!source)
        return false;
    // The screen passes its own optional, which showSource can reassign, so a copy keeps key, type
    // and title steady until the end of the call.
    const PlaylistItem item = *source;
    const std::string& type = item.type;
    bool bookmarkable = false;
    if (type == "firebase") {
        // The number grows with the page, 20 for index 1 and 40 for index 2, because
        // didLoadDatabaseVideos replaces the list instead of adding to it.
        FirebaseDBModel::loadVideoList(item.key, static_cast<unsigned>(m_currentPageIndex) * databasePageSize,
            guarded([](CategoryVideoLoader& self, std::vector<VideoItem> videos) { self.didLoadDatabaseVideos(std::move(videos)); }))
            .detach();
    } else if (type == "channel") {
        client().requestChannelVideos(item.key, pageSize, m_nextpageToken,
            guarded([](CategoryVideoLoader& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
                self.didLoadVideoPage(std::move(videos), ids, token, Detail::channel);
            }));
        bookmarkable = true;
    } else if (type == "mostPopular") {
        client().requestTrendingVideos(pageSize, m_nextpageToken,
            guarded([](CategoryVideoLoader& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
                self.didLoadVideoPage(std::move(videos), ids, token, Detail::append);
            }));
    } else if (type == "related") {
        loadRelatedVideos(item);
    } else if (type == "customSection") {
        FootballAPIModel::getFootballDatasource(item.key, pageSize,
            guarded([](CategoryVideoLoader& self, std::vector<VideoItem> videos, bool) {
                self.didLoadDatasourceVideos(std::move(videos));
            }))
            .detach();
    } else {
        // Any type not named above is asked for as a playlist, including items whose type is a tab
        // identifier.
        client().requestPlaylistVideos(item, m_nextpageToken, pageSize,
            guarded([](CategoryVideoLoader& self, std::vector<VideoItem> videos, std::string ids, std::string token, PlaylistItem playlist) {
                // The client may have moved the playlist to the data API.
                if (auto told = self.delegate.lock())
                    told->videoLoaderDidMovePlaylist(playlist);
                // The screen hears of the move first, so its item already has the new subnote when
                // the list changes. Key and type stay the same, so the generation does too.
                self.didLoadPlaylistVideos(std::move(videos), ids, token);
            }));
        bookmarkable = true;
    }
    if (mentionsLive(item.title))
        observeLiveVideos();
    ShellOperations::shared().trackScreen("CategoryVC", item.title);
    return bookmarkable;
}

void CategoryVideoLoader::loadRelatedVideos(const PlaylistItem& item)
{
    std::string videoId = kit::UserDefaults::standard().stringForKey(HomeFeedLoader::recentPlayedKey).value_or("");
    // The recently played video wins over the item's own key; with neither, no request is sent.
    if (videoId.empty())
        videoId = item.key;
    if (videoId.empty())
        return;
    client().requestRelatedVideos(videoId, m_nextpageToken, guarded([](CategoryVideoLoader& self, std::vector<VideoItem> videos, std::string ids, std::string token) {
        self.didLoadVideoPage(std::move(videos), ids, token, Detail::append);
    }));
}

// An empty token means there is no further page, and a repeated one would fetch the same page
// again, so both stop the paging. With "A" stored, "B" goes on; a second "B" stops.
void CategoryVideoLoader::applyPageToken(const std::string& token)
{
    if (token.empty() || token == m_nextpageToken) {
        m_isShouldLoadMore = false;
        return;
    }
    m_nextpageToken = token;
    m_isShouldLoadMore = true;
}

// Acts only on a load begun by beginNextPageIfNeeded, the one place that sets m_isLoadingPaging;
// for other loads it returns at once.
void CategoryVideoLoader::endPaging()
{
    if (!m_isLoadingPaging)
        return;
    m_isLoadingPaging = false;
    m_loadingData = false;
    if (auto told = delegate.lock())
        told->videoLoaderDidEndPaging();
}

void CategoryVideoLoader::listChanged()
{
    if (auto told = delegate.lock())
        told->videoLoaderDidChangeList();
}

void CategoryVideoLoader::firstPageLoaded()
{
    if (auto told = delegate.lock())
        told->videoLoaderDidLoadFirstPage();
}

void CategoryVideoLoader::didLoadPlaylistVideos(std::vector<VideoItem> videos, const std::string& ids, const std::string& token)
{
    if (videos.empty()) {
        Utils::showAlert("No data", "This playlist has not data. Please try other!");
        // A failed or empty page ends the load, so the list can load again.
        m_loadingData = false;
    } else if (ids.empty()) {
        // Without ids there is nothing to look up, so these videos join the list directly,
        // unfiltered.
        m_videoItems.insert(m_videoItems.end(), videos.begin(), videos.end());
        if (token.empty()) {
            m_isShouldLoadMore = false;
        } else {
            m_nextpageToken = token;
            m_isShouldLoadMore = true;
        }
        listChanged();
        m_loadingData = false;
        firstPageLoaded();
    } else {
        client().loadVideoDetail(std::move(videos), ids, guarded([](CategoryVideoLoader& self, std::vector<VideoItem> detailed) {
            self.didLoadPlaylistDetails(std::move(detailed));
        })).detach();
        applyPageToken(token);
    }
    endPaging();
}

void CategoryVideoLoader::didLoadPlaylistDetails(std::vector<VideoItem> videos)
{
    auto shown = kept(std::move(videos));
    m_videoItems.insert(m_videoItems.end(), shown.begin(), shown.end());
    // Tests the whole list, not this page: if 20 videos are shown and a later page keeps none, no
    // alert appears.
    if (m_videoItems.empty()) {
        Utils::showAlert("No data", "This playlist has not data. Please try other!");
        return;
    }
    listChanged();
    m_loadingData = false;
    firstPageLoaded();
}

// An empty page skips the details but still settles the token and ends the paging. The detail
// argument decides whether the delegate is also told of a first page.
void CategoryVideoLoader::didLoadVideoPage(std::vector<VideoItem> videos, const std::string& ids, const std::string& token,
    Detail detail)
{
    if (!videos.empty()) {
        client().loadVideoDetail(std::move(videos), ids, guarded([detail](CategoryVideoLoader& self, std::vector<VideoItem> detailed) {
            if (detail == Detail::channel)
                self.didLoadChannelDetails(std::move(detailed));
            else
                self.appendVideoDetails(std::move(detailed));
        })).detach();
    }
    applyPageToken(token);
    endPaging();
}

void CategoryVideoLoader::didLoadChannelDetails(std::vector<VideoItem> videos)
{
    // Appending comes first because the delegate checks the table's row count before it scrolls to
    // the top.
    appendVideoDetails(std::move(videos));
    firstPageLoaded();
}

void CategoryVideoLoader::appendVideoDetails(std::vector<VideoItem> videos)
{
    auto shown = kept(std::move(videos));
    m_videoItems.insert(m_videoItems.end(), shown.begin(), shown.end());
    listChanged();
    m_loadingData = false;
}

void CategoryVideoLoader::didLoadDatabaseVideos(std::vector<VideoItem> videos)
{
    m_videoItems = std::move(videos);
    listChanged();
    // Counted up only when an answer arrives, so a dropped one does not skip a page.
    ++m_currentPageIndex;
    endPaging();
}

void CategoryVideoLoader::didLoadDatasourceVideos(std::vector<VideoItem> videos)
{
    // An empty answer leaves the present list standing.
    if (!videos.empty()) {
        m_videoItems = std::move(videos);
        listChanged();
    }
    endPaging();
}

void CategoryVideoLoader::didLoadLiveVideos(std::vector<VideoItem> videos)
{
    if (videos.empty())
        return;
    m_liveItems = std::move(videos);
    listChanged();
}

void CategoryVideoLoader::observeLiveVideos()
{
    // One watcher for the screen's life.
    if (m_liveObserver)
        return;
    const auto& path = CMSConfig::settings().firebasePaths.liveItemPath;
    auto root = ShellOperations::shared().database();
    // Without a path or database no observer is stored, so a later load of a live title tries
    // again.
    if (!path || path->empty() || !root)
        return;
    auto node = root->child(*path);
    if (!node.isValid())
        return;
    // Bound weakly but not through guarded: the live block does not belong to one source and must
    // go on updating after dropAnswers.
    m_liveObserver = node.observe(kit::DataEventType::value, kit::weakBind(*this, [](CategoryVideoLoader& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot, kit::weakBind(self, &CategoryVideoLoader::didLoadLiveVideos));
    }));
}

bool CategoryVideoLoader::beginNextPageIfNeeded(kit::ScrollView& scrollView)
{
    // With content 2000 high, a frame of 700 and the distance of 100, paging begins at offset
    // 1200.
    if (scrollView.contentOffset().y < scrollView.contentSize().height - scrollView.frame().height() - pagingDistance)
        return false;
    if (m_loadingData || !m_isShouldLoadMore)
        return false;
    // Both flags are set before the request, so the scroll events that follow cannot begin the
    // same page twice. The caller has to call loadData after a true result.
    m_isLoadingPaging = true;
    m_loadingData = true;
    return true;
}
