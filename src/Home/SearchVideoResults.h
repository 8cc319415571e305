// SearchVideoResults: what the video search screen has found, and the
// searches that find it.
//
// Videos go to the page-JSON client first and to the data API once the page
// client fails (or when it is not configured), a page at a time; playlists
// to the data client; radio channels and sounds are looked up in the app's
// bundled lists. Each answer replaces or extends the results and tells the
// delegate (the screen, held weakly) to show them. The screen owns this
// object and gives it the clients and the view its cover dims; answers that
// come after it has gone do nothing. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "Views/LoadingOverlay.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;
class YoutubeAPIModel;

class SearchVideoResultsDelegate {
public:
    virtual ~SearchVideoResultsDelegate() = default;
    // The results changed: show them again.
    virtual void searchResultsDidChange() = 0;
    // The keyword was cleared: the keywords show in place of results.
    virtual void searchResultsDidClearKeyword() = 0;
    // A video search found nothing: its keyword is dropped, hints load again.
    virtual void searchResultsDidGiveUpKeyword() = 0;
    // The table reached its end with more to load: the keyboard goes.
    virtual void searchResultsDidReachEnd() = 0;
    // A next page is being loaded (true) or has come (false).
    virtual void searchResultsDidChangePaging(bool paging) = 0;
};

class SearchVideoResults : public std::enable_shared_from_this<SearchVideoResults> {
public:
    static constexpr double pagingDistance = 100;

    // The keyword as sent to the video service: every byte of
    // "!*'();:@&=+$,/?%#[] ", controls, DEL and non-ASCII text escaped.
    static std::string encodeKeyword(const std::string& keyword);

    std::weak_ptr<SearchVideoResultsDelegate> delegate;
    // The clients asked, and the view the loading cover dims.
    void attach(std::shared_ptr<YoutubeModel> client, std::shared_ptr<YoutubeAPIModel> pages, const std::shared_ptr<kit::View>& view);

    const std::vector<VideoItem>& videosArray() const { return m_videos; }
    const std::vector<PlaylistItem>& playlistItems() const { return m_playlists; }
    const std::vector<RadioItem>& radioItems() const { return m_radioChannels; }
    const std::vector<RadioItem>& soundItems() const { return m_sounds; }
    const std::string& pageToken() const { return m_pageToken; }
    // The keyword of the shown video results, encoded; empty: none.
    const std::string& currentKeyword() const { return m_currentKeyword; }
    bool loadingData() const { return m_loadingData; }
    bool isLoadingPaging() const { return m_isLoadingPaging; }
    const std::string& orderBy() const { return m_orderBy; }
    bool isMYTDefaultSearch() const { return m_isMYTDefaultSearch; }
    bool isEnableLoadMore() const { return m_isEnableLoadMore; }

    // Searches videos for the keyword as typed; an empty one clears the
    // results and rebuilds the keyword list instead.
    void searchKeyword(const std::string& keyword);
    // No keyword, no results of any kind, no paging.
    void clearKeyword();
    void resetResults();
    // Suggestions take the place of shown video results.
    void dropVideoResults();
    void clearSounds();
    // Asks for the next page once the table is scrolled near its end;
    // true when it did.
    bool loadMoreIfNeeded(kit::ScrollView& scrollView);
    void searchPlaylists(const std::string& keyword);
    // The bundled header playlists, shown before any playlist search.
    void showBundledPlaylists();
    void searchRadioChannels(const std::string& keyword);
    void loadAllRadioChannels();
    void searchSounds(const std::string& keyword);

private:
    void loadVideoResults();
    void askPageClient(const std::string& keyword);
    void applyPageVideoResults(std::optional<std::vector<VideoItem>> videos, std::optional<std::string> token);
    void applyApiVideoResults(std::vector<VideoItem> videos, const std::string& ids, const std::string& token);
    void appendVideoDetails(std::vector<VideoItem> videos, const std::string& token);
    void applyRadioResults(std::vector<RadioItem> channels);
    void showCoverForASecond();
    void endPaging();
    // After an empty answer: toast, history entry dropped, hints back.
    void giveUpKeyword(const std::string& message);
    void changed();
    template <typename Report>
    void tell(Report report);

    std::shared_ptr<YoutubeModel> m_client;
    std::shared_ptr<YoutubeAPIModel> m_pages;
    std::weak_ptr<kit::View> m_view;
    std::vector<VideoItem> m_videos;
    std::vector<PlaylistItem> m_playlists;
    std::vector<RadioItem> m_radioChannels;
    std::vector<RadioItem> m_sounds;
    std::string m_pageToken;
    std::string m_currentKeyword;
    // The keyword of the running video search as typed (the history holds it so).
    std::string m_searchedKeyword;
    bool m_loadingData = true;
    bool m_isLoadingPaging = false;
    std::string m_orderBy = "relevance";
    bool m_isMYTDefaultSearch = true;
    bool m_isEnableLoadMore = false;
    LoadingCover m_cover;
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
};
