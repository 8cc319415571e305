/*
 * Drives a grid of stored favourites from one vector, radioItems. viewWillAppear and the
 * "updateNotiKey" observer both run loadFavourites, which swaps in the rows read through
 * RadioModel, and then updateEmptyState, which picks the grid or the message from what the vector
 * now holds. The data source methods answer from that same vector, so it and the grid's reload
 * have to stay in step. A tap passes the chosen channel together with the whole vector and its
 * index to AudioShell, so that the player can step through the list.
 */
#include "Radio/RadioFavouriteViewController.h"

#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Radio/RadioChannelCells.h"
#include "Radio/RadioModel.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

// The cell and shared view nibs are registered along with the class, because viewDidLoad later
// registers the tile with the grid by its nib name.
void RadioFavouriteViewController::registerScene()
{
    registerRadioCellNibs();
    registerSharedViewNibs();
    kit::Storyboard::registerClass<RadioFavouriteViewController>(storyboardName, identifier);
}

// Starts with one tile per row, 10 points narrower than the screen: a width of 390 gives 380.
// viewDidLoad replaces this on an iPad.
RadioFavouriteViewController::RadioFavouriteViewController()
    : cellWidth(screenBounds().width() - 10)
{
}

// Has to run before the view loads, because viewDidLoad reads sectionItem and isShowBack once for
// the title and the back button. A later call stores the values but leaves the header as it is.
void RadioFavouriteViewController::receiveMenuItem(const PlaylistItem& item, bool showBack)
{
    sectionItem = item;
    // The flag is raised here and not lowered, so a later call with showBack false keeps an
    // earlier request for the button.
    if (showBack)
        isShowBack = true;
}

void RadioFavouriteViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    headerView = std::make_shared<NavigationBackView>();
    collectionDataView = std::make_shared<kit::CollectionView>();
    // Made at its own size, so the message resizing with it keeps its frame.
    hideView = std::make_shared<kit::View>(kit::Rect {0, 0, 300, 60});
    auto message = makeLabel(appFont("", 15), kit::TextAlignment::Center);
    message->setText("No favourite channels yet");
    message->setTextColor(barContentColor());
    message->setFrame({0, 0, 300, 60});
    message->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    hideView->addSubview(message);
    root->addSubview(collectionDataView);
    root->addSubview(hideView);
    // Added last, so the header lies above the grid and the message.
    root->addSubview(headerView);
    setView(root);
}

// Stacks the header under the status bar and gives the grid the rest of the height. With a status
// bar of 20 and a header of 50, the grid would start at 70 and the message at 110.
void RadioFavouriteViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double top = statusBarHeight();
    headerView->setFrame({0, top, bounds.width(), NavigationBackView::height});
    double gridTop = top + NavigationBackView::height;
    collectionDataView->setFrame({0, gridTop, bounds.width(), bounds.height() - gridTop});
    // Centres the fixed width of 300: in a view 390 wide the message starts at x 45.
    hideView->setFrame({(bounds.width() - 300) / 2, gridTop + 40, 300, 60});
}

// Needs the views made by loadView. Tile size is not set on the layout here; it comes from
// sizeForItem.
void RadioFavouriteViewController::setupCollectionLayout()
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = {5, 0, 0, 5};
    collectionDataView->setLayout(layout);
    auto colour = CMSConfig::settings().themeStyle.bgColorNavigationBar;
    view()->setBackgroundColor(colour);
    collectionDataView->setBackgroundColor(colour);
}

void RadioFavouriteViewController::viewDidLoad()
{
    setupCollectionLayout();
    auto self = std::static_pointer_cast<RadioFavouriteViewController>(shared_from_this());
    collectionDataView->setDataSource(self);
    collectionDataView->setDelegate(self);
    if (isIPad()) {
        // Half the screen less 10 makes two columns: a width of 1024 gives tiles of 502, and two
        // of them take 1004.
        cellWidth = screenBounds().width() * 0.5 - 10;
        cellHeight = 90;
    }
    headerView->setDelegate(std::static_pointer_cast<NavigationBackViewDelegate>(self));
    if (auto title = headerView->lblHeaderTitle())
        title->setText(sectionItem ? sectionItem->title : "Favorites Radio");
    if (auto back = headerView->btnBack())
        back->setHidden(!isShowBack);
    collectionDataView->registerNib(RadioCollectionViewCell::nibName, cellId);
    collectionDataView->setHidden(false);
    hideView->setHidden(true);
    // The token is kept in a member so that the observation belongs to this screen. The handler
    // receives the screen through weakBind instead of capturing a shared pointer to it.
    m_updateObserver = kit::NotificationCenter::defaultCenter().addObserver(updateNotiKey,
        kit::weakBind(*this, [](RadioFavouriteViewController& screen, const kit::Notification&) { screen.updateData(); }));
}

void RadioFavouriteViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    KIT_LOG_INFO() << "FavoriteVC will appear";
    // Pushed over another screen (the home feed's heart), back is the only
    // way out: the button shows then too.
    if (auto navigation = navigationController(); navigation && navigation->viewControllers().size() > 1
        && navigation->viewControllers().front().get() != this) {
        if (auto back = headerView->btnBack())
            back->setHidden(false);
    }
    // The list is loaded first because updateEmptyState judges by radioItems. The reload on each
    // appearance also picks up changes made while the screen was covered.
    loadFavourites();
    updateEmptyState();
}

void RadioFavouriteViewController::updateData()
{
    KIT_LOG_INFO() << "sent noti";
    loadFavourites();
    updateEmptyState();
}

// Replaces radioItems only when the fetch succeeds. An empty result is a success and clears the
// grid, while nullopt returns early and leaves both vector and grid untouched.
void RadioFavouriteViewController::loadFavourites()
{
    auto favourites = RadioModel::getFavouriteChannels();
    if (!favourites) {
        KIT_LOG_INFO() << "error";
        return;
    }
    radioItems = std::move(*favourites);
    collectionDataView->reloadData();
}

// Works from the vector and not from the fetch result, so a failed first fetch shows the message,
// and a later failure keeps showing the tiles already there.
void RadioFavouriteViewController::updateEmptyState()
{
    bool empty = radioItems.empty();
    collectionDataView->setHidden(empty);
    hideView->setHidden(!empty);
    if (empty)
        hideView->layer().cornerRadius = 5;
}

void RadioFavouriteViewController::btnClose_Click()
{
    if (auto navigation = navigationController())
        navigation->pop(true);
}

int RadioFavouriteViewController::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(radioItems.size()); }

std::shared_ptr<kit::CollectionViewCell> RadioFavouriteViewController::cellForItem(kit::CollectionView& view,
    kit::IndexPath path)
{
    auto cell = view.dequeueReusableCell(cellId, path);
    // A cell of another type or a row outside the vector is returned without being configured, so
    // radioItems is not indexed out of range.
    if (auto tile = std::dynamic_pointer_cast<RadioCollectionViewCell>(cell);
        tile && path.row >= 0 && path.row < static_cast<int>(radioItems.size()))
        tile->configure(radioItems[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<kit::Size> RadioFavouriteViewController::sizeForItem(kit::CollectionView&, kit::IndexPath)
{
    return kit::Size {cellWidth, cellHeight};
}

std::optional<kit::EdgeInsets> RadioFavouriteViewController::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets {5, 5, 0, 5};
}

void RadioFavouriteViewController::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    // The row is checked again here because the vector may have been replaced since the grid was
    // drawn.
    if (path.row < 0 || path.row >= static_cast<int>(radioItems.size()))
        return;
    playFavourite(radioItems[static_cast<size_t>(path.row)], path.row);
}

// The channel may be a reference into radioItems, as it is from didSelectItem, so the vector must
// not be replaced before the calls below have finished with it.
void RadioFavouriteViewController::playFavourite(const RadioItem& channel, int row)
{
    auto& shell = AudioShell::shared();
    if (shell.miniBarInWindow()) {
        shell.showMiniPlayer();
        if (auto mini = shell.miniBarView()) {
            mini->setChannelItems(channel, radioItems, row);
            mini->playChannelItem(channel);
        }
    } else {
        shell.presentRadio(channel, radioItems, row);
    }
    collectionDataView->reloadData();
}

// Play and pause act on the stream itself, whereas next and previous need the full player because
// it owns the list position. Without a full player those two do nothing.
void RadioFavouriteViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    auto& stream = AudioPlayerUtils::shared();
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        stream.resume();
        KIT_LOG_INFO() << "btnPlay_Clicked";
        break;
    case kit::RemoteControlEvent::Pause:
        // There may be no player yet, for example before anything was played, so it is checked
        // before pausing.
        if (stream.player())
            stream.player()->pause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        if (auto player = AudioShell::shared().fullPlayer())
            player->playNext();
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        if (auto player = AudioShell::shared().fullPlayer())
            player->playPrevious();
        break;
    default:
        KIT_LOG_INFO() << "default action";
        break;
    }
}
