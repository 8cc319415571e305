/*
 * Shows the stored videos of one list in a grid and lets the user play, shuffle or remove them.
 * Data runs one way: reloadVideos reads rows from CoreDataModel, fetchVideoDetails sends them to
 * the video service, and didLoadVideoDetails puts the answer into videoItems, which the grid, the
 * player calls and the remove-all question read. An empty read goes to showEmptyState instead.
 * Removals change the store first and then call reloadVideos rather than editing videoItems.
 * playlistItem decides which rows are read and must be set before the view loads; without it,
 * loading and removing do nothing.
 */
#include "Playlists/LocalPlaylistDetailVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeRemoteControl.h"
#include "Playlists/AddChannelVC.h"
#include "Video/VideoPlayer.h"
#include "Video/YoutubeModel.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/NibParts.h"
#include "Views/SectionCollectionReusableView.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// The mark's key is the playlist key, a dash and the video id: playlist "p1" with video "v9" gives
// "p1-v9". LocalPlaylistVC builds the same key by hand when it deletes a playlist, so the two
// formats must stay equal.
void removeMembershipMark(const std::string& playlistKey, const std::string& videoId)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObject(playlistKey + "-" + videoId);
    defaults.synchronize();
}

} // namespace

// Has to run before anyone instantiates this identifier from the storyboard, as
// LocalPlaylistVC::openPlaylistDetail does.
void LocalPlaylistDetailVC::registerScene()
{
    registerSharedViewNibs();
    VideoCollectionViewCell::registerNib();
    kit::Storyboard::registerClass<LocalPlaylistDetailVC>(storyboardName, identifier);
}

LocalPlaylistDetailVC::LocalPlaylistDetailVC()
{
    cellWidth = screenBounds().width() - 10;
    cellHeight = isIPad() ? 150 : 90;
    // Without bundled sections the grid gets an empty section list instead of failing.
    sectionsItems = loadBundledSectionItems("localPlaylistDetailItems").value_or(PlaylistItems {});
    categoryItems = CMSConfig::settings().menuHeader.value_or(PlaylistItems {});
}

// Keeps the first occurrence of each id, so the caller's order decides which row survives: ids a,
// b, a give a, b. A missing id counts as a value of its own, so of several videos without an id
// only the first stays. The id is copied into the set before the video is moved out.
std::vector<VideoItem> LocalPlaylistDetailVC::uniqueVideos(std::vector<VideoItem> videos)
{
    std::vector<VideoItem> kept;
    std::set<std::optional<std::string>> seen;
    for (auto& video : videos)
        if (seen.insert(video.videoId).second)
            kept.push_back(std::move(video));
    return kept;
}

// The entry's position matters: didSelectMoreAction takes index 0 as "Remove", so an entry put
// before it would need a change there too.
DPArrowMenuViewModels LocalPlaylistDetailVC::localPlaylistDetailMoreActionItems()
{
    return {std::make_shared<DPArrowMenuViewModel>("Remove", "trash", std::nullopt)};
}

void LocalPlaylistDetailVC::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    headerView = std::make_shared<NavigationBackView>();
    collectionDataView = std::make_shared<kit::CollectionView>();
    noDataView = std::make_shared<NoDataView>();
    noDataView->setHidden(true);
    btnRemoveAll = makeGlyphButton("trash", 18, barContentColor());
    btnPlay = makeGlyphButton("shuffle", 18, barContentColor());
    btnAddPlaylist = makeGlyphButton("plus", 18, barContentColor());
    // Ties a button's tap to a member function. The handler goes through weakBind instead of
    // capturing the screen strongly, since the screen holds the button and the button holds the
    // handler.
    auto on = [this](const std::shared_ptr<kit::Button>& button, void (LocalPlaylistDetailVC::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside,
            kit::weakBind(*this, [action](LocalPlaylistDetailVC& self, kit::Control&) { (self.*action)(); }));
    };
    on(btnRemoveAll, &LocalPlaylistDetailVC::confirmRemoveAllVideos);
    on(btnPlay, &LocalPlaylistDetailVC::playRandomVideo);
    on(btnAddPlaylist, &LocalPlaylistDetailVC::presentPlaylistDialog);
    // The three buttons come after the header because they share its strip at the top and have to
    // lie above it.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {collectionDataView, noDataView, headerView,
             btnRemoveAll, btnPlay, btnAddPlaylist})
        root->addSubview(view);
    setView(root);
}

void LocalPlaylistDetailVC::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double top = statusBarHeight();
    headerView->setFrame({0, top, bounds.width(), NavigationBackView::height});
    // Three 44-point buttons fill the right 132 points. On a 390-point width they start at 258,
    // 302 and 346, and the title, starting at 56 with a width of 202, ends at 258 where the first
    // one begins.
    btnAddPlaylist->setFrame({bounds.width() - 132, top, 44, 44});
    btnPlay->setFrame({bounds.width() - 88, top, 44, 44});
    btnRemoveAll->setFrame({bounds.width() - 44, top, 44, 44});
    // The name is centred between the back button and the three on the
    // right, so a long one ends (truncated) before them.
    if (auto title = headerView->lblHeaderTitle())
        title->setFrame({56, 0, std::max(0.0, bounds.width() - 56 - 132), NavigationBackView::height});
    double listTop = top + NavigationBackView::height;
    collectionDataView->setFrame({0, listTop, bounds.width(), bounds.height() - listTop});
    noDataView->setFrame({0, listTop, bounds.width(), bounds.height() - listTop});
}

// Reads playlistItem for the title and the back button once, so a later change of playlistItem
// would not show in the header.
void LocalPlaylistDetailVC::viewDidLoad()
{
    if (playlistItem)
        if (auto title = headerView->lblHeaderTitle())
            title->setText(playlistItem->title);
    if (auto back = headerView->btnBack())
        back->setHidden(!playlistItem);
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    applyFlowLayout(*collectionDataView);
    if (theme.bgColorNavigationBar)
        collectionDataView->setBackgroundColor(theme.bgColorNavigationBar->withAlpha(0.9));
    // shared_from_this needs a shared_ptr that already owns the screen, so this can't move into
    // the constructor.
    auto self = std::static_pointer_cast<LocalPlaylistDetailVC>(shared_from_this());
    collectionDataView->setDataSource(self);
    collectionDataView->setDelegate(self);
    // Registered under the id that ownRowCell dequeues with, and before the first reloadData,
    // which may already ask for cells.
    collectionDataView->registerNib(VideoCollectionViewCell::nibName, videoItemCellId);
    // What the storyboard's grid would provide.
    collectionDataView->registerNib(CategoryCollectionViewCell::nibName, cellCateID);
    collectionDataView->registerNib(DeepLinkCollectionViewCell::nibName, deepLinkCellId);
    collectionDataView->registerNib(HomeHandOver::nativeAdNibName, nativeAdCellID);
    collectionDataView->registerSupplementaryNib(SectionCollectionReusableView::nibName,
        kit::CollectionViewFlowLayout::elementKindSectionHeader, headerID);
    collectionDataView->reloadData();
    reloadVideos();
}

void LocalPlaylistDetailVC::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Set by openVideoSearch, so coming back from the search reads the store again. Only
    // fetchVideoDetails clears the flag; while the list stays empty, each appearance reads again.
    if (isShouldReloadData)
        reloadVideos();
    auto& shell = ShellOperations::shared();
    shell.interstitialGate();
    shell.tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    shell.bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
}

// Chooses the rows by the playlist's key. The two combined lists go through loadStoredVideos,
// which drops repeated videos; a single playlist skips that step and keeps its rows as stored. The
// keys "recent" and "category" are therefore reserved: a playlist stored under one of them would
// be shown as the combined list.
void LocalPlaylistDetailVC::reloadVideos()
{
    if (!playlistItem)
        return;
    auto& store = CoreDataModel::shared();
    if (playlistItem->key == categoryKey) {
        loadStoredVideos(store.loadLocalPlaylistVideos(storedListLimit));
    } else if (playlistItem->key == recentKey) {
        loadStoredVideos(store.loadRecentVideos(storedListLimit));
    } else {
        auto videos = store.loadPlaylistVideos(playlistItem->key);
        if (videos.empty())
            showEmptyState();
        else
            fetchVideoDetails(std::move(videos));
    }
    ShellOperations::shared().trackScreen("lc-playlist-detail", playlistItem->title);
}

void LocalPlaylistDetailVC::loadStoredVideos(std::vector<VideoItem> rows)
{
    if (rows.empty()) {
        showEmptyState();
        return;
    }
    fetchVideoDetails(uniqueVideos(std::move(rows)));
}

// Asks the service for the details of the rows and returns before they are used; videoItems keeps
// its former content until didLoadVideoDetails replaces it. The ids are joined with commas, so
// videos a1, b2 and c3 give "a1,b2,c3".
void LocalPlaylistDetailVC::fetchVideoDetails(std::vector<VideoItem> videos)
{
    showLoading();
    std::string ids;
    for (const auto& video : videos) {
        if (!ids.empty())
            ids += ",";
        ids += video.videoId.value_or("");
    }
    // A client set from outside takes the place of the shared service.
    auto service = client ? client : YoutubeModel::shared();
    // The service answers once: with the details, or the list unchanged.
    service->loadVideoDetail(std::move(videos), ids,
        kit::weakBind(*this, [](LocalPlaylistDetailVC& self, std::vector<VideoItem> detailed) {
            self.didLoadVideoDetails(std::move(detailed));
        })).detach();
    // Undoes what showEmptyState hid. The buttons may be visible before the answer has filled
    // videoItems, which is why playRandomVideo and confirmRemoveAllVideos check for an empty list
    // themselves.
    noDataView->setHidden(true);
    isShouldReloadData = false;
    btnRemoveAll->setHidden(false);
    btnPlay->setHidden(false);
}

void LocalPlaylistDetailVC::didLoadVideoDetails(std::vector<VideoItem> items)
{
    hideLoading();
    videoItems = std::move(items);
    collectionDataView->reloadData();
}

// Brings the screen to its empty form: no rows, no play or remove button, and the message view on
// top. Clearing videoItems before reloadData is what takes the old rows out of the grid, since
// ownRowCount reads its size.
void LocalPlaylistDetailVC::showEmptyState()
{
    hideLoading();
    videoItems.clear();
    noDataView->setHidden(false);
    // Two casts are needed: shared_from_this gives a pointer to the controller base, which is
    // unrelated to the delegate interface, so the way leads down to this class first.
    noDataView->setDelegate(std::static_pointer_cast<NoDataViewDelegate>(
        std::static_pointer_cast<LocalPlaylistDetailVC>(shared_from_this())));
    btnRemoveAll->setHidden(true);
    btnPlay->setHidden(true);
    collectionDataView->reloadData();
    std::optional<std::string> button;
    // The button leads to openVideoSearch, so it is offered only when search is enabled.
    if (CMSConfig::settings().isEnableSearch)
        button = "Add New Video";
    noDataView->configure("No Video Found", "Add new videos to this playlist and enjoy!", std::nullopt, button);
}

void LocalPlaylistDetailVC::openVideoSearch()
{
    isShouldReloadData = true;
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (auto search = kit::Nib::instantiateController("SearchVideoViewController"))
        navigation->push(search, true);
}

void LocalPlaylistDetailVC::playRandomVideo()
{
    // Needed for the range below: with no videos, size() - 1 would wrap around to the largest
    // size_t.
    if (videoItems.empty())
        return;
    // Seeded once and kept between calls. Both ends of the range count, so five videos give an
    // index from 0 to 4.
    static std::mt19937 random {std::random_device {}()};
    std::uniform_int_distribution<size_t> pick(0, videoItems.size() - 1);
    size_t index = pick(random);
    AnaEvent::logEvent("lcplaylist-detail-shuffle-clicked");
    VideoPlayer::shared()->play(videoItems[index], videoItems);
}

void LocalPlaylistDetailVC::didSelectMoreAction(int index, const VideoItem& item)
{
    if (index == 0)
        removeVideo(item);
}

// Takes the mark and the stored row away together, so that the mark does not outlive the row it
// stands for.
void LocalPlaylistDetailVC::removeFromPlaylist(const std::string& playlistID, const std::string& videoId)
{
    removeMembershipMark(playlistID, videoId);
    CoreDataModel::shared().removeVideoFromPlaylist(playlistID, videoId);
}

// Removes one video in one of three ways. A row whose own videoType is "recent" loses just its
// stored row, under the playlist id it carries, and no mark is touched. In the "category" list
// every playlist holding the video loses it, and in a single playlist only that one does. The
// store is read anew at the end so the grid matches it.
void LocalPlaylistDetailVC::removeVideo(const VideoItem& video)
{
    if (!playlistItem)
        return;
    std::string videoId = video.videoId.value_or("");
    if (video.videoType == recentKey) {
        if (!video.playlistID)
            return;
        CoreDataModel::shared().removeVideoFromPlaylist(*video.playlistID, videoId);
        reloadVideos();
        AnaEvent::logEvent("lcplaylist-detail-remove-recent-vid");
        return;
    }
    if (playlistItem->key == categoryKey) {
        // The list shows the video once for every playlist that holds it.
        for (const auto& row : CoreDataModel::shared().loadLocalPlaylistVideos())
            if (row.videoId == video.videoId && row.playlistID)
                removeFromPlaylist(*row.playlistID, videoId);
    } else {
        removeFromPlaylist(playlistItem->key, videoId);
    }
    reloadVideos();
    AnaEvent::logEvent("lcplaylist-detail-remove-vid");
}

void LocalPlaylistDetailVC::confirmRemoveAllVideos()
{
    // With no rows there is nothing to ask about. The check matters because the button can be
    // shown while the first details are still loading.
    if (!playlistItem || videoItems.empty())
        return;
    auto alert = kit::AlertController::make("Remove Videos", "Are you sure want to remove all video in this playlist?");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(*this, [](LocalPlaylistDetailVC& self, kit::AlertAction&) { self.didConfirmRemoveAllVideos(); })));
    present(alert, true);
}

// Runs only from the alert's "Remove" action and chooses by the list's key, as reloadVideos does.
void LocalPlaylistDetailVC::didConfirmRemoveAllVideos()
{
    if (!playlistItem)
        return;
    auto& store = CoreDataModel::shared();
    if (playlistItem->key == recentKey) {
        // The store keeps the recent rows under the key QelUtils gives; recentKey only names the
        // list on this screen. No membership marks are removed here.
        store.removeAllVideosOfPlaylist(QelUtils::recentPlaylistKey());
        reloadVideos();
        AnaEvent::logEvent("lc-playlist-detail-removed-recent-vid");
        return;
    }
    if (playlistItem->key == categoryKey) {
        // Every playlist's videos, also those beyond the ones shown.
        for (const auto& row : store.loadLocalPlaylistVideos())
            if (row.playlistID)
                removeFromPlaylist(*row.playlistID, row.videoId.value_or(""));
    } else {
        // The marks go first, because they are found through videoItems, and the reloadVideos
        // below empties that list once the store has no rows left.
        for (const auto& video : videoItems)
            removeMembershipMark(playlistItem->key, video.videoId.value_or(""));
        store.removeAllVideosOfPlaylist(playlistItem->key);
    }
    reloadVideos();
    AnaEvent::logEvent("lc-playlist-detail-removed-all-vid");
}

// Starts listening for the added-playlist notification once the dialog has been presented, and
// reads the list again when it arrives. The token is stored because the observation has to last
// beyond this call.
void LocalPlaylistDetailVC::presentPlaylistDialog()
{
    auto dialog = kit::Storyboard(AddChannelVC::storyboardName).instantiate(AddChannelVC::identifier);
    if (!dialog)
        return;
    present(dialog, true, kit::weakBind(*this, [](LocalPlaylistDetailVC& self) {
        self.m_playlistObservers.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            AddChannelVC::addPlaylistNotification,
            kit::weakBind(self, [](LocalPlaylistDetailVC& screen, const kit::Notification&) { screen.reloadVideos(); })));
    }));
}

std::shared_ptr<kit::CollectionViewCell> LocalPlaylistDetailVC::ownRowCell(kit::CollectionView& grid, kit::IndexPath path, size_t row)
{
    // Cells are reused, so the video, the more button and the delegate are set on each dequeue.
    // currentVideoItem has to match the row, as the more menu acts on a video and not on an index.
    auto cell = grid.dequeueReusableCell(videoItemCellId, path);
    if (auto tile = std::dynamic_pointer_cast<VideoCollectionViewCell>(cell)) {
        tile->configure(videoItems[row]);
        if (auto more = tile->btnMore.lock()) {
            more->setHidden(false);
            tile->currentVideoItem = videoItems[row];
        }
        tile->delegate = std::static_pointer_cast<VideoCollectionViewCellDelegate>(
            std::static_pointer_cast<LocalPlaylistDetailVC>(shared_from_this()));
    }
    return cell;
}

// The row is used unchecked and must lie below ownRowCount, which is the size of videoItems.
void LocalPlaylistDetailVC::didSelectOwnRow(size_t row) { VideoPlayer::shared()->play(videoItems[row], videoItems); }

void LocalPlaylistDetailVC::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    handleRemoteControl(event, "lcplaylist-detail");
}

void LocalPlaylistDetailVC::showLoading()
{
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    m_loading = true;
}

// Takes the cover away only while a load of this screen put one up.
void LocalPlaylistDetailVC::hideLoading()
{
    // showEmptyState comes here too when no load was started, for example when the first read of
    // the store finds nothing.
    if (!m_loading)
        return;
    m_loading = false;
    m_cover.hide();
}
