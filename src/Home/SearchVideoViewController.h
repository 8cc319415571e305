// SearchVideoViewController: search for service videos and playlists,
// radio channels and sound effects (nib "SearchVideoViewController").
//
// A search field in a header, an optional segment bar (the settings'
// search segments) choosing what is searched, and one table showing either
// keywords (history, remote hints, suggestions) or the results of the
// current segment. Video searches go to the page-JSON client first and to
// the data API when it fails or is not configured. The back button's tag
// tells a pushed screen (8 or less: pops) from a tab's root (9 or more:
// clears). The field, segments, back and remote controls are here; the
// searches in SearchVideoSearches.cpp; hints and history in
// SearchVideoHints.cpp; the table in SearchVideoTable.cpp. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "Home/PlaylistViewCell.h"
#include "Views/LoadingOverlay.h"
#include "Views/MenuSegmentView.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;
class YoutubeAPIModel;

class SearchVideoViewController : public kit::ViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate,
                                  public kit::TextFieldDelegate,
                                  public MenuSegmentViewDelegate,
                                  public PlaylistViewCellDelegate {
public:
    static constexpr const char* nibName = "SearchVideoViewController";
    static constexpr double pagingDistance = 100;
    static constexpr double maxHeaderHeight = 40;
    static constexpr double minHeaderHeight = 0;
    static constexpr int tabRootTag = 9;
    static constexpr double hintRowHeight = 44;

    // The nib, and the "Main" scene a tab shows (its back button clears).
    static void registerScene();

    SearchVideoViewController();

    // The back button's tag, given to it when the view is made.
    int backButtonTag = 0;

    // The keyword as sent to the video service: every byte of
    // "!*'();:@&=+$,/?%#[] ", controls, DEL and non-ASCII text escaped.
    static std::string encodeKeyword(const std::string& keyword);

    // The clients (tests give their own before the view loads).
    std::shared_ptr<YoutubeModel> videoClient;
    std::shared_ptr<YoutubeAPIModel> pageClient;

    std::string videoResultViewCellId = "videoResultViewCell";
    std::string searchHintViewCellId = "searchHintViewCell";
    std::string playlistViewCellId = "playlistViewCell";
    std::string radioViewCellId = "radioViewCell";
    std::string cellSoundID = "soundTableCell";
    std::string cellCateSoundID = "soundCateTableCell";

    std::shared_ptr<kit::TableView> tblSearch;
    std::shared_ptr<kit::View> headerView;
    std::shared_ptr<kit::TextField> txtSearch;
    std::shared_ptr<kit::Button> btnBack;
    std::shared_ptr<kit::Button> btnSearch;
    std::shared_ptr<kit::ActivityIndicatorView> loadingBottom;
    std::shared_ptr<kit::View> segmentContainerView;
    std::shared_ptr<MenuSegmentView> segmentView;
    double heightSegmentConstrait = 0;

    std::vector<VideoItem> videosArray;
    std::vector<std::string> keywordArray;
    std::vector<std::string> keywordHintArray;
    std::vector<std::string> keywordSearchedArray;
    std::string pageToken;
    // The keyword of the shown video results, encoded; empty: none.
    std::string currentKeyword;
    bool loadingData = true;
    bool isLoadingPaging = false;
    std::string orderBy = "relevance";
    bool isMYTDefaultSearch = true;
    bool isEnableLoadMore = false;
    bool isEnableShowMore = false;
    double cellSoundHeight = 50;
    double previousScrollOffset = 0;
    std::optional<PlaylistItem> currentSegmentItem;
    std::vector<PlaylistItem> segmentItems;
    std::vector<RadioItem> radioItems;
    std::vector<PlaylistItem> playlistItems;
    std::vector<RadioItem> soundItems;
    std::vector<PlaylistItem> soundCategoryItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // Screen, field and segments.
    void setupViews();
    void updatePlaceholder();
    void setupSegmentView();
    void loadInitialData();
    void keywordDidChange(const std::string& keyword);
    void submitSearchField(kit::TextField& field);
    void btnSearch_Clicked();
    void backOrClear();
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    bool textFieldShouldChangeCharacters(kit::TextField&, size_t start, size_t length, const std::string& replacement) override;
    bool textFieldShouldReturn(kit::TextField&) override;
    bool textFieldShouldClear(kit::TextField&) override;
    // The current segment's type; empty without a segment.
    std::string segmentType() const;
    // Keywords instead of results: no segment or "video", hints on, no keyword.
    bool isShowingHints() const;

    // Searches (SearchVideoSearches.cpp).
    void searchKeyword(const std::string& keyword);
    void resetResults();
    void loadVideoResults();
    void applyPageVideoResults(std::optional<std::vector<VideoItem>> videos, std::optional<std::string> token);
    void applyApiVideoResults(std::vector<VideoItem> videos, const std::string& ids, const std::string& token);
    void appendVideoDetails(std::vector<VideoItem> videos, const std::string& token);
    bool loadMoreIfNeeded(kit::ScrollView& scrollView);
    void searchPlaylists(const std::string& keyword);
    void searchRadioChannels(const std::string& keyword);
    void applyRadioResults(std::vector<RadioItem> channels);
    void loadAllRadioChannels();
    void searchSounds(const std::string& keyword);

    // Hints and history (SearchVideoHints.cpp).
    void loadHintsAndKeyword();
    void loadSearchHints();
    void applySearchHints(std::vector<std::string> hints);
    void requestSuggestions(const std::string& keyword);
    void applySuggestions(std::vector<std::string> suggestions);
    void didSelectKeywordRow(int row);
    void removeHistoryKeyword(int row);

    // Table (SearchVideoTable.cpp).
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;
    bool canEditRow(kit::TableView&, kit::IndexPath) override;
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath) override;
    void playRadioChannel(int index);
    void playSound(const RadioItem& item, int index);
    void openSoundCategory(const PlaylistItem& item);
    void didLoadShufflePlaylist(const std::vector<VideoItem>& videos, const PlaylistItem& playlist) override;
    std::shared_ptr<kit::View> shuffleOverlayView() override;
    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;
    void updateSegmentHeader(kit::ScrollView& scrollView);
    void snapSegmentHeader();
    void setSegmentHeight(double height);

private:
    std::unique_ptr<kit::Timer> m_videoCoverDelay; // takes a video search's cover away
    std::unique_ptr<kit::Timer> m_playlistCoverDelay; // takes a playlist search's cover away
    LoadingCover m_cover; // the loading cover this screen shows
    YoutubeModel& client();
    YoutubeAPIModel& pages();
    void reloadTable();
    void endPaging();
    // After an empty answer: toast, history entry dropped, hints back.
    void giveUpKeyword(const std::string& message);
    // The keyword of the running video search as typed (the history holds it so).
    std::string m_searchedKeyword;
};
