/*
 * Turns a configured item list into a table of sections and runs an action or opens a screen for
 * the tapped row. loadView builds the views, viewDidLoad groups the items and attaches the table,
 * and a tap goes through openMenuItem, which handles a few types itself and looks the others up in
 * the destinations table for open() to push. The appearance callbacks keep the interstitials, the
 * window banner and the stacking order in step with what is in front. m_returningFromDestination
 * ties a push to the later return, which closes the menu.
 */
#include "App/SideMenuTableView.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/CustomTabbarController.h"
#include "App/MenuSections.h"
#include "App/MenuViewCell.h"
#include "App/RateAppUtils.h"
#include "App/SettingViewController.h"
#include "App/SideMenuHeaderView.h"
#include "App/SideMenuPresenter.h"
#include "App/SmartBannerAdView.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/MenuItemReceiver.h"
#include "Core/Utils.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"
#include "kit/services/BannerView.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <algorithm>

const std::vector<SideMenuTableView::Destination>& SideMenuTableView::destinations()
{
    // Each row maps one or more item types to a screen; without a storyboard name the identifier
    // is looked up as a nib. For example, "download" and "sound" both open "SoundViewController"
    // from "Main", with the item handed over and the back flag set.
    static const std::vector<Destination> table {
        { { "news" }, "Main", "NewsViewController", true, false },
        { { "search" }, std::nullopt, "SearchVideoViewController", false, false },
        { { "playlist", "firebase", "mostPopular", "customSection", "channel" }, std::nullopt, "CategoryViewController", true, false },
        { { "rank" }, std::nullopt, "LeagueRankViewController", true, true },
        { { "score" }, "Sports", "MatchesViewController", true, true },
        { { "smartad" }, std::nullopt, "SmartAdViewController", false, false },
        { { "favorite" }, "Main", "RecentVideoViewController", true, true },
        { { "download", "sound" }, "Main", "SoundViewController", true, true },
        { { "setting" }, std::nullopt, "SettingViewController", false, false },
        { { "web" }, std::nullopt, "WebViewController", true, false },
        { { "radio" }, "Main", "RadioCategoryViewController", false, false },
        { { "lcplaylist" }, "Main", "LocalPlaylistVC", true, false },
        { { "channels" }, "Main", "RadioFavouriteViewController", true, true },
        { { "soundcategory" }, "Main", "SoundCategoryVC", true, false },
        { { "RecordListVC" }, "Main", "RecordListVC", true, true },
        { { "MixAudioViewController" }, "Main", "MixAudioViewController", true, true },
        { { "RecordViewController" }, "Main", "RecordViewController", true, true },
        { { "MusicLibraryViewController" }, "Main", "MusicLibraryViewController", true, false },
        { { "VideoEditorHomeVC" }, "Main", "VideoEditorHomeVC", true, true },
    };
    return table;
}

const SideMenuTableView::Destination* SideMenuTableView::destinationFor(const std::string& type)
{
    // The first row naming the type wins, so a type should stand in one row only. The returned
    // pointer stays valid because the table is static and constant.
    for (const auto& destination : destinations())
        for (const auto& name : destination.types)
            if (name == type)
                return &destination;
    return nullptr;
}

void SideMenuTableView::registerScene()
{
    kit::Storyboard::registerClass<SideMenuTableView>(storyboardName, identifier);
    MenuViewCell::registerNib();
}

const PlaylistItems& SideMenuTableView::sideMenuItems()
{
    // The optional tells "not read yet" from "read and empty", so an empty list is kept as well
    // and the settings are not asked again.
    if (!m_sideMenuItems)
        m_sideMenuItems = sectionItemsOrFallback(CMSConfig::settings().sideMenu, "sideMenu").value_or(PlaylistItems {});
    return *m_sideMenuItems;
}

// A 320-point window gives min(256, 360) = 256, a 1024-point one is capped at 360, and a 50-point
// one would give -14, which is raised to 0.
double SideMenuTableView::menuWidth(double windowWidth) { return std::max(0.0, std::min(windowWidth - outsideMinimum, widest)); }

void SideMenuTableView::loadView()
{
    // The size is only a starting value: viewDidLayoutSubviews sets the container's and the
    // outside button's frames from the real bounds, and the table follows its container through
    // its resizing mask.
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, 320, 568 });
    auto container = std::make_shared<kit::View>(root->bounds());
    auto table = std::make_shared<kit::TableView>(container->bounds(), kit::TableView::Style::Plain);
    table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    table->separatorStyle = kit::TableView::SeparatorStyle::None;
    container->addSubview(table);
    // The app shows, dimmed, beside the menu; a tap there closes the menu.
    auto outside = std::make_shared<kit::Button>(kit::Rect {});
    outside->setIdentifier(outsideIdentifier);
    outside->setBackgroundColor(kit::Color::black().withAlpha(0.4));
    outside->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control&) { SideMenuPresenter::shared().dismissMenu(true); });
    root->addSubview(outside);
    root->addSubview(container);
    setView(root);
    // The members are weak, so the view tree set just above is what keeps these views alive;
    // accessors return null once they are gone.
    m_containerView = container;
    m_outsideView = outside;
    m_tblMenu = table;
}

void SideMenuTableView::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    // The button takes exactly what the menu leaves: at 400 points the menu is 336 wide and the
    // button covers the 64 points from x = 336.
    const double width = menuWidth(bounds.width());
    if (auto container = containerView())
        container->setFrame({ 0, 0, width, bounds.height() });
    if (auto outside = m_outsideView.lock())
        outside->setFrame({ width, 0, bounds.width() - width, bounds.height() });
}

void SideMenuTableView::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const auto& theme = CMSConfig::settings().themeStyle;
    auto table = tblMenu();
    // The screen's own view stays clear: the app shows beside the menu.
    if (auto container = containerView())
        container->setBackgroundColor(theme.bgColorNavigationBar);
    if (theme.bgColorNavigationBar)
        table->setBackgroundColor(theme.bgColorNavigationBar->withAlpha(0.1));
    else
        table->setBackgroundColor(std::nullopt);

    // The sections must exist before reloadData below, since the row and section counts are read
    // from them.
    buildMenuSections();
    // Registered before the first reload: this table asks for cells at once.
    if (!kit::Nib::has(MenuViewCell::nibName))
        MenuViewCell::registerNib();
    table->registerNib(MenuViewCell::nibName, MenuViewCell::reuseIdentifier);
    // With no items the table gets no data source or delegate, but the header with its close
    // button and the footer are still set.
    if (!sideMenuItems().empty()) {
        // The first item counts as current until a tap changes it; it is set before the reload
        // because cellForRow hands it to each cell.
        currentMenuItem = sideMenuItems().front();
        // shared_from_this needs the screen to be owned by a shared_ptr already. The table is
        // given weak pointers, so it does not keep alive the controller whose view holds it.
        auto self = std::dynamic_pointer_cast<SideMenuTableView>(shared_from_this());
        table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
        table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
        table->reloadData();
    }
    auto header = std::make_shared<SideMenuHeaderView>();
    // The menu button closes the menu it opened.
    header->btnMenu()->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control&) { SideMenuPresenter::shared().dismissMenu(true); });
    table->setTableHeaderView(header);
    table->setTableFooterView(std::make_shared<kit::View>(kit::Rect { 0, 0, table->bounds().width(), footerHeight }));
    preloadSmartBanner();
}

void SideMenuTableView::preloadSmartBanner()
{
    // Fetches the ad early, for the same panel SmartAdViewController later places on its screen.
    // Nothing is requested when the setting is off or an ad is already loaded.
    if (!CMSConfig::settings().admob.isShowSmartAd)
        return;
    auto banner = appDelegate().smartBannerAdView();
    if (banner->isLoadedAd)
        return;
    banner->loadBanner(std::dynamic_pointer_cast<kit::ViewController>(shared_from_this()));
    // The request goes out only if there is a banner view after loadBanner.
    if (banner->bannerView)
        banner->bannerView->load(kit::AdRequest {});
}

namespace {
// The window banner sits where the bottom of the screen in front leaves it:
// on a destination the menu opened no tab bar shows, so it goes down to the
// window's bottom; with the app's own screens back, above the tab bar.
void placeBannerForMenuDestination(bool destinationInFront)
{
    auto& app = appDelegate();
    auto tabs = app.tabbarVC();
    // The banner stands above the tab bar only if no destination is in front, there is a tab
    // controller and its bar is not hidden; in every other case it goes to the bottom.
    const bool aboveTabBar = !destinationInFront && tabs && !tabs->isTabBarHidden();
    auto banner = app.overlays().bannerAdView();
    // Already in the right place, so neither a new placement nor a change notice is needed.
    if (banner->isTabbarEnable == aboveTabBar)
        return;
    app.overlays().placeBanner(aboveTabBar);
    WindowOverlays::didChange();
}
} // namespace

void SideMenuTableView::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    placeBannerForMenuDestination(false);
    // Coming back from a destination, which brought the banner and the mini
    // player up over it: the open menu is above them again.
    if (auto navigation = navigationController(); navigation && navigation->isViewLoaded()) {
        // Only a view lying directly on the window is raised; inside another superview, bringing
        // it to the window's front would not apply.
        auto holder = navigation->view();
        if (auto window = holder->window(); window && holder->superview().get() == window)
            window->bringSubviewToFront(holder.get());
    }
    // Holds until viewDidDisappear sets it back to false, so the two calls have to stay paired.
    appDelegate().interstitials().setMenuOpening(true);
    AnaEvent::logEvent("side-menu-open");
}

void SideMenuTableView::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Back from a screen the menu opened goes back to the app (its tab bar
    // and the screen under the menu), not into the open menu.
    if (std::exchange(m_returningFromDestination, false))
        SideMenuPresenter::shared().dismissMenu(false);
}

void SideMenuTableView::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    appDelegate().interstitials().setMenuOpening(false);
    // After a push the destination is on top of the presented navigation controller, so this is
    // true and the banner goes down; once that controller is no longer presented it is false and
    // the tab bar decides.
    placeBannerForMenuDestination(SideMenuPresenter::shared().showsDestination());
    // Comes after the placement and undoes the raising done in viewWillAppear, so the overlays lie
    // above whatever is now in front.
    appDelegate().overlays().bringToFront();
}

void SideMenuTableView::buildMenuSections() { m_sections = groupMenuSections(sideMenuItems()); }

// The count is the map's size while rows are found by key, so the keys have to run from 0 without
// gaps: with keys 0 and 2 the table would ask for sections 0 and 1 and not show group 2.
int SideMenuTableView::numberOfSections(kit::TableView&) { return int(m_sections.size()); }

int SideMenuTableView::numberOfRows(kit::TableView&, int section)
{
    auto found = m_sections.find(section);
    return found == m_sections.end() ? 0 : int(found->second.size());
}

std::shared_ptr<kit::TableViewCell> SideMenuTableView::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<MenuViewCell>(table.dequeueReusableCell(MenuViewCell::reuseIdentifier, path));
    if (!cell)
        cell = std::make_shared<MenuViewCell>();
    // Relies on a path that fits the counts given above: at() throws for an unknown section, and
    // the row is not checked.
    cell->setMenuItem(m_sections.at(path.section)[size_t(path.row)], currentMenuItem);
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    return cell;
}

void SideMenuTableView::openMenuItem(kit::IndexPath path)
{
    // The method is public, so the path is checked here too; one outside the sections does nothing
    // and logs no event.
    auto found = m_sections.find(path.section);
    if (found == m_sections.end() || path.row < 0 || size_t(path.row) >= found->second.size())
        return;
    // A copy, so the item stays valid through the action even if the sections are rebuilt
    // meanwhile.
    const PlaylistItem item = found->second[size_t(path.row)];
    currentMenuItem = item;
    AnaEvent::logEvent("side-menu-clicked-" + item.type);

    // The menu's own actions are tested before the destinations table. A type found in neither is
    // still logged and marked as current but opens nothing.
    if (item.type == "home") {
        SideMenuPresenter::shared().dismissMenu(true);
    } else if (item.type == "rateView") {
        m_rateCover = LoadingOverlay::shared().showDimOverlay(*view());
        // Fires once after two seconds and is bound weakly to the menu. Another tap on the row
        // replaces both the cover and its timer.
        m_rateCoverTimer = kit::Timer::scheduled(dimOverlaySeconds, false,
            kit::weakBind(*this, [](SideMenuTableView& self, kit::Timer&) { self.m_rateCover.hide(); }));
        rateAppFromMenu();
    } else if (item.type == "share") {
        shareApp();
    } else if (item.type == "notification") {
        checkNotificationPermission();
    } else if (auto destination = destinationFor(item.type)) {
        open(*destination, item);
    }
    // The cells get the current item when they are made, so a reload is needed to show the new
    // one.
    if (auto table = tblMenu())
        table->reloadData();
}

bool SideMenuTableView::answersType(const std::string& type)
{
    // These names repeat the branches of openMenuItem; an action added there has to be added here
    // as well.
    for (const char* action : { "home", "rateView", "share", "notification" })
        if (type == action)
            return true;
    return destinationFor(type) != nullptr;
}

void SideMenuTableView::open(const Destination& destination, const PlaylistItem& item)
{
    std::shared_ptr<kit::ViewController> screen;
    // Both sources are asked whether they know the identifier before it is instantiated, so an
    // unregistered one leaves the screen null and ends in the log line below.
    if (destination.storyboard) {
        kit::Storyboard board(*destination.storyboard);
        if (board.has(destination.identifier))
            screen = board.instantiate(destination.identifier);
    } else if (kit::Nib::has(destination.identifier)) {
        screen = kit::Nib::instantiateController(destination.identifier);
    }
    if (!screen) {
        KIT_LOG_ERROR() << "side menu: no screen registered for \"" << item.type << "\" ("
                  << destination.storyboard.value_or("nib") << "/" << destination.identifier << ")";
        return;
    }
    // The item is handed over before the push, so the screen has it by the time it is shown. A
    // screen that is no MenuItemReceiver is pushed without it.
    if (destination.receivesItem) {
        if (auto receiver = std::dynamic_pointer_cast<MenuItemReceiver>(screen))
            receiver->receiveMenuItem(item, destination.showsBack);
    }
    // Without a navigation controller around the menu the screen is dropped.
    if (auto navigation = navigationController()) {
        navigation->push(screen, true);
        // Set only after a real push; if nothing was opened, the menu must not close itself at its
        // next appearance.
        m_returningFromDestination = true;
    }
}

void SideMenuTableView::rateAppFromMenu()
{
    RateAppUtils::rateApp();
    auto& defaults = kit::UserDefaults::standard();
    // Counts requests: no stored value gives 1, a stored 3 becomes 4.
    const long long count = defaults.hasKey(RateAppUtils::hasRatedAppKey) ? defaults.integerForKey(RateAppUtils::hasRatedAppKey) + 1 : 1;
    defaults.setInteger(RateAppUtils::hasRatedAppKey, count);
    defaults.synchronize();
    AnaEvent::logEvent("menu-request-rating-app");
}

void SideMenuTableView::shareApp()
{
    // An address that does not parse ends here, with no sheet shown.
    auto url = kit::Url::fromString(CMSConfig::settings().itunesURL);
    if (!url)
        return;
    auto sheet = std::make_shared<kit::ActivityViewController>(
        std::vector<kit::ActivityItem> { kit::ActivityItem::makeURL(url->string()) });
    sheet->popoverPresentation.sourceView = view();
    present(sheet, true);
}

void SideMenuTableView::checkNotificationPermission()
{
    // The app delegate answers on the main queue, so the push registration
    // (which registers the application for remote messages) starts there too.
    // A menu that is gone by then asks nothing.
    AppNotifications::permissionState(kit::weakBind(*this, [](SideMenuTableView& self, int state) {
        // State 0 starts the registration and 1 reports that permission is granted; every other
        // value counts as denied and offers the way to the settings.
        if (state == 0)
            appDelegate().notifications().registerForPush();
        else if (state == 1)
            self.showNotificationAlert(grantedMessage, false);
        else
            self.showNotificationAlert(deniedMessage, true);
    }));
}

void SideMenuTableView::showNotificationAlert(const std::string& message, bool withSettingsAction)
{
    // Queued even when the caller is already on the main queue, so the alert comes in a later
    // turn. The message is captured by value because the caller's string may be gone by then, and
    // the weak binding drops the alert if the menu is.
    kit::mainQueue().async(kit::weakBind(*this, [message, withSettingsAction](SideMenuTableView& self) {
        auto alert = kit::AlertController::make("Notification", message);
        if (withSettingsAction) {
            alert->addAction(kit::AlertAction::make("Cancel"));
            alert->addAction(kit::AlertAction::make("Go to settings", kit::AlertAction::Style::Destructive,
                [](kit::AlertAction&) { kit::Application::shared().openURL(kit::Application::openSettingsURLString); }));
        } else {
            alert->addAction(kit::AlertAction::make("OK"));
        }
        self.present(alert, true);
    }));
}
