// CategoryVideoLoader: how the category list fills, owned by the screen:
// the source by the item's type, the page state, the completions, the
// paging trigger and the live block. It fills the screen's lists and page
// fields; completions reach it only while the screen lives and shows the
// source they were asked for. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/ui/ScrollView.h"

#include <optional>
#include <string>
#include <vector>

class CategoryViewController;
class YoutubeModel;

class CategoryVideoLoader {
public:
    explicit CategoryVideoLoader(CategoryViewController& screen);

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
    std::optional<kit::DatabaseObservation> m_liveObserver;
};
