// CategoryVideoLoader: how the category list fills, owned by the screen:
// the source by the item's type, the completions, the paging trigger and
// the live block. It keeps the lists and the page state (the screen reads
// them through its getters); completions reach it only while the screen
// lives and shows the source they were asked for. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CategoryViewController;
class YoutubeModel;

class CategoryVideoLoader {
public:
    explicit CategoryVideoLoader(CategoryViewController& screen);

    // The client, the shared one unless given before the first load.
    void useClient(std::shared_ptr<YoutubeModel> client) { m_client = std::move(client); }
    const std::vector<VideoItem>& videoItems() const { return m_videoItems; }
    const std::vector<VideoItem>& liveItems() const { return m_liveItems; }
    bool loadingData() const { return m_loadingData; }
    bool isLoadingPaging() const { return m_isLoadingPaging; }
    bool isShouldLoadMore() const { return m_isShouldLoadMore; }
    int currentPageIndex() const { return m_currentPageIndex; }
    const std::string& nextpageToken() const { return m_nextpageToken; }
    // A new source starts over: no videos, the first page, no token.
    void restart();

    void loadData();
    bool loadNextPageIfNeeded(kit::ScrollView& scrollView);
    void observeLiveVideos();
    void loadRelatedVideos(const PlaylistItem& item);
    void didLoadPlaylistVideos(std::vector<VideoItem> videos, const std::string& ids, const std::string& token);
    void didLoadPlaylistDetails(std::vector<VideoItem> videos);
    void didLoadChannelDetails(std::vector<VideoItem> videos);
    void appendVideoDetails(std::vector<VideoItem> videos);
    void didLoadDatabaseVideos(std::vector<VideoItem> videos);
    void didLoadDatasourceVideos(std::vector<VideoItem> videos);
    void didLoadLiveVideos(std::vector<VideoItem> videos);

private:
    enum class Detail { channel, append };
    // A page of the channel, trending and related sources.
    void didLoadVideoPage(std::vector<VideoItem> videos, const std::string& ids, const std::string& token, Detail detail);
    void applyPageToken(const std::string& token);
    void endPaging();
    void scrollToTopIfWidgets();
    void reloadTable();
    YoutubeModel& client();
    // Finds the tab's own item in the settings' tab list.
    bool lookUpTabItem();

    CategoryViewController& m_screen;
    std::shared_ptr<YoutubeModel> m_client;
    std::vector<VideoItem> m_videoItems;
    std::vector<VideoItem> m_liveItems;
    bool m_loadingData = false;
    bool m_isLoadingPaging = false;
    bool m_isShouldLoadMore = false;
    int m_currentPageIndex = 1;
    std::string m_nextpageToken;
    std::optional<kit::DatabaseObservation> m_liveObserver;
};
