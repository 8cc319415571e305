/*
 * Keeps the playlist rows in memory, lets taps change only those rows, and writes the outcome to
 * the store and the membership marks in one pass. setupViews wires the collection and registers
 * its cells, then loadPlaylistItems fills playlistItems; the row methods answer the grid by
 * section type. A tap runs through didSelectRow and togglePlaylistItem to nextState, which sets a
 * row's priority and subnote together. The tick is drawn from subnote while savePlaylistChanges
 * acts on priority, so the two must stay in step. A playlist created from here arrives by
 * notification, which sets shouldAutoAddVideo and loads the rows anew.
 */
#include "Playlists/ChoosePlaylistVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Playlists/AddChannelVC.h"
#include "Playlists/ChoosePlaylistCollectionViewCell.h"
#include "Playlists/VideoInfoCollectionViewCell.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"


namespace {

constexpr const char* videoInfoCellID = "videoInfoCollectionViewCell";
constexpr const char* playlistCellID = "playlistCollectionViewCell";

// Only the presence of the mark counts; its value is never looked at.
bool holdsMark(const std::string& playlistKey, const std::string& videoId)
{
    return kit::UserDefaults::standard().stringForKey(ChoosePlaylistVC::membershipKey(playlistKey, videoId))
        .has_value();
}

} // namespace

void ChoosePlaylistVC::registerScene()
{
    kit::Storyboard::registerClass<ChoosePlaylistVC>(storyboardName, identifier);
    // The scene and the two nibs that the chooser needs are registered only if they are not there
    // yet, so a registration made elsewhere is kept.
    if (!kit::Storyboard(AddChannelVC::storyboardName).has(AddChannelVC::identifier))
        AddChannelVC::registerScene();
    if (!kit::Nib::has(ChoosePlaylistCollectionViewCell::nibName))
        kit::Nib::registerView(ChoosePlaylistCollectionViewCell::nibName, ChoosePlaylistCollectionViewCell::loadNib);
    if (!kit::Nib::has(VideoInfoCollectionViewCell::nibName))
        kit::Nib::registerView(VideoInfoCollectionViewCell::nibName, VideoInfoCollectionViewCell::loadNib);
}

// Relies on shared_from_this, so a shared pointer must already own the chooser; it cannot be used
// from a constructor.
std::shared_ptr<ChoosePlaylistVC> ChoosePlaylistVC::self()
{
    return std::dynamic_pointer_cast<ChoosePlaylistVC>(shared_from_this());
}

// Reading, adding and removing a mark all build the key here, so a change of format would orphan
// the marks already stored. Playlist "aB3x9" and video "v1" give "aB3x9-v1".
std::string ChoosePlaylistVC::membershipKey(const std::string& playlistKey, const std::string& videoId)
{
    return playlistKey + "-" + videoId;
}

// An unticked row goes from (1, none) to (100, id) and back to (1, none) on the second tap, so
// nothing is left to save. A ticked row goes from (1, id) to (300, none), then (200, id), then
// (300, none) again.
std::pair<long long, std::optional<std::string>> ChoosePlaylistVC::nextState(long long priority,
    const std::optional<std::string>& subnote, const std::string& videoId)
{
    switch (priority) {
    // This code stands for both a ticked and an unticked row at rest, so subnote decides which way
    // the tap goes.
    case unchanged:
        if (subnote)
            return { toRemove, std::nullopt };
        return { toAdd, videoId };
    case toAdd:
        return { unchanged, std::nullopt };
    case toRemove:
        // Undoing a removal does not return to unchanged: the separate code makes saving touch the
        // stored video, where an unchanged row is passed over.
        return { keptAfterUndo, videoId };
    case keptAfterUndo:
        return { toRemove, std::nullopt };
    default:
        // An unknown code is handed back as it came, so a tap on such a row has no effect.
        return { priority, subnote };
    }
}

const std::vector<PlaylistItem>& ChoosePlaylistVC::sectionsItems() const
{
    // A list that fails to load is kept as an empty one, so it is not read again for this chooser.
    // Once filled the member is not replaced, and the returned reference holds as long as the
    // chooser does.
    if (!m_sectionsItems)
        m_sectionsItems = loadBundledSectionItems("choosePlaylistItems").value_or(std::vector<PlaylistItem>());
    return *m_sectionsItems;
}

void ChoosePlaylistVC::loadView()
{
    kit::ViewController::loadView();
    headerView = std::make_shared<NavigationBackView>();
    collectionDataView = std::make_shared<kit::CollectionView>();
    noDataView = kit::Nib::load<NoDataView>("NoDataView");
    // A plain view stands in when the nib cannot be loaded, so later code can use noDataView
    // without a null check.
    if (!noDataView)
        noDataView = std::make_shared<NoDataView>();
    noDataView->setHidden(true);
    btnDone = kit::Button::withTitle("Done");
    view()->addSubview(collectionDataView);
    view()->addSubview(noDataView);
    // Added last so that the header lies above the list and the empty state. Done sits inside the
    // header, and its frame is therefore in header coordinates.
    view()->addSubview(headerView);
    headerView->addSubview(btnDone);
    btnDone->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](ChoosePlaylistVC& screen, kit::Control&) { screen.btnAddPlaylist_Clicked(); }));
}

void ChoosePlaylistVC::viewDidLayoutSubviews()
{
    const kit::Rect bounds = view()->bounds();
    const double headerTop = statusBarHeight();
    headerView->setFrame({ 0, headerTop, bounds.width(), NavigationBackView::height });
    btnDone->setFrame({ bounds.width() - 70, 0, 70, 44 });
    const double top = headerTop + NavigationBackView::height;
    // The lower bound of zero prevents a negative height when the view is shorter than the status
    // bar and header together.
    collectionDataView->setFrame({ 0, top, bounds.width(), std::max(0.0, bounds.height() - top) });
    noDataView->setFrame(collectionDataView->frame());
}

void ChoosePlaylistVC::viewDidLoad()
{
    // Cells must be registered and the data source set before the rows are loaded, because loading
    // ends in a reload that asks for cells.
    setupViews();
    loadPlaylistItems();
    ShellOperations::shared().trackScreen("lc-playlist-choosevc", "open");
}

// Does something only when both the tab bar and the banner are enabled in the settings. While the
// player is full screen the tab bar is left as it is.
void ChoosePlaylistVC::updateTabbar(bool visible)
{
    const CMSSettings& settings = CMSConfig::settings();
    const auto& shell = ShellOperations::shared();
    if (VideoPlayer::shared()->state() != stateOfVC::fullScreen && settings.isEnableShowTabbar && settings.admob.isEnableBanner)
        shell.tabbarVisible(visible);
}

// The tab bar is hidden while the chooser is on screen and brought back when it disappears.
void ChoosePlaylistVC::viewDidAppear(bool) { updateTabbar(false); }

void ChoosePlaylistVC::viewDidDisappear(bool) { updateTabbar(true); }

void ChoosePlaylistVC::setupViews()
{
    if (auto title = headerView->lblHeaderTitle())
        title->setText("Add to playlists");
    auto back = headerView->btnBack();
    // A chooser that is to be dismissed gets a close button and reports its click to didClickBack.
    // Otherwise the back button is shown only when sectionItem is set.
    if (isDismiss) {
        headerView->showCloseButton();
        headerView->setDelegate(std::static_pointer_cast<NavigationBackViewDelegate>(self()));
    } else if (back) {
        back->setHidden(!sectionItem);
    }
    const auto background = CMSConfig::settings().themeStyle.bgColorNavigationBar;
    view()->setBackgroundColor(background);
    applyFlowLayout(*collectionDataView);
    if (background)
        collectionDataView->setBackgroundColor(background->withAlpha(0.9));
    auto screen = self();
    collectionDataView->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(screen));
    collectionDataView->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(screen));
    // Full-width rows, 10 points in from the edges; the ad tile 90 high (150 on a pad).
    cellWidth = screenBounds().width() - 10;
    cellHeight = isIPad() ? 150 : 90;
    categoryItems = CMSConfig::settings().menuHeader.value_or(std::vector<PlaylistItem>());
    registerGridCells(*collectionDataView);
    // Playlist rows and the create row share one cell id, so a cell can be reused from one kind to
    // the other. A type that rowCell dequeues by its own id must be registered here too.
    for (const auto& section : sectionsItems()) {
        if (section.type == "videoInfo")
            collectionDataView->registerNib(VideoInfoCollectionViewCell::nibName, videoInfoCellID);
        else if (section.type == "lcplaylist" || section.type == "addnew")
            collectionDataView->registerNib(ChoosePlaylistCollectionViewCell::nibName, playlistCellID);
    }
    collectionDataView->reloadData();
}

// Rebuilds the rows from the store and the marks, so pending states do not outlive a call. Run it
// after the video is set, or no row can be ticked.
void ChoosePlaylistVC::loadPlaylistItems()
{
    playlistItems.clear();
    for (auto playlist : CoreDataModel::shared().loadAllPlaylists()) {
        if (playlist.type != "lcplaylist")
            continue;
        // In these rows priority and subnote serve as working state for the chooser, so whatever
        // the store returned in them is cleared before the mark is read.
        playlist.priority = unchanged;
        playlist.subnote.reset();
        if (addVideoItem && addVideoItem->videoId && holdsMark(playlist.key, *addVideoItem->videoId))
            playlist.subnote = addVideoItem->videoId;
        playlistItems.push_back(std::move(playlist));
    }
    if (playlistItems.empty()) {
        noDataView->setHidden(false);
        noDataView->setDelegate(std::weak_ptr<NoDataViewDelegate>(self()));
        // With no playlists there is nothing to save, so Done gives way to the button of the empty
        // state.
        btnDone->setHidden(true);
        noDataView->configure("Welcome aboard!", "Add any playlist to by clicking on the bellow button. It will be here!",
            std::nullopt, "Create New Playlist");
    } else {
        noDataView->setHidden(true);
        btnDone->setHidden(false);
        if (shouldAutoAddVideo && addVideoItem && addVideoItem->videoId) {
            // The first row is put in the state a tap on an unticked row would give it, so the
            // video is stored only once Done is pressed. This counts on the store listing the new
            // playlist first. The flag is cleared so that a later load does not tick a row by
            // itself.
            playlistItems.front().subnote = addVideoItem->videoId;
            playlistItems.front().priority = toAdd;
            shouldAutoAddVideo = false;
        }
    }
    collectionDataView->reloadData();
}

void ChoosePlaylistVC::togglePlaylistItem(size_t index)
{
    // Without a video id there is nothing to add or remove, so the tap is ignored. The index check
    // covers a path that no longer fits the list.
    if (!addVideoItem || !addVideoItem->videoId || index >= playlistItems.size())
        return;
    auto& playlist = playlistItems[index];
    auto [priority, subnote] = nextState(playlist.priority, playlist.subnote, *addVideoItem->videoId);
    playlist.priority = priority;
    playlist.subnote = subnote;
    collectionDataView->reloadData();
}

// Applies the pending state of each row in list order; rows still unchanged match no branch and
// cost no write. A row whose change the store did not take is skipped, and the rest still go
// ahead.
void ChoosePlaylistVC::savePlaylistChanges()
{
    if (!addVideoItem || !addVideoItem->videoId || playlistItems.empty())
        return;
    const std::string videoId = *addVideoItem->videoId;
    auto& store = CoreDataModel::shared();
    auto& defaults = kit::UserDefaults::standard();
    bool changed = false;
    for (const auto& playlist : playlistItems) {
        const std::string mark = membershipKey(playlist.key, videoId);
        if (playlist.priority == toRemove) {
            store.removeVideoFromPlaylist(playlist.key, videoId);
            // The store is asked again after the write, since its answer decides whether the mark
            // may change. A video still present keeps its mark, so the tick stays in line with the
            // store.
            if (store.isVideoInPlaylist(videoId, playlist.key))
                continue;
            if (defaults.stringForKey(mark))
                defaults.removeObject(mark);
            else
                defaults.setString(mark, "1");
            KIT_LOG_INFO() << "Remove video in playlist = " << playlist.key;
            changed = true;
        } else if (playlist.priority == keptAfterUndo) {
            // The video was in the playlist all along, so this neither alters the mark nor counts
            // as a change; with only such rows no notification or toast follows.
            store.touchPlaylistVideo(videoId, playlist.key);
            KIT_LOG_INFO() << "updated video to playlist = " << playlist.key;
        } else if (playlist.priority == toAdd) {
            // Each playlist stores its own copy, carrying its own id.
            VideoItem copy = *addVideoItem;
            copy.playlistID = playlist.key;
            copy.videoType = "lcplaylist";
            store.addVideoToPlaylist(copy);
            // The mark is written only after the store confirms the video; the other way round, a
            // failed write would leave a tick for a video that is not there.
            if (!store.isVideoInPlaylist(videoId, playlist.key))
                continue;
            defaults.setString(mark, "1");
            KIT_LOG_INFO() << "added video to playlist = " << playlist.key;
            changed = true;
        }
    }
    defaults.synchronize();
    if (!changed)
        return;
    // Posted once after the loop, however many playlists changed, and after the marks are
    // synchronized, so listeners find the final state.
    kit::NotificationCenter::defaultCenter().post(addVideoNotification, kit::Json { { "videoId", videoId } });
    Utils::showToast("Saved playlist successful!");
    AnaEvent::logEvent("lc-playlist-choosevc-updated");
}

void ChoosePlaylistVC::presentAddPlaylist(const std::optional<PlaylistItem>& playlist)
{
    auto dialog = kit::Storyboard(AddChannelVC::storyboardName).instantiate<AddChannelVC>(AddChannelVC::identifier);
    auto top = kit::topViewController();
    if (dialog && top) {
        // Set before presenting, so the dialog knows from the start whether it renames this
        // playlist or, with none, creates one.
        dialog->sectionItem = playlist;
        top->present(dialog, true, kit::weakBind(*this, [](ChoosePlaylistVC& screen) {
            // One observer, owned by the chooser, however often the dialog opens.
            screen.m_addPlaylistObserver = kit::NotificationCenter::defaultCenter().addObserver(
                AddChannelVC::addPlaylistNotification, kit::weakBind(screen, [](ChoosePlaylistVC& chooser, const kit::Notification&) {
                    if (!chooser.addVideoItem)
                        return;
                    // The flag must be set before the load, which reads and clears it.
                    chooser.shouldAutoAddVideo = true;
                    chooser.loadPlaylistItems();
                }));
        }));
    }
    AnaEvent::logEvent("lc-playlist-choosevc-present-addpl");
}

// Closes the way the chooser was opened, by dismissing or by popping; without a navigation
// controller the second way does nothing.
void ChoosePlaylistVC::dismissChooser()
{
    if (isDismiss) {
        dismiss(true);
        return;
    }
    if (auto navigation = navigationController())
        navigation->pop(true);
}

void ChoosePlaylistVC::btnAddPlaylist_Clicked()
{
    // Saving comes first, and the chooser closes whether or not the changes were taken.
    savePlaylistChanges();
    dismissChooser();
}

void ChoosePlaylistVC::btnCreateNewPlaylist_Clicked()
{
    presentAddPlaylist(std::nullopt);
    AnaEvent::logEvent("lc-playlist-choosevc-create-clicked");
}

void ChoosePlaylistVC::didClickBack() { dismissChooser(); }

// The chooser's own rows ------------------------------------------------------------

int ChoosePlaylistVC::rowCount(const PlaylistItem& section, int) const
{
    // Section types not named here have no rows of the chooser's own; rowSize likewise gives them
    // a zero size.
    if (section.type == "videoInfo" || section.type == "addnew")
        return 1;
    if (section.type == "lcplaylist")
        return static_cast<int>(playlistItems.size());
    return 0;
}

std::shared_ptr<kit::CollectionViewCell> ChoosePlaylistVC::rowCell(kit::CollectionView& collection, kit::IndexPath path,
    const PlaylistItem& section)
{
    const auto row = static_cast<size_t>(path.item());
    if (section.type == "videoInfo" && addVideoItem) {
        auto info = std::dynamic_pointer_cast<VideoInfoCollectionViewCell>(collection.dequeueReusableCell(videoInfoCellID, path));
        if (info)
            info->configure(*addVideoItem);
        return info;
    }
    // The row is checked against playlistItems because the list can be rebuilt between the count
    // and the request for a cell.
    if (section.type == "lcplaylist" && row < playlistItems.size()) {
        auto playlistCell = std::dynamic_pointer_cast<ChoosePlaylistCollectionViewCell>(
            collection.dequeueReusableCell(playlistCellID, path));
        if (playlistCell)
            playlistCell->configure(playlistItems[row]);
        return playlistCell;
    }
    if (section.type == "addnew") {
        auto create = std::dynamic_pointer_cast<ChoosePlaylistCollectionViewCell>(
            collection.dequeueReusableCell(playlistCellID, path));
        if (create)
            create->configureAsNewPlaylist(section.title);
        return create;
    }
    return nullptr;
}

kit::Size ChoosePlaylistVC::rowSize(kit::IndexPath, const PlaylistItem& section) const
{
    if (section.type == "videoInfo")
        return { screenBounds().width(), isIPad() ? 280.0 : 170.0 };
    if (section.type == "lcplaylist" || section.type == "addnew")
        return { cellWidth, 50 };
    return { 0, 0 };
}

// A tap on the video's own row falls through both tests and does nothing.
void ChoosePlaylistVC::didSelectRow(kit::IndexPath path, const PlaylistItem& section)
{
    if (section.type == "lcplaylist")
        togglePlaylistItem(static_cast<size_t>(path.item()));
    else if (section.type == "addnew")
        btnCreateNewPlaylist_Clicked();
}
