/*
 * Lists the user's stored playlists in a grid and opens, plays, creates or removes them.
 * reloadPlaylists is the single place that fills playlistItems from CoreDataModel; removal, the
 * dialog's notification, the pull to refresh and a shared reload flag lead back to it. Opening a
 * record chooses a target screen by the record's type, gives it the item and pushes it, in that
 * order. Playing gathers videos from the store or the video service and joins in
 * didLoadPlaylistVideos, which starts the player or, with no videos, opens the detail screen.
 */
#include "Playlists/LocalPlaylistVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeRemoteControl.h"
#include "Playlists/AddChannelVC.h"
#include "Playlists/LocalPlaylistDetailVC.h"
#include "Sounds/SoundViewController.h"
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

#include <string>

namespace {

// Returns the screen as its base type; callers cast it to what they need and must expect a null
// result from the cast.
std::shared_ptr<kit::ViewController> scene(const std::string& storyboard, const std::string& identifier)
{
    return kit::Storyboard(storyboard).instantiate(identifier);
}

// Gives a screen its menu item and asks for its back button.
void hand(const std::shared_ptr<kit::ViewController>& screen, const PlaylistItem& item)
{
    // The cast gives null both for a null screen and for one that takes no menu item, so callers
    // may pass on the result of an instantiation unchecked.
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(item, true);
}

} // namespace

// Must run before the storyboard is asked for this identifier.
void LocalPlaylistVC::registerScene()
{
    registerSharedViewNibs();
    LocalPlaylistCollectionViewCell::registerNib();
    kit::Storyboard::registerClass<LocalPlaylistVC>(storyboardName, identifier);
}

LocalPlaylistVC::LocalPlaylistVC()
{
    cellWidth = screenBounds().width() - 10;
    cellHeight = isIPad() ? 150 : 90;
    // These sections also decide in registerCells whether the playlist cell is registered, so they
    // have to be in place before the view loads.
    sectionsItems = sectionItemsOrFallback(CMSConfig::settings().localPlaylistItems, "localPlaylistItems").value_or(PlaylistItems {});
    categoryItems = sectionItemsOrFallback(CMSConfig::settings().menuHeader, "menuHeader").value_or(PlaylistItems {});
}

// Must come before the view loads, since viewDidLoad reads sectionItem to choose between the back
// and the menu button. The flag is ignored: having an item is enough to show the back button.
void LocalPlaylistVC::receiveMenuItem(const PlaylistItem& item, bool) { sectionItem = item; }

void LocalPlaylistVC::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    headerView = std::make_shared<NavigationBackView>();
    collectionDataView = std::make_shared<kit::CollectionView>();
    noDataView = std::make_shared<NoDataView>();
    noDataView->setHidden(true);
    btnMenu = makeGlyphButton("bars", 18, barContentColor());
    btnAddPlaylist = makeGlyphButton("plus", 18, barContentColor());
    // Passing no record opens the dialog without an existing playlist in it.
    btnAddPlaylist->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](LocalPlaylistVC& self, kit::Control&) { self.presentPlaylistDialog(std::nullopt); }));
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {collectionDataView, noDataView, headerView,
             btnMenu, btnAddPlaylist})
        root->addSubview(view);
    setView(root);
}

void LocalPlaylistVC::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double top = statusBarHeight();
    headerView->setFrame({0, top, bounds.width(), NavigationBackView::height});
    // The two buttons mirror each other with a margin of 4: on a 390-point width the menu covers 4
    // to 48 and the plus 342 to 386.
    btnMenu->setFrame({4, top, 44, 44});
    btnAddPlaylist->setFrame({bounds.width() - 48, top, 44, 44});
    double listTop = top + NavigationBackView::height;
    collectionDataView->setFrame({0, listTop, bounds.width(), bounds.height() - listTop});
    noDataView->setFrame({0, listTop, bounds.width(), bounds.height() - listTop});
}

void LocalPlaylistVC::viewDidLoad()
{
    if (auto title = headerView->lblHeaderTitle())
        title->setText("Playlists");
    // The back button shows exactly when the menu button further down is hidden: with a
    // sectionItem the screen offers the way back, without one the menu.
    if (auto back = headerView->btnBack())
        back->setHidden(!sectionItem);
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    applyFlowLayout(*collectionDataView);
    if (theme.bgColorNavigationBar)
        collectionDataView->setBackgroundColor(theme.bgColorNavigationBar->withAlpha(0.9));
    auto self = std::static_pointer_cast<LocalPlaylistVC>(shared_from_this());
    collectionDataView->setDataSource(self);
    collectionDataView->setDelegate(self);
    // Before reloadData, so that the grid knows the cell ids when it asks for cells.
    registerCells();
    collectionDataView->reloadData();
    refreshControl = std::make_shared<kit::RefreshControl>();
    // A weak pointer, because the screen keeps the control and a strong one back would keep both
    // alive for good.
    refreshControl->delegate = std::weak_ptr<kit::RefreshControlDelegate>(self);
    refreshControl->attach(collectionDataView);
    btnMenu->setHidden(sectionItem.has_value());
    HomeHandOver::attachSideMenuSwipe(*this);
    reloadPlaylists();
    ShellOperations::shared().trackScreen("lc-playlist", "open");
}

void LocalPlaylistVC::registerCells()
{
    // The playlist cell is needed only where a section shows this screen's own rows. Without such
    // a section the nib stays unregistered and ownRowCell has no cell id to dequeue.
    for (const auto& section : sectionsItems)
        if (section.type == ownSectionType)
            collectionDataView->registerNib(LocalPlaylistCollectionViewCell::nibName, playlistCollectionViewCell);
    // What the storyboard's grid would provide.
    registerGridCells(*collectionDataView);
}

void LocalPlaylistVC::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Leaves before the reload flag is looked at, so a pending reload is not lost but waits for
    // the next appearance without a full-screen player. The tab bar and the banner are left alone
    // as well.
    if (VideoPlayer::shared()->state() == stateOfVC::fullScreen)
        return;
    auto& shell = ShellOperations::shared();
    auto& flags = ReloadFlags::shared();
    // The flag lives in the shared ReloadFlags, so other screens can ask for a reload without
    // knowing this one. It is cleared first, so one request gives one reload.
    if (flags.isShouldReloadLocaPlaylist) {
        flags.isShouldReloadLocaPlaylist = false;
        reloadPlaylists();
    }
    shell.interstitialGate();
    shell.tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    shell.bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
}

// Reads the playlists and writes a note for the tile into each copy held here; the store is not
// changed. A local playlist holding 3 videos gets the note "3", a sound record keeps the note it
// came with, and records of other types get "Youtube Playlist". The count costs one store call per
// local playlist. reloadData comes last so the tiles show the finished notes.
void LocalPlaylistVC::reloadPlaylists()
{
    auto& store = CoreDataModel::shared();
    playlistItems = store.loadAllPlaylists();
    if (playlistItems.empty()) {
        noDataView->setHidden(false);
        noDataView->setDelegate(std::static_pointer_cast<NoDataViewDelegate>(
            std::static_pointer_cast<LocalPlaylistVC>(shared_from_this())));
        noDataView->configure("Welcome aboard!", "Add any playlist to by clicking on the '+' button. It will be here!",
            std::nullopt, "Create New Playlist");
    } else {
        noDataView->setHidden(true);
        for (auto& record : playlistItems) {
            if (record.type == "lcplaylist")
                record.note = std::to_string(store.countPlaylistVideos(record.key));
            else if (record.type != "sound")
                record.note = "Youtube Playlist";
        }
    }
    collectionDataView->reloadData();
}

// Does nothing without a screen or a navigation controller, so callers need not check what they
// instantiated.
void LocalPlaylistVC::push(const std::shared_ptr<kit::ViewController>& screen)
{
    if (!screen)
        return;
    if (auto navigation = navigationController())
        navigation->push(screen, true);
}

void LocalPlaylistVC::openPlaylistDetail(const PlaylistItem& record)
{
    auto detail = std::dynamic_pointer_cast<LocalPlaylistDetailVC>(
        scene(LocalPlaylistDetailVC::storyboardName, LocalPlaylistDetailVC::identifier));
    if (!detail)
        return;
    // Set before the push, because the detail screen reads it in viewDidLoad for its title, its
    // back button and its first load.
    detail->playlistItem = record;
    push(detail);
}

// Opens a tapped playlist by its type. Types other than "lcplaylist" and "sound" go to the
// category screen, so an unknown type still opens something.
void LocalPlaylistVC::openPlaylistTile(const PlaylistItem& record)
{
    if (record.type == "lcplaylist") {
        openPlaylistDetail(record);
    } else if (record.type == "sound") {
        // The sound screen gets a new item instead of the record: same key and title, but the type
        // comes from the record's subnote. A record without a subnote passes "sound" as its type.
        PlaylistItem category;
        category.key = record.key;
        category.title = record.title;
        category.type = record.subnote.value_or("sound");
        auto board = scene("Main", "SoundViewController");
        hand(board, category);
        // Set before the push, like the item, so the screen has both when it loads.
        if (auto sounds = std::dynamic_pointer_cast<SoundViewController>(board))
            sounds->isFromLcPlaylist = true;
        push(board);
    } else {
        auto list = kit::Nib::instantiateController("CategoryViewController");
        hand(list, record);
        push(list);
    }
}

// Works like openPlaylistTile but for the header's items, with more types and no catch-all: a type
// not named here does nothing. A new header type therefore needs a branch of its own.
void LocalPlaylistVC::openMenuHeaderItem(const PlaylistItem& item)
{
    const std::string& type = item.type;
    if (type == "lcplaylist") {
        openPlaylistDetail(item);
    } else if (type == "favorite") {
        auto favourites = scene("Main", "RecentVideoViewController");
        hand(favourites, item);
        push(favourites);
    } else if (type == "playlist" || type == "firebase" || type == "mostPopular" || type == "customSection"
        || type == "channel") {
        auto list = kit::Nib::instantiateController("CategoryViewController");
        hand(list, item);
        push(list);
    } else if (type == "radio") {
        // The one branch that pushes its screen without handing over the item.
        push(scene("Main", "RadioCategoryViewController"));
    } else if (type == "download") {
        auto records = scene("Main", "RecordListVC");
        hand(records, item);
        push(records);
    } else if (type == "sound") {
        auto board = scene("Main", "SoundViewController");
        hand(board, item);
        push(board);
    }
}

void LocalPlaylistVC::showDimCover()
{
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    // The cover goes after a second, whatever the request does.
    m_delays.add(Utils::delay(1, kit::weakBind(*this, [](LocalPlaylistVC& self) { self.m_cover.hide(); })));
}

// Starts playback of a record without opening it first. Local playlists take their rows from the
// store and ask the service for details, while "playlist" and "channel" records ask the service
// for the videos themselves. Other types can't be played from here and open the category screen.
void LocalPlaylistVC::playPlaylist(const PlaylistItem& record)
{
    auto service = client ? client : YoutubeModel::shared();
    // One handler serves all three requests. It holds a copy of the record, because the answer
    // comes after this call has returned and the caller's reference may be gone by then.
    auto answer = kit::weakBind(*this, [record](LocalPlaylistVC& self, std::vector<VideoItem> videos) {
        self.didLoadPlaylistVideos(record, videos);
    });
    if (record.type == "lcplaylist") {
        auto videos = CoreDataModel::shared().loadPlaylistVideos(record.key);
        // Checked before the cover goes up: an empty local playlist needs no request and opens its
        // detail screen, which shows the empty state.
        if (videos.empty()) {
            openPlaylistDetail(record);
            return;
        }
        showDimCover();
        std::string ids;
        for (const auto& video : videos) {
            if (!ids.empty())
                ids += ",";
            ids += video.videoId.value_or("");
        }
        service->loadVideoDetail(std::move(videos), ids, answer).detach();
    } else if (record.type == "playlist") {
        showDimCover();
        // The service also hands back values this screen has no use for; the lambda drops them and
        // passes only the videos on.
        service->requestPlaylistVideos(record, "", "20",
            [answer](std::vector<VideoItem> items, std::string, std::string, PlaylistItem) mutable { answer(std::move(items)); });
    } else if (record.type == "channel") {
        showDimCover();
        service->requestChannelVideos(record.key, "20", "",
            [answer](std::vector<VideoItem> items, std::string, std::string) mutable { answer(std::move(items)); });
    } else {
        auto list = kit::Nib::instantiateController("CategoryViewController");
        hand(list, record);
        push(list);
    }
}

void LocalPlaylistVC::didLoadPlaylistVideos(const PlaylistItem& record, const std::vector<VideoItem>& videos)
{
    if (videos.empty()) {
        openPlaylistDetail(record);
        return;
    }
    VideoPlayer::shared()->playShuffled(videos);
}

void LocalPlaylistVC::confirmRemovePlaylist(const PlaylistItem& record)
{
    auto alert = kit::AlertController::make("Remove Playlist",
        "Are you sure want to remove playlist \"" + record.title + "\"?");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    // The record is copied into the action, since playlistItems may be filled anew while the alert
    // is open.
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(*this, [record](LocalPlaylistVC& self, kit::AlertAction&) { self.didConfirmRemovePlaylist(record); })));
    present(alert, true);
}

void LocalPlaylistVC::didConfirmRemovePlaylist(const PlaylistItem& record)
{
    auto& store = CoreDataModel::shared();
    // The playlist's videos and their membership marks go with it, so no
    // list shows videos of a playlist that is gone.
    auto& defaults = kit::UserDefaults::standard();
    // The marks are found through the stored rows, so this has to come before
    // removeAllVideosOfPlaylist. For playlist "p1" with videos "a" and "b" it removes "p1-a" and
    // "p1-b", the same keys the detail screen uses, and synchronizes once after the loop.
    for (const auto& video : store.loadPlaylistVideos(record.key))
        defaults.removeObject(record.key + "-" + video.videoId.value_or(""));
    defaults.synchronize();
    // The videos go before the playlist itself, and the reload comes after both so the grid no
    // longer shows the tile.
    store.removeAllVideosOfPlaylist(record.key);
    store.removePlaylist(record.key);
    reloadPlaylists();
    AnaEvent::logEvent("lc-playlist-remove-item");
}

// Opens the add dialog, with a record when it concerns an existing playlist and with none for a
// new one.
void LocalPlaylistVC::presentPlaylistDialog(const std::optional<PlaylistItem>& record)
{
    auto dialog = std::dynamic_pointer_cast<AddChannelVC>(scene(AddChannelVC::storyboardName, AddChannelVC::identifier));
    if (!dialog)
        return;
    dialog->sectionItem = record;
    // The observer is added once the dialog has been presented; its token is stored so the
    // observation outlasts this callback.
    present(dialog, true, kit::weakBind(*this, [](LocalPlaylistVC& self) {
        self.m_playlistObservers.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            AddChannelVC::addPlaylistNotification,
            kit::weakBind(self, [](LocalPlaylistVC& screen, const kit::Notification&) { screen.reloadPlaylists(); })));
    }));
    AnaEvent::logEvent("lc-playlist-present");
}

void LocalPlaylistVC::refreshControlDidPull(kit::RefreshControl& control, kit::Point offset, double threshold)
{
    // Pulling down makes the offset smaller, so the text changes once it is no longer above the
    // threshold: with a threshold of -60, an offset of -30 asks to pull on and -80 to release.
    control.messageLabel()->setText(offset.y > threshold ? "Pull to refresh latest data" : "Release to refresh");
}

void LocalPlaylistVC::refreshControlDidStartLoading(kit::RefreshControl& control, kit::OnceCallback<void()> completion)
{
    control.messageLabel()->setText("Updating...");
    AnaEvent::logEvent("home-pull-to-reload");
    // The playlists come from the local store, so no request has to be awaited; a fixed second
    // passes, then the control is told to finish and the list is read again. The completion can be
    // called just once and is moved into the lambda, which must be mutable to call it.
    m_delays.add(Utils::delay(1, kit::weakBind(*this, [completion = std::move(completion)](LocalPlaylistVC& self) mutable {
        completion();
        self.reloadPlaylists();
    })));
}

void LocalPlaylistVC::refreshControlDidReset(kit::RefreshControl& control) { control.messageLabel()->setText(""); }

std::shared_ptr<kit::CollectionViewCell> LocalPlaylistVC::ownRowCell(kit::CollectionView& grid, kit::IndexPath path, size_t row)
{
    // The tile and its delegate are set on each dequeue because cells are reused. The row must lie
    // within playlistItems; it is not checked here.
    auto cell = grid.dequeueReusableCell(playlistCollectionViewCell, path);
    if (auto tile = std::dynamic_pointer_cast<LocalPlaylistCollectionViewCell>(cell)) {
        tile->configure(playlistItems[row]);
        tile->delegate = std::static_pointer_cast<LocalPlaylistCollectionViewCellDelegate>(
            std::static_pointer_cast<LocalPlaylistVC>(shared_from_this()));
    }
    return cell;
}

void LocalPlaylistVC::remoteControlReceived(const kit::RemoteControlEvent& event) { handleRemoteControl(event, "lcplaylist"); }

