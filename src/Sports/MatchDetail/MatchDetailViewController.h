// MatchDetailViewController: one match in detail (made from the nib
// "MatchDetailViewController").
//
// The opener makes it with instantiateFromNib(), sets `currMatch` and pushes
// it; nothing else needs to be set. The screen draws the match in its header
// and builds one page per item of the setting `matchDetailSegmentItems`: a
// "web" item is a web page at the item's address for the match, a "search"
// item is a list of videos about the match (live videos from the cloud
// database, then videos found through the video clients). The header's
// buttons set the match reminder, open the score guess or prediction screen,
// open the video search, or go back; a tapped video plays in the app's
// player or the platform player.
//
// Without `currMatch` the screen stays as its nib draws it. The live-video
// observation ends when the screen is popped or destroyed, whichever
// comes first. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/Match.h"
#include "Core/VideoItem.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "Sports/MatchDetail/MatchDetailHeaderViewDelegate.h"
#include "Sports/MatchDetail/MatchDetailTabViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MatchDetailHeaderView;
class MatchDetailTabView;
class YoutubeModel;
class YoutubeAPIModel;
struct PlaylistItem;

class MatchDetailViewController : public kit::ViewController,
                                  public MatchDetailHeaderViewDelegate,
                                  public MatchDetailTabViewDelegate,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate {
public:
    static constexpr const char* nibName = "MatchDetailViewController";
    static constexpr const char* videoCellIdentifier = "searchViewCell";
    // Points above the pages (header and menu); the window banner is below them.
    static constexpr double heightAbovePages = 230;
    // After opening a playing or coming match, the app asks for notification permission.
    static constexpr double permissionDelay = 5;

    // Registers the screen's nib (the app's registration list calls it).
    static void registerScene();
    // The screen from its nib, registering it first when needed.
    static std::shared_ptr<MatchDetailViewController> instantiateFromNib();

    // The match shown; set before the view loads. Shared with the lists
    // that opened the screen.
    std::shared_ptr<Match> currMatch;

    // The video clients the related-video search uses; the shared ones
    // unless replaced before the view loads.
    std::shared_ptr<YoutubeModel> youtubeModel;
    std::shared_ptr<YoutubeAPIModel> youtubeAPIModel;

    // Outlets (made with the view).
    std::shared_ptr<kit::ScrollView> tabbarScrollView;
    std::shared_ptr<MatchDetailHeaderView> matchDetailHeaderView;
    std::shared_ptr<MatchDetailTabView> matchDetailTabbar;

    // The video list of the "search" page, once built.
    std::shared_ptr<kit::TableView> tblVideo;
    // Videos found by the related-video search.
    std::vector<VideoItem> videoItems;
    // The latest non-empty live-video list.
    std::vector<VideoItem> liveItems;
    // Ask the web-page client first; false once it has answered with nothing.
    bool isMYTDefaultSearch = true;
    // Page token of the data-API search; only the first page is asked for.
    std::string nextpageToken;

    MatchDetailViewController();
    ~MatchDetailViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Builds the pages from the setting (done by viewDidLoad).
    void setupPages();
    // Starts the related-video search.
    void loadRelatedVideos();

    // The search keyword for a match: "A vs B" and " - Live Stream",
    // " - Highlights" or " - Preview" by status. Empty without both names.
    static std::string relatedVideoKeyword(const Match&);
    // A "web" item's address: its key with "%@" replaced by the
    // percent-encoded match id; none for a match without an id.
    static std::optional<std::string> pageAddress(const PlaylistItem&, const Match&);
    // The page for a paging offset: rounds to the nearest page, half-way
    // goes to the next one.
    static int pageIndex(double offsetX, double pageWidth);
    // The frame of page `index` on a screen `width` wide.
    static kit::Rect pageFrame(int index, double width, double height);
    // The height of a page: screen height less the header and the banner.
    static double pageHeight();
    // Whether the live-video observation runs.
    bool isObservingLiveVideos() const { return m_liveObservation.isActive(); }

    // Header.
    void didTappedOnBack() override;
    void didTappedOnNotiWithButton(kit::Button& button) override;
    void didTappedSearchVideoWithKeyword(const std::string& keyword) override;
    void didTappedPredictScore() override;
    void didTappedShareScore() override;

    // Tab menu.
    void didSelectedTabbarViewWithIdx(int index) override;

    // Paging view (the video table's own scrolling is ignored).
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;

    // Video table.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void observeLiveVideos();
    void searchWithPageClient(const std::string& keyword);
    void searchWithDataAPI(const std::string& keyword);
    void appendVideos(const std::vector<VideoItem>& items);
    void reloadVideos();
    bool isLiveSection(int section) const;
    void pushController(const std::shared_ptr<kit::ViewController>&);

    kit::DatabaseObservation m_liveObservation;
    // The related-video search and the detail read after it; leaving cancels them.
    kit::RequestToken m_search;
    kit::RequestToken m_details;
    std::unique_ptr<kit::Timer> m_permissionTimer;
};
