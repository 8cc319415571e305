/*
 * Builds the home screen and connects its parts, leaving the work to them: a layout feeds the
 * collection, a router opens screens, a scroller folds the title bar and a button offers new
 * videos. The constructor makes and links these parts, useFeed gives them one shared loader, and
 * viewDidLoad adds the views and starts the first load. The loader reports back through the feed
 * callbacks, which pass the news to the part concerned. The scroller's height returns in
 * viewDidLayoutSubviews, where it becomes frames.
 */
#include "Home/HomeViewController.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Home/CategoryViewController.h"
#include "Home/HomeCellNibs.h"
#include "Home/HomeCellParts.h"
#include "Home/HomeFeedRefresher.h"
#include "Home/HomeHandOver.h"
#include "Home/HomeRemoteControl.h"
#include "Home/SearchVideoViewController.h"
#include "Home/SearchViewController.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sports/News/NewsCollectionViewCell.h"
#include "Sports/Schedule/ScheduleRowNibs.h"
#include "Views/HeaderView.h"
#include "Views/LoadingOverlay.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

// Has to run before the screen is made from the storyboard or its cells are loaded by name. It
// also registers the category and search screens that the feed opens.
void HomeViewController::registerScene()
{
    registerHomeCellNibs();
    registerSharedViewNibs();
    registerScheduleRowNibs();
    registerRadioCellNibs();
    // The test keeps a registration made earlier under the same name, so calling this again does
    // not replace it.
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

// Later members are built from earlier ones: the router and the button take the collection, and
// the scroller takes the spinner. Members are initialised in the order of their declaration, so
// the class must declare the collection and spinner before the parts that use them.
HomeViewController::HomeViewController()
    : m_collectionDataView(std::make_shared<kit::CollectionView>(kit::Rect {}, nullptr))
    , m_loadingBottom(std::make_shared<kit::ActivityIndicatorView>())
    , m_layout(std::make_shared<HomeFeedLayout>(
          sectionItemsOrFallback(CMSConfig::settings().categorySections, "categorySections").value_or(PlaylistItems {})))
    , m_router(std::make_shared<HomeFeedRouter>(m_collectionDataView))
    , m_scroller(std::make_shared<HomeFeedScroller>(m_loadingBottom))
    , m_reloadButton(std::make_shared<HomeReloadButton>(m_collectionDataView, m_scroller))
{
    m_layout->useRouter(m_router);
    m_layout->useScroller(m_scroller);
    // Both roles are passed as weak pointers to the same layout. The m_layout member is what keeps
    // it alive.
    m_collectionDataView->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(m_layout));
    m_collectionDataView->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(m_layout));
}

// Gives the same loader to all four parts, so they agree on what is loaded. It uses
// shared_from_this, which throws while no shared_ptr owns the screen, so it cannot be called from
// the constructor.
void HomeViewController::useFeed(std::shared_ptr<HomeFeedLoader> loader)
{
    m_feed = std::move(loader);
    // The screen is owned by now, so the router can push on its navigation.
    m_router->attachHost(std::static_pointer_cast<kit::ViewController>(shared_from_this()));
    m_layout->useFeed(m_feed);
    m_router->useFeed(m_feed);
    m_scroller->useFeed(m_feed);
    m_reloadButton->useFeed(m_feed);
}

void HomeViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto& root = *view();
    m_cover = LoadingOverlay::shared().showOverlay(false, root);
    // Takes the cover away after 2 seconds even if loading has not ended by then.
    m_delays.add(Utils::delay(2, kit::weakBind(*this, [](HomeViewController& screen) { screen.m_cover.hide(); })));

    auto self = std::static_pointer_cast<HomeViewController>(shared_from_this());
    // The title bar sits in an area that folds with the scroll (its height
    // is the scroller's, above the status bar's strip).
    m_headerArea = std::make_shared<kit::View>(kit::Rect { 0, 0, root.bounds().width(), HeaderView::height });
    // The header keeps its full height while folding and slides up inside this area. Clipping
    // hides the part that sticks out above.
    m_headerArea->setClipsToBounds(true);
    m_headerView = std::make_shared<HeaderView>();
    m_headerArea->addSubview(m_headerView);
    // The scroller needs both views before it can set the alpha or ask for a layout. Until this
    // call it just keeps the height.
    m_scroller->attach(m_headerView, view());
    m_collectionDataView->setFrame(root.bounds());
    root.addSubview(m_collectionDataView);
    // Added after the collection so that it lies on top of it.
    root.addSubview(m_headerArea);
    m_layout->setupLayout(*m_collectionDataView);
    root.setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);

    // A loader given before the view loaded is kept. Otherwise one is made from the configured
    // home sections.
    if (!m_feed)
        useFeed(std::make_shared<HomeFeedLoader>(CMSConfig::settings().homeSections));
    // The delegate and the cells are in place before the load starts, so an early report finds a
    // listener and a reload finds its cells.
    m_feed->setDelegate(std::weak_ptr<HomeFeedLoader::Delegate>(self));
    m_layout->registerSectionCells(*m_collectionDataView);
    m_feed->loadHomeData();

    m_refresher = std::make_shared<HomeFeedRefresher>(m_feed);
    m_refreshControl = std::make_shared<kit::RefreshControl>();
    // The control gets a weak pointer, so the m_refresher member has to hold the refresher for
    // pulls to be answered.
    m_refreshControl->delegate = std::weak_ptr<kit::RefreshControlDelegate>(m_refresher);
    m_refreshControl->attach(m_collectionDataView);

    if (CMSConfig::settings().isAskAPNInitApp)
        ShellOperations::shared().registerForPush();

    // Installed after the collection and the header area, which places the button above both.
    m_reloadButton->install(root);

    m_loadingBottom->color = themeTextColor();
    // A 20-point square, centred, with its top 30 points above the bottom edge. In a view of 375
    // by 667 that is x 177.5 and y 637.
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

// Called for the end of a page, so the spinner started by the scroller stops here.
void HomeViewController::feedDidEndPage() { m_scroller->endPaging(); }

// Shown without the stale mark: the new list has already arrived, so a tap need not reload unless
// an earlier mark is still set.
void HomeViewController::feedHasNewLiveList() { m_reloadButton->show(true, false); }

// A database radio list covers the screen until it arrives, 3 seconds at most.
void HomeViewController::feedLoadsDatabaseRadio(bool loading)
{
    // The end of loading removes the cover at once, and the delay set below then has nothing left
    // to wait for.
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
    const double top = statusBarHeight() + m_scroller->headerHeight();
    // With a 20-point status bar and the bar open at 44, top is 64 and the 64-point header sits at
    // y 0. Folded, top is 20 and the header moves to -44, out of the clipped area.
    m_headerArea->setFrame({ 0, 0, bounds.width(), top });
    m_headerView->setFrame({ 0, top - HeaderView::height, bounds.width(), HeaderView::height });
    // The collection starts where the area ends, so folding the bar gives it the freed height. The
    // lower bound of 0 prevents a negative height in a very small view.
    m_collectionDataView->setFrame({ 0, top, bounds.width(), std::max(0.0, bounds.height() - top) });
}

// Runs on each appearance, not just the first, so the tab bar, the banner and the navigation bar
// are set again after another screen has changed them.
void HomeViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    if (m_headerView)
        m_headerView->setDelegate(m_router);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    auto& shell = ShellOperations::shared();
    shell.interstitialGate();
    const auto& settings = CMSConfig::settings();
    shell.tabbarVisible(settings.isEnableShowTabbar);
    shell.bannerHidden(!settings.admob.isEnableBanner);

    auto& flags = ReloadFlags::shared();
    // A one-time request left by other code. The flag is cleared once handled, or the feed would
    // reload on each return to the screen.
    if (flags.isShouldReload) {
        if (m_feed)
            m_feed->loadHomeData();
        flags.isShouldReload = false;
    }
    // The stale button depends on the pull-to-reload setting: with that off, an old feed is not
    // offered for reloading here.
    if (settings.isEnablePulltoReload)
        m_reloadButton->applyStaleFeedRule();
    shell.trackScreen("home", "open");
}

void HomeViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void HomeViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    // The default target applies, so a current radio channel takes play and pause before the video
    // player does.
    handleRemoteControl(event, "home");
}
