/*
 * Shows the radio channels of one chosen category as a scrolling column of tiles. A segment, set
 * first by setupSegments and later by the bar's delegate call, goes through loadCurrentSegment to
 * a bundle, database or favourites source, and what is found ends in showChannels. The grid's
 * callbacks read radioItems directly, so that list must change only together with a reload, as
 * showChannels does. Database replies come later, and a load counter tells whether they still
 * belong to the segment on screen.
 */
#include "Radio/RadioCategoryViewController.h"

#include "Audio/AudioRemoteControl.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/FirebaseDBModel.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Radio/RadioChannelCells.h"
#include "Radio/RadioModel.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

namespace {

std::vector<RadioItem> parseSorted(const std::vector<kit::Json>& records)
{
    std::vector<RadioItem> channels;
    for (const auto& record : records)
        channels.push_back(RadioModel::parseRadioItem(record));
    sortRadioItemsByPriority(channels);
    return channels;
}

} // namespace

void RadioCategoryViewController::registerScene()
{
    // The nib names have to be known before viewDidLoad registers the tile's nib with the grid, so
    // they are registered together with the scene.
    registerRadioCellNibs();
    kit::Storyboard::registerClass<RadioCategoryViewController>(storyboardName, identifier);
}

// The 10 points are the left and right insets of 5 from insetForSection, so one tile fills a row:
// 380 on a screen 390 wide. Both sizes are const and stay as they were at construction; change the
// insets and this width together.
RadioCategoryViewController::RadioCategoryViewController()
    : cellWidth(screenBounds().width() - 10)
    , cellHeight(isIPad() ? 150 : 90)
{
}

void RadioCategoryViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    headerView = std::make_shared<HeaderBackView>();
    segmentContainerView = std::make_shared<kit::View>();
    collectionDataView = std::make_shared<kit::CollectionView>();
    emptyLabel = std::make_shared<kit::Label>();
    emptyLabel->setFont(appFont("-Regular", 16));
    emptyLabel->setTextAlignment(kit::TextAlignment::Center);
    emptyLabel->setTextColor(CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()));
    emptyLabel->setNumberOfLines(0);
    emptyLabel->setHidden(true);
    root->addSubview(headerView);
    root->addSubview(segmentContainerView);
    root->addSubview(collectionDataView);
    // Added after the grid, so the text is drawn over it.
    root->addSubview(emptyLabel);
    setView(root);
}

void RadioCategoryViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double top = headerView->frame().height();
    segmentContainerView->setFrame({0, top, bounds.width(), segmentHeigth});
    // The grid starts where the segment container ends, so a segmentHeigth of 0 moves it up to the
    // header's lower edge.
    double gridTop = top + segmentHeigth;
    collectionDataView->setFrame({0, gridTop, bounds.width(), bounds.height() - gridTop});
    emptyLabel->setFrame({20, gridTop + 40, bounds.width() - 40, 60});
    if (segment)
        segment->setFrame({0, 0, bounds.width(), MenuSegmentView::height});
}

void RadioCategoryViewController::viewDidLoad()
{
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 5;
    collectionDataView->setLayout(layout);
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    if (theme.bgColorNavigationBar)
        collectionDataView->setBackgroundColor(theme.bgColorNavigationBar->withAlpha(0.9));
    // shared_from_this needs a shared_ptr that already owns the screen, which is why the grid is
    // wired here and not in the constructor.
    auto self = std::static_pointer_cast<RadioCategoryViewController>(shared_from_this());
    collectionDataView->setDataSource(self);
    collectionDataView->setDelegate(self);
    collectionDataView->registerNib(RadioCollectionViewCell::nibName, cellId);
    // The order matters: setupSegments fills currentSegmentItem, and loadCurrentSegment returns at
    // once without it.
    setupSegments();
    loadCurrentSegment();
    m_favouritesObserver = kit::NotificationCenter::defaultCenter().addObserver(updateNotiKey,
        kit::weakBind(*this, [](RadioCategoryViewController& self, const kit::Notification&) { self.favouritesDidChange(); }));
    if (auto left = headerView->btnLeft())
        left->setHidden(false);
    if (auto title = headerView->lblTitle())
        title->setText("Radio Channels");
    ShellOperations::shared().trackScreen(screenName, "open");
}

void RadioCategoryViewController::setupSegments()
{
    // Only a missing "moreSections" leads to the bundled list. A list that is present but empty is
    // taken as it is, and then there is no current segment and the bar is not added to the screen.
    if (auto items = CMSConfig::settings().moreSections)
        segmentItems = *items;
    else if (auto fallback = loadBundledSectionItems("moreSections"))
        segmentItems = *fallback;
    segment = std::make_shared<MenuSegmentView>();
    segment->setSegmentItems(segmentItems);
    if (segmentItems.empty())
        return;
    currentSegmentItem = segmentItems.front();
    // The bar holds its delegate weakly: the screen itself, which outlives it.
    segment->setDelegate(std::weak_ptr<MenuSegmentViewDelegate>(
        std::static_pointer_cast<RadioCategoryViewController>(shared_from_this())));
    segment->menuItems->setSelectedSegmentIndex(0);
    segmentContainerView->addSubview(segment);
    if (segmentItems.size() == 1) {
        // viewDidLayoutSubviews reads this height, so it has to change before the layout is asked
        // for.
        segmentHeigth = 0;
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
}

void RadioCategoryViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // Stored before the load, which reads the member and takes no argument; favouritesDidChange
    // looks at the same member later.
    currentSegmentItem = item;
    loadCurrentSegment();
}

void RadioCategoryViewController::loadCurrentSegment()
{
    if (!currentSegmentItem)
        return;
    // Raised for every kind of segment, not just the database ones, so that leaving for a local
    // list also makes a pending reply stale. If a database load runs as 5 and the user then taps
    // "sports", the counter is 6 and the reply carrying 5 is dropped.
    ++m_loadGeneration;
    const auto& item = *currentSegmentItem;
    // answersSegment lets through just three types, which is why the last branch can take the
    // favourites without testing for them. A new type needs a case there and a branch here, or it
    // would show the favourites.
    if (!answersSegment(item))
        showChannels({}); // a source this app does not have: its empty state, not the last segment's channels
    else if (item.type == "local")
        loadLocal(item.key);
    else if (item.type == "firebase")
        loadFirebase(item.key);
    else
        showChannels(RadioModel::getFavouriteChannels().value_or(std::vector<RadioItem> {}), favouritesEmptyText);
}

namespace {

using RadioCategoryReader = std::optional<std::vector<RadioItem>> (*)();

std::optional<std::vector<RadioItem>> radioCategoryWhole(const std::vector<kit::Json>& records)
{
    // No value, as opposed to an empty list, tells loadLocal to leave the grid alone; an empty
    // list would clear it and bring up the empty-state text.
    if (records.empty())
        return std::nullopt;
    return parseSorted(records);
}

// The "local" segments' category keys and the bundle lists they read.
const std::vector<std::pair<std::string, RadioCategoryReader>>& radioCategoryReaders()
{
    // One table serves both answersSegment and loadLocal, so a key added here is accepted and
    // loadable at once. The lambdas capture nothing, which lets them convert to the plain function
    // pointer type.
    static const std::vector<std::pair<std::string, RadioCategoryReader>> readers = {
        { "all", [] { return radioCategoryWhole(RadioModel::ukChannelsJSON()); } },
        { "sports", [] { return radioCategoryWhole(RadioModel::sportsChannelsJSON()); } },
        { "music", [] { return radioCategoryWhole(RadioModel::popMusicChannelsJSON()); } },
        { "news", [] { return RadioModel::getUKChannels(true, false, false, "news"); } },
    };
    return readers;
}

} // namespace

bool RadioCategoryViewController::answersSegment(const PlaylistItem& item)
{
    // The key names the child to read, so a database segment without one counts as having no
    // source.
    if (item.type == "firebase")
        return !item.key.empty();
    if (item.type == "favorite")
        return true;
    if (item.type != "local")
        return false;
    // Keys are compared exactly, so "Sports" would not match "sports".
    for (const auto& reader : radioCategoryReaders())
        if (reader.first == item.key)
            return true;
    return false;
}

void RadioCategoryViewController::loadLocal(const std::string& key)
{
    for (const auto& reader : radioCategoryReaders())
        if (reader.first == key) {
            if (auto channels = reader.second())
                showChannels(std::move(*channels));
            return;
        }
}

void RadioCategoryViewController::loadFirebase(const std::string& key)
{
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    // The cover goes after three seconds even when no reply has come, and also when there is no
    // database and the function returns just below.
    m_delays.add(Utils::delay(3, kit::weakBind(*this, [](RadioCategoryViewController& self) { self.m_cover.hide(); })));
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    // Copied now and captured by value, so the reply compares the number of its own load with the
    // member as it stands on arrival.
    unsigned generation = m_loadGeneration;
    root->child(key).observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [generation](RadioCategoryViewController& self, const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseRadioList(snapshot, [&self, generation](std::vector<RadioItem> channels) {
                self.m_cover.hide();
                // The user chose another segment meanwhile: this list is not wanted.
                if (generation != self.m_loadGeneration)
                    return;
                self.showChannels(std::move(channels));
            });
        }));
}

void RadioCategoryViewController::showChannels(std::vector<RadioItem> channels, const std::string& emptyMessage)
{
    // The list is replaced before the reload, because the reload makes the grid ask for counts and
    // tiles from it.
    radioItems = std::move(channels);
    collectionDataView->reloadData();
    emptyLabel->setText(emptyMessage);
    emptyLabel->setHidden(!radioItems.empty());
    // Item 0 exists only in a list that is not empty, and only after the reload does the grid know
    // the new items; hence the test and the place of this call.
    if (!radioItems.empty())
        collectionDataView->scrollToItem({0, 0}, kit::CollectionViewScrollPosition::Top, true);
}

void RadioCategoryViewController::viewWillAppear(bool)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    favouritesDidChange();
    ShellOperations::shared().interstitialGate();
}

void RadioCategoryViewController::favouritesDidChange()
{
    // This can be entered from a notification, and it goes on to reload the grid, which belongs to
    // the main thread.
    KIT_ASSERT_MAIN_THREAD();
    if (currentSegmentItem && currentSegmentItem->type == "favorite")
        loadCurrentSegment();
}

void RadioCategoryViewController::viewDidDisappear(bool)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void RadioCategoryViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    handleAudioRemoteControl(&event);
}

int RadioCategoryViewController::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(radioItems.size()); }

std::shared_ptr<kit::CollectionViewCell> RadioCategoryViewController::cellForItem(kit::CollectionView& view,
    kit::IndexPath path)
{
    auto cell = view.dequeueReusableCell(cellId, path);
    // A row outside the list, or a cell of another class, is returned without being filled, so
    // radioItems is never indexed out of range here.
    if (auto tile = std::dynamic_pointer_cast<RadioCollectionViewCell>(cell);
        tile && path.row >= 0 && path.row < static_cast<int>(radioItems.size())) {
        tile->configure(radioItems[static_cast<size_t>(path.row)]);
        tile->layer().cornerRadius = 5;
    }
    return cell;
}

std::optional<kit::Size> RadioCategoryViewController::sizeForItem(kit::CollectionView&, kit::IndexPath)
{
    return kit::Size {cellWidth, cellHeight};
}

std::optional<kit::EdgeInsets> RadioCategoryViewController::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets {5, 5, 0, 5};
}

void RadioCategoryViewController::didSelectItem(kit::CollectionView&, kit::IndexPath path)
{
    // The row is checked before it is used, since it serves both to pick the channel and as the
    // position handed to the player.
    if (path.row < 0 || path.row >= static_cast<int>(radioItems.size()))
        return;
    const auto& channel = radioItems[static_cast<size_t>(path.row)];
    AudioShell::shared().presentRadio(channel, radioItems, path.row);
    AnaEvent::logEvent("radio-present-clicked");
    ShellOperations::shared().trackScreen(screenName, "open-" + channel.channelName);
}
