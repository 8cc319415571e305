// SearchVideoViewController: search for service videos and playlists,
// radio channels and sound effects (nib "SearchVideoViewController").
//
// A search field in a header, an optional segment bar (the settings'
// search segments) choosing what is searched, and one table showing either
// keywords (history, remote hints, suggestions) or the results of the
// current segment. Video searches go to the page-JSON client first and to
// the data API when it fails or is not configured. The back button's tag
// tells a pushed screen (8 or less: pops) from a tab's root (9 or more:
// clears). The screen keeps the field, the segments, the back button and
// remote controls, and hands the work to its parts: the searches and their
// results (SearchVideoResults), the keyword list (SearchKeywordList), the
// table (SearchResultTable) and the folding segment bar
// (SearchSegmentFolding). None of them knows the screen: they report to it
// as their delegate. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "Home/SearchKeywordList.h"
#include "Home/SearchResultTable.h"
#include "Home/SearchSegmentFolding.h"
#include "Home/SearchVideoResults.h"
#include "Views/MenuSegmentView.h"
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
                                  public kit::TextFieldDelegate,
                                  public MenuSegmentViewDelegate,
                                  public SearchVideoResultsDelegate,
                                  public SearchKeywordListDelegate,
                                  public SearchResultTableDelegate {
public:
    static constexpr const char* nibName = "SearchVideoViewController";
    static constexpr double maxHeaderHeight = SearchSegmentFolding::maxHeaderHeight;
    static constexpr double minHeaderHeight = SearchSegmentFolding::minHeaderHeight;
    static constexpr int tabRootTag = 9;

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
    YoutubeModel& client();
    YoutubeAPIModel& pages();

    const std::string videoResultViewCellId = "videoResultViewCell";
    const std::string searchHintViewCellId = "searchHintViewCell";
    const std::string playlistViewCellId = "playlistViewCell";
    const std::string radioViewCellId = "radioViewCell";
    const std::string cellSoundID = "soundTableCell";
    const std::string cellCateSoundID = "soundCateTableCell";
    // Video rows show their add button.
    const bool isEnableShowMore;
    const double cellSoundHeight;

    std::shared_ptr<kit::TableView> tblSearch;
    std::shared_ptr<kit::View> headerView;
    std::shared_ptr<kit::TextField> txtSearch;
    std::shared_ptr<kit::Button> btnBack;
    std::shared_ptr<kit::Button> btnSearch;
    std::shared_ptr<kit::ActivityIndicatorView> loadingBottom;
    std::shared_ptr<kit::View> segmentContainerView;
    std::shared_ptr<MenuSegmentView> segmentView;

    // The screen's parts.
    SearchVideoResults& results() { return *m_results; }
    const SearchVideoResults& results() const { return *m_results; }
    SearchKeywordList& keywords() { return *m_keywords; }
    const SearchKeywordList& keywords() const { return *m_keywords; }
    SearchResultTable& resultTable() { return *m_table; }
    SearchSegmentFolding& segmentFolding() { return m_folding; }

    // The segment container's height now.
    double heightSegmentConstrait() const { return m_folding.height(); }
    const std::vector<PlaylistItem>& segmentItems() const { return m_segmentItems; }
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_currentSegmentItem; }
    const std::vector<PlaylistItem>& soundCategoryItems() const override { return m_soundCategoryItems; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // Screen, field and segments.
    void searchKeyword(const std::string& keyword);
    void keywordDidChange(const std::string& keyword);
    void submitSearchField(kit::TextField& field);
    void btnSearch_Clicked();
    void backOrClear();
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    bool textFieldShouldChangeCharacters(kit::TextField&, size_t start, size_t length, const std::string& replacement) override;
    bool textFieldShouldReturn(kit::TextField&) override;
    bool textFieldShouldClear(kit::TextField&) override;
    // The current segment's type; empty without a segment.
    std::string segmentType() const override;
    // Keywords instead of results: no segment or "video", hints on, no keyword.
    bool isShowingHints() const override;
    void reloadTable() override;
    // The table's asks: a row's screen pushed above the search, the shuffle's cover.
    void openScreen(const std::shared_ptr<kit::ViewController>& screen) override;
    std::shared_ptr<kit::View> shuffleCoverView() override { return view(); }

    // The parts' reports.
    void searchResultsDidChange() override;
    void searchResultsDidClearKeyword() override;
    void searchResultsDidGiveUpKeyword() override;
    void searchResultsDidReachEnd() override;
    void searchResultsDidChangePaging(bool paging) override;
    void keywordListDidChange() override;
    void keywordListDidShowSuggestions() override;
    void keywordListDidChoose(const std::string& keyword) override;

private:
    void setupViews();
    void updatePlaceholder();
    void setupSegmentView();
    void loadInitialData();
    // The hints, then the keyword an opener handed over, searched.
    void loadHintsAndKeyword();
    void loadSoundCategories();

    std::vector<PlaylistItem> m_segmentItems;
    std::optional<PlaylistItem> m_currentSegmentItem;
    std::vector<PlaylistItem> m_soundCategoryItems;
    std::shared_ptr<SearchVideoResults> m_results = std::make_shared<SearchVideoResults>();
    std::shared_ptr<SearchKeywordList> m_keywords = std::make_shared<SearchKeywordList>();
    SearchSegmentFolding m_folding;
    std::shared_ptr<SearchResultTable> m_table;
};
