#include "Home/HomeViewController.h"

#include "Audio/AudioPlaybackModel.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MenuItemReceiver.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Core/SectionItems.h"
#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/CategoryViewController.h"
#include "Home/SearchVideoViewController.h"
#include "Home/SearchViewController.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/HomeCellNibs.h"
#include "Home/HomeCellParts.h"
#include "Home/HomeFeedLayout.h"
#include "Home/HomeFeedRouter.h"
#include "Home/HomeFeedScroller.h"
#include "Home/HomeFeedListener.h"
#include "Home/HomeFeedRefresher.h"
#include "Home/HomeReloadButton.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeRemoteControl.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sports/News/NewsCollectionViewCell.h"
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleRowNibs.h"
#include "Views/AppFont.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/HeaderView.h"
#include "Views/LoadingOverlay.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

void HomeViewController::registerScene()
{
    registerHomeCellNibs();
    registerSharedViewNibs();
    registerScheduleRowNibs();
    registerRadioCellNibs();
    if (!kit::Nib::has(SoundCollectionViewCell::nibName))
        kit::Nib::registerView(SoundCollectionViewCell::nibName, &SoundCollectionViewCell::loadNib);
    if (!kit::Nib::has(SoundCollectionViewCell::thumbNibName))
        kit::Nib::registerView(SoundCollectionViewCell::thumbNibName, &SoundCollectionViewCell::loadThumbNib);
    if (!kit::Nib::has(NewsCollectionViewCell::nibName))
        kit::Nib::registerView(NewsCollectionViewCell::nibName, NewsCollectionViewCell::loadNib);
    CategoryViewController::registerScene();
    SearchVideoViewController::registerScene();
    SearchViewController::registerScene();
    kit::Storyboard::registerClass<HomeViewController>("Main", storyboardIdentifier);
}

HomeViewController::HomeViewController()
    : cellWidth(screenBounds().width() - 10)
    , cellHeight(isIPad() ? 150 : 90)
    , cellSoundHight(isIPad() ? 75 : 50)
    , cellRoundHeight(isIPad() ? 75 : 50)
    , m_collectionDataView(std::make_shared<kit::CollectionView>(kit::Rect {}, nullptr))
    , m_loadingBottom(std::make_shared<kit::ActivityIndicatorView>())
    , m_categoryItems(sectionItemsOrFallback(CMSConfig::settings().categorySections, "categorySections").value_or(PlaylistItems {}))
    , m_layout(*this)
    , m_router(*this, m_layout)
    , m_scroller(*this)
    , m_reloadButton(*this)
{
}

void HomeViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto& root = *view();
    m_cover = LoadingOverlay::shared().showOverlay(false, root);
    m_delays.add(Utils::delay(2, kit::weakBind(*this, [](HomeViewController& screen) { screen.m_cover.hide(); })));

    auto self = std::static_pointer_cast<HomeViewController>(shared_from_this());
    // The title bar sits in an area that folds with the scroll (its height
    // is segmentHeigth, above the status bar's strip).
    m_headerArea = std::make_shared<kit::View>(kit::Rect { 0, 0, root.bounds().width(), HeaderView::height });
    m_headerArea->setClipsToBounds(true);
    m_headerView = std::make_shared<HeaderView>();
    m_headerArea->addSubview(m_headerView);
    m_collectionDataView->setFrame(root.bounds());
    root.addSubview(m_collectionDataView);
    root.addSubview(m_headerArea);
    m_layout.setupLayout();
    m_collectionDataView->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    m_collectionDataView->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));

    if (!m_feed)
        m_feed = std::make_shared<HomeFeedLoader>(CMSConfig::settings().homeSections);
    m_feed->setDelegate(std::weak_ptr<HomeFeedLoader::Delegate>(self));
    registerSectionCells();
    loadHomeData();

    m_refresher = std::make_shared<HomeFeedRefresher>(self);
    m_refreshControl = std::make_shared<kit::RefreshControl>();
    m_refreshControl->delegate = std::weak_ptr<kit::RefreshControlDelegate>(m_refresher);
    m_refreshControl->attach(m_collectionDataView);

    if (CMSConfig::settings().isAskAPNInitApp)
        ShellOperations::shared().registerForPush();

    m_reloadButton.install(root);

    m_loadingBottom->color = themeTextColor();
    m_loadingBottom->setFrame({ (root.bounds().width() - 20) / 2, root.bounds().height() - 30, 20, 20 });
    m_loadingBottom->setAutoresizingMask(kit::Autoresizing::FlexibleTopMargin | kit::Autoresizing::FlexibleLeftMargin
        | kit::Autoresizing::FlexibleRightMargin);
    root.addSubview(m_loadingBottom);

    HomeHandOver::attachSideMenuSwipe(*this);

    // The gate also runs each time the app becomes active.
    m_didBecomeActive = kit::NotificationCenter::defaultCenter().addObserver(kit::Application::didBecomeActiveNotification,
        [](const kit::Notification&) { ShellOperations::shared().interstitialGate(); });
}

void HomeViewController::feedDidChange()
{
    // The loader may report from a worker; the collection reloads on main.
    kit::mainQueue().async(kit::weakBind(*this, [](HomeViewController& self) { self.m_collectionDataView->reloadData(); }));
}

void HomeViewController::feedDidEndPage() { m_scroller.endPaging(); }

void HomeViewController::feedHasNewLiveList() { showReloadButton(true, false); }

// A database radio list covers the screen until it arrives, 3 seconds at most.
void HomeViewController::feedLoadsDatabaseRadio(bool loading)
{
    if (!loading) {
        m_cover.hide();
        return;
    }
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    m_delays.add(Utils::delay(3, kit::weakBind(*this, [](HomeViewController& self) { self.m_cover.hide(); })));
}

void HomeViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    // The bar folds below the status strip, which is taller on a notch phone
    // (where the tab's menu button sits too); the area's own background
    // fills the strip above the 64-point header.
    const double top = statusBarHeight() + segmentHeigth();
    m_headerArea->setFrame({ 0, 0, bounds.width(), top });
    m_headerView->setFrame({ 0, top - HeaderView::height, bounds.width(), HeaderView::height });
    m_collectionDataView->setFrame({ 0, top, bounds.width(), std::max(0.0, bounds.height() - top) });
}

void HomeViewController::loadHomeData()
{
    if (m_feed)
        m_feed->loadHomeData();
}

void HomeViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    if (m_headerView)
        m_headerView->setDelegate(m_layout.listener());
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    auto& shell = ShellOperations::shared();
    shell.interstitialGate();
    const auto& settings = CMSConfig::settings();
    shell.tabbarVisible(settings.isEnableShowTabbar);
    shell.bannerHidden(!settings.admob.isEnableBanner);

    auto& flags = ReloadFlags::shared();
    if (flags.isShouldReload) {
        loadHomeData();
        flags.isShouldReload = false;
    }
    if (settings.isEnablePulltoReload)
        m_reloadButton.applyStaleFeedRule();
    shell.trackScreen("home", "open");
}

void HomeViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void HomeViewController::showReloadButton(bool show, bool markStale) { m_reloadButton.show(show, markStale); }

void HomeViewController::btnReload_Clicked() { m_reloadButton.tap(); }

void HomeViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    handleRemoteControl(event, "home");
}

void HomeViewController::openScheduleList(const PlaylistItem& section)
{
    kit::Storyboard sports("Sports");
    auto navigation = navigationController();
    if (!navigation || !sports.has("MatchesViewController"))
        return;
    auto screen = sports.instantiate("MatchesViewController");
    if (!screen)
        return;
    if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
        receiver->receiveMenuItem(section, true);
    navigation->push(screen, true);
    AnaEvent::logEvent("home-schedule-open");
}

void HomeViewController::updateNowPlayingInfo()
{
    const auto channel = AudioPlaybackModel::shared().nowPlaying();
    if (!channel)
        return;
    auto apply = [title = channel->channelName, artist = channel->frequency](kit::ImagePtr image) {
        if (!image)
            return;
        kit::NowPlayingInfo info;
        info.title = title;
        info.artist = artist;
        info.artwork = std::make_shared<kit::Image>(*image);
        info.duration = 0;
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
    };
    if (channel->channelImageUrl.empty()) {
        apply(kit::namedImage("launchicon"));
        return;
    }
    m_artworkLoad = kit::ImageLoader::shared().load(channel->channelImageUrl, apply);
}

void HomeViewController::registerSectionCells() { m_layout.registerSectionCells(); }

int HomeViewController::numberOfSections(kit::CollectionView&) { return m_layout.numberOfSections(); }

int HomeViewController::numberOfItems(kit::CollectionView&, int section) { return m_layout.numberOfItems(section); }

std::shared_ptr<kit::CollectionViewCell> HomeViewController::cellForItem(kit::CollectionView& view, kit::IndexPath path)
{
    return m_layout.cellForItem(view, path);
}

std::shared_ptr<kit::ReusableView> HomeViewController::viewForSupplementaryElement(kit::CollectionView& view,
    const std::string& kind, kit::IndexPath path)
{
    return m_layout.viewForSupplementaryElement(view, kind, path);
}

std::optional<kit::Size> HomeViewController::sizeForItem(kit::CollectionView&, kit::IndexPath path)
{
    return m_layout.sizeForItem(path);
}

std::optional<kit::EdgeInsets> HomeViewController::insetForSection(kit::CollectionView&, int)
{
    return kit::EdgeInsets { 5, 5, 0, 5 };
}

std::optional<kit::Size> HomeViewController::referenceSizeForHeader(kit::CollectionView&, int section)
{
    return m_layout.referenceSizeForHeader(section);
}

void HomeViewController::didSelectSectionItem(kit::IndexPath path) { m_router.didSelectSectionItem(path); }

void HomeViewController::openSectionItem(const PlaylistItem& item) { m_router.openSectionItem(item); }

void HomeViewController::openDeepLink(const PlaylistItem& item) { m_router.openDeepLink(item); }

void HomeViewController::openMatch(const std::shared_ptr<Match>& match) { m_router.openMatch(match); }

void HomeViewController::openSearch() { m_router.openSearch(); }

void HomeViewController::openFavourites() { m_router.openFavourites(); }

void HomeViewController::viewAll(const PlaylistItem& section) { m_router.viewAll(section); }

void HomeViewController::playRadioItem(const RadioItem& item) { m_router.playRadioItem(item); }

void HomeViewController::didSelectItem(kit::CollectionView&, kit::IndexPath path) { m_router.didSelectSectionItem(path); }

void HomeViewController::openSoundScreen(const PlaylistItem& item) { m_router.openSoundScreen(item); }

void HomeViewController::scrollViewDidScroll(kit::ScrollView& scrollView) { m_scroller.resizeHeaderOnScroll(scrollView); }

void HomeViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { m_scroller.snapHeader(); }

void HomeViewController::scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate)
{
    if (!willDecelerate)
        m_scroller.snapHeader();
}

void HomeViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView&) { m_scroller.snapHeader(); }

bool HomeViewController::loadNextPageIfNeeded(kit::ScrollView& scrollView)
{
    return m_scroller.loadNextPageIfNeeded(scrollView);
}

void HomeViewController::resizeHeaderOnScroll(kit::ScrollView& scrollView) { m_scroller.resizeHeaderOnScroll(scrollView); }

void HomeViewController::setHeaderHeight(double height) { m_scroller.setHeaderHeight(height); }

void HomeViewController::expandHeader() { m_scroller.expandHeader(); }
