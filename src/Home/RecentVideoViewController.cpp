/*
 * Shows the stored favourites as a table and lets the user play or remove them. Each appearance
 * puts up the loading cover, reads the store into recentVideos and, when there are rows, sends
 * them to the video service; its answer fills videoItems, reloads the table and takes the cover
 * away. The table works from videoItems alone, so a row number is an index into that list and not
 * into recentVideos. The title and back button are read once, in viewDidLoad, so receiveMenuItem
 * has to come before the view loads.
 */
#include "Home/RecentVideoViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Home/VideoViewCell.h"
#include "Video/VideoPlayer.h"
#include "Video/YoutubeModel.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"


// The row nib is registered here because cellForRow later refers to it by name only.
void RecentVideoViewController::registerScene()
{
    registerSharedViewNibs();
    VideoViewCell::registerNib();
    kit::Storyboard::registerClass<RecentVideoViewController>(storyboardName, identifier);
}

// A false showBack leaves the flag as it is, so a back button asked for earlier or set directly on
// the field stays.
void RecentVideoViewController::receiveMenuItem(const PlaylistItem& item, bool showBack)
{
    sectionItem = item;
    if (showBack)
        isShowBtnBack = true;
}

void RecentVideoViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    headerView = std::make_shared<NavigationBackView>();
    messageView = std::make_shared<NoDataView>();
    messageView->setHidden(true);
    recentVideosTbl = std::make_shared<kit::TableView>();
    // The order of adding is the stacking order: the message lies over the table, whose area it
    // shares, and the header lies over both. Frames are set in viewDidLayoutSubviews.
    root->addSubview(recentVideosTbl);
    root->addSubview(messageView);
    root->addSubview(headerView);
    setView(root);
}

void RecentVideoViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double top = statusBarHeight();
    headerView->setFrame({0, top, bounds.width(), NavigationBackView::height});
    // The list and the message take what is left under the header: with a status bar of 20, a
    // header of 50 and a view 600 high, they start at 70 and are 530 high.
    double listTop = top + NavigationBackView::height;
    recentVideosTbl->setFrame({0, listTop, bounds.width(), bounds.height() - listTop});
    messageView->setFrame({0, listTop, bounds.width(), bounds.height() - listTop});
}

void RecentVideoViewController::viewDidLoad()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    recentVideosTbl->setBackgroundColor(theme.bgColor);
    headerView->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto title = headerView->lblHeaderTitle())
        title->setText(sectionItem ? sectionItem->title : "Favorite Video");
    // Not the header's delegate: its back button pops the top navigation.
    if (auto back = headerView->btnBack())
        back->setHidden(!isShowBtnBack);
    // shared_from_this needs the screen to be held by a shared_ptr already, so the view must not
    // be loaded from a constructor.
    auto self = std::static_pointer_cast<RecentVideoViewController>(shared_from_this());
    recentVideosTbl->setDataSource(self);
    recentVideosTbl->setDelegate(self);
    // The gate waits a second in m_delays, which lets viewDidDisappear drop it when the user
    // leaves sooner.
    m_delays.add(Utils::delay(1, [] { ShellOperations::shared().interstitialGate(); }));
    ShellOperations::shared().trackScreen("FavVideoVC", "open");
}

void RecentVideoViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    // loadFavouriteVideoItems appends to recentVideos without emptying it, so the list is cleared
    // here; otherwise every return to the screen would repeat the favourites.
    recentVideos.clear();
    // The cover goes up before the load because an empty store ends the load at once, and
    // hideLoading acts only on a cover already marked as showing.
    showLoading();
    loadFavouriteVideoItems();
}

// A screen pushed over this one leaves its parent in place, so the pending gate still runs; being
// dismissed, or having neither parent nor presenter, cancels it.
void RecentVideoViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    // Left, not merely covered: no interstitial over the screen the user went to.
    if (isBeingDismissed() || (!parent() && !presentingViewController()))
        m_delays.cancel();
}

// Turns stored rows into VideoItems and asks for their details in one request. With nothing stored
// it makes no request and takes the cover away itself, since no answer will come to do it.
void RecentVideoViewController::loadFavouriteVideoItems()
{
    videoItems.clear();
    auto stored = CoreDataModel::shared().loadFavouriteVideos(VideoLocalKind::favorite);
    recentVideos.insert(recentVideos.end(), stored.begin(), stored.end());
    if (recentVideos.empty()) {
        if (auto text = CMSConfig::settings().localize.noFavoriteMessage) {
            messageView->setHidden(false);
            if (auto label = messageView->lblMessage.lock())
                label->setText(*text);
        }
        hideLoading();
        return;
    }
    KIT_LOG_INFO() << "VideosCountRecent = " << recentVideos.size();
    messageView->setHidden(true);
    std::vector<VideoItem> items;
    std::string ids;
    for (const auto& favourite : recentVideos) {
        VideoItem item;
        item.videoId = favourite.videoId;
        item.videoTitle = favourite.videoTitle;
        // The item's only URL entry carries the bare video id, not a web address.
        VideoURLItem url;
        url.title = "URL";
        url.url = favourite.videoId;
        url.priority = 1;
        item.videoUrls = {url};
        item.videoThumbnail = favourite.videoThumbnail;
        items.push_back(item);
        // The comma goes before every id but the first, so ids a, b and c become "a,b,c" with none
        // at the end.
        if (!ids.empty())
            ids += ",";
        ids += favourite.videoId.value_or("");
    }
    // The answer is bound weakly, so one that arrives after the screen is gone is dropped; detach
    // lets the request run without a token kept here.
    auto service = client ? client : YoutubeModel::shared();
    // The service answers once, with its details or the list unchanged.
    service->loadVideoDetail(std::move(items), ids,
        kit::weakBind(*this, [](RecentVideoViewController& self, std::vector<VideoItem> detailed) {
            self.appendFavouriteVideoDetails(std::move(detailed));
        })).detach();
}

void RecentVideoViewController::appendFavouriteVideoDetails(std::vector<VideoItem> items)
{
    videoItems.insert(videoItems.end(), items.begin(), items.end());
    hideLoading();
    recentVideosTbl->reloadData();
}

int RecentVideoViewController::numberOfRows(kit::TableView&, int) { return static_cast<int>(videoItems.size()); }

std::shared_ptr<kit::TableViewCell> RecentVideoViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    // The nib is registered with the table on the first miss, then the dequeue is tried again. If
    // that fails too, a plain cell is returned, so the table never gets null.
    auto cell = table.dequeueReusableCell(cellId);
    if (!cell) {
        table.registerNib(VideoViewCell::nibName, cellId);
        cell = table.dequeueReusableCell(cellId);
    }
    if (!cell)
        return std::make_shared<kit::TableViewCell>();
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    if (auto row = std::dynamic_pointer_cast<VideoViewCell>(cell);
        row && path.row >= 0 && path.row < static_cast<int>(videoItems.size()))
        row->configure(videoItems[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> RecentVideoViewController::heightForRow(kit::TableView&, kit::IndexPath) { return videoRowHeight(); }

// The editing style is not looked at: any commit on a row removes the favourite.
void RecentVideoViewController::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath path)
{
    removeFavouriteVideoItem(path.row);
}

void RecentVideoViewController::didSelectRow(kit::TableView&, kit::IndexPath path) { openFavouriteVideoItem(path.row); }

void RecentVideoViewController::removeFavouriteVideoItem(int row)
{
    if (row < 0 || row >= static_cast<int>(videoItems.size()))
        return;
    // The id is copied out before the erase, which destroys the item; the store and the mark both
    // need it.
    std::string id = videoItems[static_cast<size_t>(row)].videoId.value_or("");
    CoreDataModel::shared().removeFavouriteVideo(id, VideoLocalKind::favorite);
    IdMarks::remove(id);
    // Later rows move up by one: with three rows, removing row 1 turns row 2 into row 1. The
    // reload follows directly so the table's row numbers match the list again.
    videoItems.erase(videoItems.begin() + row);
    recentVideosTbl->reloadData();
    AnaEvent::logEvent("fav-remove-video");
}

void RecentVideoViewController::openFavouriteVideoItem(int row)
{
    if (row < 0 || row >= static_cast<int>(videoItems.size()))
        return;
    VideoPlayer::shared()->play(videoItems[static_cast<size_t>(row)]);
    AnaEvent::logEvent("fav-open-video-clicked");
}

void RecentVideoViewController::showLoading()
{
    // m_cover and m_loading are set together; hideLoading goes by the flag, so a second call does
    // nothing.
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    m_loading = true;
}

// Takes the cover away only while a load of this screen put one up.
void RecentVideoViewController::hideLoading()
{
    if (!m_loading)
        return;
    m_loading = false;
    m_cover.hide();
}
