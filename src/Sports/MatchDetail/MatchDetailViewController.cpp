/*
 * Lays out a header, a tab menu and a horizontal paging view, then fills the pages from the
 * configured items once a match is known. Menu picks set the paging offset, and a finished swipe
 * moves the menu's mark silently, so the two stay in step without calling each other in a circle.
 * Live videos and searched videos arrive separately, each into its own list, and both end in a
 * reload of the one table. Callbacks hold the screen weakly, and the screen owns the tokens and
 * the observation, so late answers neither keep it alive nor reach it after it is gone.
 */
#include "Sports/MatchDetail/MatchDetailViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Home/VideoViewCell.h"
#include "Sports/Data/FootballDBModel.h"
#include "Sports/MatchDetail/MatchDetailScreens.h"
#include "Sports/MatchDetail/MatchDetailHeaderView.h"
#include "Sports/MatchDetail/MatchDetailTabView.h"
#include "Sports/MatchDetail/MatchDetailWebView.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Rows/RowParts.h"
#include "Video/VideoPlayer.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/DataSnapshot.h"
#include "kit/net/CharacterSet.h"
#include "kit/net/Url.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

#include <cmath>

namespace {

// The header takes what the menu leaves of the space above the pages: 230 - 40 = 190 points.
constexpr double headerHeight = MatchDetailViewController::heightAbovePages - MatchDetailTabView::height;

void setNetworkActivity(bool visible) { kit::Application::shared().isNetworkActivityIndicatorVisible = visible; }

// Keeps the order and drops zero and negative priorities: items with priorities 2, 0, 1 come back
// as 2, 1.
std::vector<VideoItem> withPositivePriority(const std::vector<VideoItem>& items)
{
    std::vector<VideoItem> kept;
    for (const auto& item : items)
        if (item.priority > 0)
            kept.push_back(item);
    return kept;
}

} // namespace

void MatchDetailViewController::registerScene()
{
    MatchDetailHeaderView::registerNib();
    MatchDetailWebView::registerNib();
    VideoViewCell::registerNib();
    kit::Nib::registerController(nibName, [] { return std::make_shared<MatchDetailViewController>(); });
}

std::shared_ptr<MatchDetailViewController> MatchDetailViewController::instantiateFromNib()
{
    // Registers only when the name is still unknown, so an opener need not care whether the app's
    // registration list has already run.
    if (!kit::Nib::has(nibName))
        registerScene();
    return kit::Nib::instantiateController<MatchDetailViewController>(nibName);
}

MatchDetailViewController::MatchDetailViewController()
    : youtubeModel(YoutubeModel::shared())
    , youtubeAPIModel(YoutubeAPIModel::shared())
{
}

MatchDetailViewController::~MatchDetailViewController() = default;

void MatchDetailViewController::loadView()
{
    const kit::Rect screen = screenBounds();
    const auto& theme = CMSConfig::settings().themeStyle;
    using namespace kit::Autoresizing;
    auto root = std::make_shared<kit::View>(screen);
    root->setBackgroundColor(theme.bgColor);
    matchDetailHeaderView = std::make_shared<MatchDetailHeaderView>(kit::Rect { 0, 0, screen.width(), headerHeight });
    matchDetailHeaderView->setAutoresizingMask(FlexibleWidth);
    matchDetailTabbar = std::make_shared<MatchDetailTabView>(kit::Rect { 0, headerHeight, screen.width(), MatchDetailTabView::height });
    matchDetailTabbar->setAutoresizingMask(FlexibleWidth);
    // Reaches to the bottom of the screen. The pages inside are shorter by the banner's height,
    // which pageHeight() subtracts.
    tabbarScrollView = std::make_shared<kit::ScrollView>(
        kit::Rect { 0, heightAbovePages, screen.width(), screen.height() - heightAbovePages });
    tabbarScrollView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tabbarScrollView->isPagingEnabled = true;
    tabbarScrollView->showsHorizontalScrollIndicator = false;
    tabbarScrollView->bounces = false;
    root->addSubview(matchDetailHeaderView);
    root->addSubview(matchDetailTabbar);
    root->addSubview(tabbarScrollView);
    setView(root);
}

void MatchDetailViewController::viewDidLoad()
{
    // The match is read only here and in what follows from here, so setting it after the view has
    // loaded builds no pages and leaves the header without its delegate.
    if (!currMatch)
        return;
    setupPages();
    matchDetailHeaderView->delegate = sharedAs<MatchDetailViewController>();
    matchDetailHeaderView->configure(currMatch);
    const std::string status = currMatch->status.value_or("");
    // A missing status became an empty string above, so it matches neither value and no timer
    // starts.
    if (CMSConfig::settings().isAskAPNInitApp && (status == "Playing" || status == "Fixture")) {
        // The screen's own timer: a screen closed before it fires asks nothing.
        m_permissionTimer = kit::Timer::scheduled(permissionDelay, false, [](kit::Timer&) {
            if (!Utils::boolValue(MatchReminderBell::enabledKey))
                ShellOperations::shared().registerForPush();
        });
    }
    ShellOperations::shared().trackScreen("MatchDetail", "Open");
}

void MatchDetailViewController::viewDidAppear(bool)
{
    ShellOperations::shared().interstitialGate();
}

// A screen merely covered by another one pushed on top still has its parent, so its observation
// and requests go on.
void MatchDetailViewController::viewDidDisappear(bool)
{
    // Popped (or removed otherwise): the live list and the related videos
    // have nobody to show them to.
    if (!parent() && !presentingViewController()) {
        // The token is tested before it is cancelled, since it tells whether a search is still
        // unanswered; answered searches detach it.
        m_liveObservation.remove();
        // The search's own answer would have turned the activity off.
        if (!m_search.isEmpty())
            setNetworkActivity(false);
        m_search.cancel();
        m_details.cancel();
    }
}

double MatchDetailViewController::pageHeight()
{
    // With a screen of 800 points and a banner of 50, a page is 800 - 230 - 50 = 520 points high.
    return screenBounds().height() - heightAbovePages - ShellOperations::shared().currentBannerHeight();
}

kit::Rect MatchDetailViewController::pageFrame(int index, double width, double height)
{
    return { width * index, 0, width, height };
}

int MatchDetailViewController::pageIndex(double offsetX, double pageWidth)
{
    if (pageWidth <= 0)
        return 0;
    // Shifting by half a page before the floor puts the switch at mid-page. With pages 400 wide,
    // offset 199 gives floor(-0.0025) + 1 = 0, offset 200 gives 0 + 1 = 1, and offset 599 still
    // gives 1.
    return static_cast<int>(std::floor((offsetX - pageWidth / 2) / pageWidth)) + 1;
}

std::optional<std::string> MatchDetailViewController::pageAddress(const PlaylistItem& item, const Match& match)
{
    if (!match.matchId || match.matchId->empty())
        return std::nullopt;
    const std::string id = kit::percentEncode(*match.matchId, kit::CharacterSet::unreserved());
    std::string address;
    const std::string& key = item.key;
    size_t from = 0;
    // Copies the text before each marker, then the id, and goes on two characters later. The
    // search runs over the key and not over the result, so an id is never scanned for markers.
    // With the id "a b", the key "x/%@/y" becomes "x/a%20b/y"; a key without a marker comes back
    // unchanged.
    for (size_t at = key.find("%@"); at != std::string::npos; at = key.find("%@", from)) {
        address += key.substr(from, at - from) + id;
        from = at + 2;
    }
    address += key.substr(from);
    return address;
}

// Needs a loaded view and, for "web" items, a match, because the address is made from *currMatch.
// Works in two passes: the first creates the pages, the second starts their loading.
void MatchDetailViewController::setupPages()
{
    const auto& items = CMSConfig::settings().matchDetailSegmentItems;
    if (!items || items->empty())
        return;
    auto self = sharedAs<MatchDetailViewController>();
    matchDetailTabbar->delegate = self;
    tabbarScrollView->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));

    const double width = screenBounds().width();
    const double height = pageHeight();
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        const int index = static_cast<int>(i);
        if (item.type == "web") {
            auto page = std::make_shared<MatchDetailWebView>(pageFrame(index, width, height));
            // The tag is how the second pass finds the page again, so both passes must use the
            // same offset of 10: item 2 carries tag 12.
            page->setTag(index + 10);
            tabbarScrollView->addSubview(page);
        } else if (item.type == "search") {
            tblVideo = std::make_shared<kit::TableView>(pageFrame(index, width, height), kit::TableView::Style::Plain);
            tblVideo->setTag(index + 10);
            tblVideo->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
            tblVideo->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
            tblVideo->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
            tblVideo->separatorStyle = kit::TableView::SeparatorStyle::None;
            tabbarScrollView->addSubview(tblVideo);
        }
    }
    // Counts all items, also those of a type that gets no page, so that page positions keep
    // matching the menu's segments. Three items at 400 points make 1200, with the last page
    // starting at 800.
    tabbarScrollView->setContentSize({ width * static_cast<double>(items->size()), height });

    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (item.type == "web") {
            auto page = std::dynamic_pointer_cast<MatchDetailWebView>(tabbarScrollView->viewWithTag(static_cast<int>(i) + 10));
            const auto address = pageAddress(item, *currMatch);
            // A match without an id leaves this page in place but unloaded; the other pages still
            // get their turn.
            if (!page || !address)
                continue;
            KIT_LOG_INFO() << "match url = " << *address << "\n";
            if (kit::Url::fromString(*address))
                page->loadAddress(*address);
        } else if (item.type == "search") {
            observeLiveVideos();
            loadRelatedVideos();
        }
    }
    tabbarScrollView->setContentOffset({ 0, 0 });
    // The menu is bound weakly and the delayed block belongs to the screen, so closing the screen
    // within the half second drops the selection.
    if (matchDetailTabbar)
        m_delays.add(Utils::delay(0.5, kit::weakBind(matchDetailTabbar, [](MatchDetailTabView& menu) { menu.selectIndex(0); })));
}

void MatchDetailViewController::observeLiveVideos()
{
    const auto& path = CMSConfig::settings().firebasePaths.liveItemPath;
    const auto root = ShellOperations::shared().database();
    // Without a configured path or a database no observation starts, and the table shows the
    // searched videos alone.
    if (!path || !root)
        return;
    // The observer must not keep the screen alive: the screen owns the
    // handle, and dropping the screen ends the observation.
    m_liveObservation = root->child(*path).observe(kit::DataEventType::value,
        kit::weakBind(*this, [](MatchDetailViewController& screen, const kit::DataSnapshot& snapshot) {
            // Bound weakly a second time, because the parsed list comes through its own callback,
            // by which time the screen may be gone.
            FootballDBModel::loadLiveVideos(snapshot, kit::weakBind(screen, [](MatchDetailViewController& self, std::vector<VideoItem> live) {
                // An empty result keeps the previous list, so the live section does not disappear
                // once it has been shown.
                if (live.empty())
                    return;
                self.liveItems = std::move(live);
                self.reloadVideos();
            }));
        }));
}

std::string MatchDetailViewController::relatedVideoKeyword(const Match& match)
{
    return MatchDetailHeaderView::videoKeyword(match);
}

void MatchDetailViewController::loadRelatedVideos()
{
    if (!currMatch)
        return;
    // Checked before the activity indicator goes on: an early return after that point would leave
    // it showing with no answer to turn it off.
    const std::string keyword = relatedVideoKeyword(*currMatch);
    if (keyword.empty())
        return;
    setNetworkActivity(true);
    // The clients percent-encode what they put into an address.
    if (isMYTDefaultSearch && CMSConfig::settings().youtubeAPI.searchURL && youtubeAPIModel)
        searchWithPageClient(keyword);
    else
        searchWithDataAPI(keyword);
}

void MatchDetailViewController::searchWithPageClient(const std::string& keyword)
{
    // The screen owns the token: once it is gone the answer never comes.
    m_search = youtubeAPIModel->searchVideos(keyword, "",
        kit::weakBind(*this, [](MatchDetailViewController& self, std::optional<std::vector<VideoItem>> items, std::optional<std::string>) {
            setNetworkActivity(false);
            // Must come before the fallback below, which stores the new search's token in the same
            // member; detaching afterwards would let go of the new search.
            self.m_search.detach(); // answered
            if (!items || items->empty()) {
                // Once only: the flag never returns to true.
                self.isMYTDefaultSearch = false;
                // With the flag now false this takes the data-API path, using the same keyword and
                // turning the activity indicator on again.
                self.loadRelatedVideos();
                return;
            }
            self.appendVideos(*items);
        }));
}

void MatchDetailViewController::searchWithDataAPI(const std::string& keyword)
{
    if (!youtubeModel) {
        // loadRelatedVideos() has already turned the indicator on, and no answer will come to turn
        // it off.
        setNetworkActivity(false);
        return;
    }
    // The screen owns the tokens: once it is gone the answers never come.
    auto client = youtubeModel;
    // Two steps: the search gives items and their ids, then the detail read completes the items
    // before they are shown. The callback holds its own reference to the client, so the second
    // request can be made even if the member has been replaced meanwhile.
    m_search = client->requestSearchVideos(keyword, nextpageToken, "relevance",
        kit::weakBind(*this, [client](MatchDetailViewController& self, std::vector<VideoItem> items, std::string videoIds, std::string) {
            setNetworkActivity(false);
            self.m_search.detach(); // answered
            if (items.empty())
                return;
            self.m_details = client->loadVideoDetail(std::move(items), videoIds,
                kit::weakBind(self, [](MatchDetailViewController& screen, std::vector<VideoItem> detailed) {
                    screen.m_details.detach();
                    screen.appendVideos(detailed);
                }));
        }));
}

void MatchDetailViewController::appendVideos(const std::vector<VideoItem>& items)
{
    // Appends and never clears, so repeated searches add to the list. The filtered list is a
    // temporary copy, which is why its items can be moved out.
    for (auto& item : withPositivePriority(items))
        videoItems.push_back(std::move(item));
    reloadVideos();
}

void MatchDetailViewController::reloadVideos()
{
    // Null when the setting has no "search" item.
    if (tblVideo)
        tblVideo->reloadData();
}

// Header.

void MatchDetailViewController::pushController(const std::shared_ptr<kit::ViewController>& controller)
{
    // Factories return null for an unregistered screen, so callers pass their result on unchecked.
    if (!controller)
        return;
    if (auto navigation = navigationController())
        navigation->push(controller, true);
}

void MatchDetailViewController::didTappedOnBack()
{
    if (auto navigation = navigationController())
        navigation->pop(true);
}

void MatchDetailViewController::didTappedOnNotiWithButton(kit::Button& button)
{
    // The bell's button is held weakly: if the header goes away before the answer, the image
    // change is dropped. The cast is needed because the bound view has the base type.
    MatchReminderBell::tap(currMatch, MatchReminderBell::detailActions(),
        kit::weakBind(button.sharedView(), [](kit::View& view, bool lit) {
            if (auto* bell = dynamic_cast<kit::Button*>(&view))
                RowParts::showBell(*bell, lit);
        }));
}

void MatchDetailViewController::didTappedSearchVideoWithKeyword(const std::string& keyword)
{
    pushController(MatchDetailScreens::makeVideoSearch(keyword));
}

void MatchDetailViewController::didTappedPredictScore()
{
    // The score can be guessed only before the match; other statuses, and a missing one, which
    // compares unequal, lead to the share screen.
    if (currMatch && currMatch->status == "Fixture") {
        pushController(MatchDetailScreens::makeGuessScore(currMatch));
        return;
    }
    didTappedShareScore();
}

void MatchDetailViewController::didTappedShareScore()
{
    auto screen = MatchDetailScreens::makeSharePredict(currMatch);
    AnaEvent::logEvent("open-share-predict-score");
    pushController(screen);
}

// Tab menu and paging.

void MatchDetailViewController::didSelectedTabbarViewWithIdx(int index)
{
    // A swipe does not come back through here, because the mark then moves silently.
    tabbarScrollView->setContentOffset({ screenBounds().width() * index, 0 });
}

void MatchDetailViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    // The screen is also the video table's delegate. A list scrolled up and down has a horizontal
    // offset of 0, which would wrongly put the mark on the first tab.
    if (&scrollView != tabbarScrollView.get())
        return;
    const int index = pageIndex(scrollView.contentOffset().x, scrollView.bounds().width());
    matchDetailTabbar->moveSelectionMark(index);
}

// Video table.

bool MatchDetailViewController::isLiveSection(int section) const { return section == 0 && !liveItems.empty(); }

// The live section exists only while there are live videos, which shifts the searched ones. With 2
// live and 5 found videos, section 0 has 2 rows and section 1 has 5; without live ones, section 0
// has the 5. Rows, cells and taps all choose their list through isLiveSection(), so they must keep
// agreeing with this count.
int MatchDetailViewController::numberOfSections(kit::TableView&) { return liveItems.empty() ? 1 : 2; }

int MatchDetailViewController::numberOfRows(kit::TableView&, int section)
{
    return static_cast<int>(isLiveSection(section) ? liveItems.size() : videoItems.size());
}

std::shared_ptr<kit::TableViewCell> MatchDetailViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = table.dequeueReusableCell(videoCellIdentifier);
    // The first request on a new table finds nothing registered, so the nib is registered here and
    // the cell asked for again.
    if (!cell) {
        table.registerNib(VideoViewCell::nibName, videoCellIdentifier);
        cell = table.dequeueReusableCell(videoCellIdentifier);
    }
    auto videoCell = std::dynamic_pointer_cast<VideoViewCell>(cell);
    // The table gets a cell in every case: the one found even if it has another type, or a plain
    // one.
    if (!videoCell)
        return cell ? cell : std::make_shared<kit::TableViewCell>(kit::TableViewCell::Style::Default, videoCellIdentifier);
    videoCell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    const auto& list = isLiveSection(path.section) ? liveItems : videoItems;
    // A row outside the list gives a cell without new content instead of reading past the end.
    if (path.row >= 0 && static_cast<size_t>(path.row) < list.size())
        videoCell->configure(list[static_cast<size_t>(path.row)]);
    return videoCell;
}

std::optional<double> MatchDetailViewController::heightForRow(kit::TableView&, kit::IndexPath) { return videoRowHeight(); }
std::optional<double> MatchDetailViewController::heightForHeader(kit::TableView&, int) { return 0.1; }
std::optional<double> MatchDetailViewController::heightForFooter(kit::TableView&, int) { return 0.1; }

void MatchDetailViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    auto& player = *VideoPlayer::shared();
    const bool native = CMSConfig::settings().isEnableNativeVideo;
    std::optional<VideoItem> played;
    if (isLiveSection(path.section)) {
        // Returns before anything is played or logged.
        if (path.row < 0 || static_cast<size_t>(path.row) >= liveItems.size())
            return;
        played = liveItems[static_cast<size_t>(path.row)];
        if (native)
            player.play(*played, std::nullopt);
        else
            player.playInSystemPlayer(*played);
    } else {
        if (path.row < 0 || static_cast<size_t>(path.row) >= videoItems.size())
            return;
        played = videoItems[static_cast<size_t>(path.row)];
        // The app's player also receives the whole list of found videos, whereas a live video is
        // played without one.
        if (native)
            player.play(*played, videoItems);
        else
            player.playInSystemPlayer(*played);
    }
    AnaEvent::logEvent("category-video-" + played->videoId.value_or(""));
}
