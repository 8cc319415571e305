// CategoryVideoLoader: how the category list fills, owned by the screen:
// the source by the item's type, the completions, the paging state and the
// live block. It keeps the lists and the page state (the screen reads them
// through its getters) and tells its delegate, held weakly, what changed;
// the source to load is given to each load. Answers reach it only while it
// lives and no other source was shown since they were asked for
// (dropAnswers). Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;

class CategoryVideoLoaderDelegate {
public:
    virtual ~CategoryVideoLoaderDelegate() = default;
    // The videos or the live block changed: show them again.
    virtual void videoLoaderDidChangeList() = 0;
    // A first page arrived: the list starts from its top.
    virtual void videoLoaderDidLoadFirstPage() = 0;
    // The service moved `playlist` (its subnote says where).
    virtual void videoLoaderDidMovePlaylist(const PlaylistItem& playlist) = 0;
    // A page asked for by a scroll has come (or failed).
    virtual void videoLoaderDidEndPaging() = 0;
};

class CategoryVideoLoader : public std::enable_shared_from_this<CategoryVideoLoader> {
public:
    static constexpr const char* pageSize = "20";
    static constexpr unsigned databasePageSize = 20;
    static constexpr double pagingDistance = 100;

    std::weak_ptr<CategoryVideoLoaderDelegate> delegate;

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
    // Another source is shown: answers asked for before are dropped.
    void dropAnswers() { ++m_generation; }

    // Asks for the source's next page (none: nothing to load yet); true when
    // the source is one a user can bookmark (a channel or a service playlist).
    bool loadData(const std::optional<PlaylistItem>& source);
    // True when the scroll reached the end and another page should load; the
    // load is then under way as a page.
    bool beginNextPageIfNeeded(kit::ScrollView& scrollView);
    void didLoadLiveVideos(std::vector<VideoItem> videos);

private:
    enum class Detail { channel, append };
    // Completions run only while this loader lives and its source stays.
    template <typename Step>
    auto guarded(Step step);
    void observeLiveVideos();
    void loadRelatedVideos(const PlaylistItem& item);
    void didLoadPlaylistVideos(std::vector<VideoItem> videos, const std::string& ids, const std::string& token);
    void didLoadPlaylistDetails(std::vector<VideoItem> videos);
    // A page of the channel, trending and related sources.
    void didLoadVideoPage(std::vector<VideoItem> videos, const std::string& ids, const std::string& token, Detail detail);
    void didLoadChannelDetails(std::vector<VideoItem> videos);
    void appendVideoDetails(std::vector<VideoItem> videos);
    void didLoadDatabaseVideos(std::vector<VideoItem> videos);
    void didLoadDatasourceVideos(std::vector<VideoItem> videos);
    void applyPageToken(const std::string& token);
    void endPaging();
    void listChanged();
    void firstPageLoaded();
    YoutubeModel& client();

    std::shared_ptr<YoutubeModel> m_client;
    std::vector<VideoItem> m_videoItems;
    std::vector<VideoItem> m_liveItems;
    bool m_loadingData = false;
    bool m_isLoadingPaging = false;
    bool m_isShouldLoadMore = false;
    int m_currentPageIndex = 1;
    std::string m_nextpageToken;
    unsigned m_generation = 0;
    std::optional<kit::DatabaseObservation> m_liveObserver;
};
