/*
 * Checks the side menu from its rows to the screens, sheets and alerts they open. The fixture puts
 * a list into the shared settings, shows the menu over a plain root screen through the shared
 * presenter and hands back the menu screen. Rows are opened by index path, and the result is read
 * from the menu's own navigation stack, the analytics log, the defaults or the alert on show. The
 * presenter, the settings and the screen registries are shared by the process, so several tests
 * put back or register anew what they rely on. Most steps run the loop for a while before
 * checking, because transitions and permission answers take time.
 */
#include "MenuTest.h"

#include "App/AppDelegate.h"
#include "App/MenuViewCell.h"
#include "App/SettingViewController.h"
#include "App/SideMenuPresenter.h"
#include "App/SideMenuTableView.h"
#include "Sports/MatchList/MatchesViewController.h"
#include "App/WebViewController.h"
#include "Core/CMSConfig.h"
#include "Core/MenuItemReceiver.h"
#include "Sports/News/SportNewsViewController.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "Radio/RadioCategoryViewController.h"
#include "Recording/RecordViewController.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/UserDefaults.h"
#include "kit/host/RatingPrompt.h"
#include "kit/host/WindowInput.h"
#include "kit/services/StoreReview.h"
#include "kit/draw/IconFont.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {
// A stand-in for a screen of a later subsystem: remembers what the menu
// handed it.
class FakeScreen : public kit::ViewController, public MenuItemReceiver {
public:
    explicit FakeScreen(std::string identifier) : identifier(std::move(identifier)) { }
    // Keeps what it was given without acting on it, so the test can compare the item and the back
    // flag afterwards.
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        received = item;
        isShowBack = showBack;
    }
    std::string identifier;
    // Stays empty if the menu opens the screen without handing it an item, which is what some menu
    // types must do.
    std::optional<PlaylistItem> received;
    bool isShowBack = false;
};

// Keeps the root screen under the menu, so a test can tell an open menu from a closed one by
// whether the root presents anything.
class SideMenuTest : public MenuTest {
protected:
    // The menu over a plain root screen, as the presenter shows it.
    std::shared_ptr<SideMenuTableView> openMenu(PlaylistItems items)
    {
        // The list is stored before the menu is shown, since the menu builds its sections from the
        // settings.
        CMSConfig::settings().sideMenu = std::move(items);
        root = std::make_shared<kit::ViewController>();
        show(root);
        SideMenuPresenter::shared().showMenu(*root, false);
        runFor(0.5);
        return SideMenuPresenter::shared().menuScreen();
    }
    std::shared_ptr<kit::ViewController> top() const
    {
        // The menu has its own navigation controller and pushes the screens it opens there. With
        // nothing opened, the top is the menu itself.
        return SideMenuPresenter::shared().menuNavigationController()->topViewController();
    }
    std::shared_ptr<kit::ViewController> root;
};
}

TEST_F(SideMenuTest, GroupsByPriorityOneToElevenAndHighlightsTheFirstItem)
{
    // A and B share priority 3 and form section 0, C with 7 forms section 1, and D with 12 is left
    // out. Priorities without items leave no empty sections, so 7 follows 3 directly.
    auto menu = openMenu({ menuItem("A", "home", 3), menuItem("B", "share", 3), menuItem("C", "news", 7), menuItem("D", "web", 12) });
    ASSERT_TRUE(menu);
    auto table = menu->tblMenu();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_EQ(table->numberOfRows(1), 1);
    EXPECT_EQ(menu->sections().at(0)[1].title, "B");
    EXPECT_EQ(menu->sections().at(1)[0].title, "C");
    // The first item of the first section is current before any tap.
    EXPECT_EQ(menu->currentMenuItem->title, "A");
    EXPECT_TRUE(appDelegate().interstitials().isMenuOpening());
    EXPECT_TRUE(logged("side-menu-open"));

    // After a tap on "share" (no address, nothing opens) its row is the highlighted one.
    auto& theme = CMSConfig::settings().themeStyle;
    // Two different colours, so that the check can tell the highlighted row from a plain one.
    theme.highlightColor = kit::Color::fromRGB(0x4CAF50);
    theme.textColor = kit::Color::fromRGB(0x101010);
    ASSERT_TRUE(kit::testing::pickRow(*table, { 0, 1 }));
    runFor(0.5);
    EXPECT_EQ(menu->currentMenuItem->title, "B");
    EXPECT_TRUE(logged("side-menu-clicked-share"));
    // The cells are fetched after the tap, so their colours are those of the new selection.
    auto shareCell = std::dynamic_pointer_cast<MenuViewCell>(table->cellForRow({ 0, 1 }));
    auto homeCell = std::dynamic_pointer_cast<MenuViewCell>(table->cellForRow({ 0, 0 }));
    ASSERT_TRUE(shareCell && homeCell);
    EXPECT_EQ(shareCell->lblTitle()->textColor(), *theme.highlightColor);
    EXPECT_EQ(homeCell->lblTitle()->textColor(), *theme.textColor);
}

TEST_F(SideMenuTest, NoMenuListAnywhereLeavesAnEmptyTable)
{
    CMSConfig::settings().sideMenu = PlaylistItems {};
    auto menu = openMenu({});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tblMenu()->numberOfSections(), 0);
    // With no rows there is no first item to take, so the current item stays empty and must be
    // checked before use.
    EXPECT_FALSE(menu->currentMenuItem);
}

TEST_F(SideMenuTest, UnknownAndBrandIconsPickTheirGlyphs)
{
    // The cell is made without a table, as only the choice of icon matters here.
    auto cell = std::make_shared<MenuViewCell>();
    auto fallback = kit::IconFont::glyph(MenuViewCell::fallbackIcon, kit::IconStyle::Solid);
    // Neither code has a glyph, and both must end at the same fallback icon.
    for (const std::string code : { "", "no-such-glyph" }) {
        auto item = menuItem("X", "home");
        item.icon = code;
        cell->setMenuItem(item, std::nullopt);
        EXPECT_EQ(cell->lblIcon()->text(), fallback) << code;
    }
    auto brand = menuItem("Y", "share");
    brand.icon = "twitter";
    // The note selects the brand style. The font is checked as well as the text, because a glyph
    // shows properly only in the font it belongs to.
    brand.note = "brand";
    cell->setMenuItem(brand, std::nullopt);
    EXPECT_EQ(cell->lblIcon()->text(), kit::IconFont::glyph("twitter", kit::IconStyle::Brands));
    EXPECT_EQ(kit::IconFont::styleOf(cell->lblIcon()->font()), kit::IconStyle::Brands);
}

TEST_F(SideMenuTest, EveryScreenTypeOpensItsScreenWithTheFieldsItNeeds)
{
    // One expected outcome per menu type: the screen it opens, whether that screen is handed the
    // item and, if so, with which back flag.
    struct Case {
        std::string type;
        std::string identifier;
        bool receivesItem;
        // Compared only when the screen receives the item; a screen without one has no flag to
        // check.
        bool showsBack;
    };
    // Several types share a screen: "playlist", "firebase", "mostPopular", "customSection" and
    // "channel" all open CategoryViewController, and "download" opens the same one as "sound". A
    // type added to the menu needs a row here to be covered.
    const std::vector<Case> cases {
        { "news", "NewsViewController", true, false }, { "search", "SearchVideoViewController", false, false },
        { "playlist", "CategoryViewController", true, false }, { "firebase", "CategoryViewController", true, false },
        { "mostPopular", "CategoryViewController", true, false }, { "customSection", "CategoryViewController", true, false },
        { "channel", "CategoryViewController", true, false }, { "rank", "LeagueRankViewController", true, true },
        { "score", "MatchesViewController", true, true }, { "smartad", "SmartAdViewController", false, false },
        { "favorite", "RecentVideoViewController", true, true }, { "download", "SoundViewController", true, true },
        { "sound", "SoundViewController", true, true }, { "setting", "SettingViewController", false, false },
        { "web", "WebViewController", true, false }, { "radio", "RadioCategoryViewController", false, false },
        { "lcplaylist", "LocalPlaylistVC", true, false }, { "channels", "RadioFavouriteViewController", true, true },
        { "soundcategory", "SoundCategoryVC", true, false }, { "RecordListVC", "RecordListVC", true, true },
        { "MixAudioViewController", "MixAudioViewController", true, true },
        { "RecordViewController", "RecordViewController", true, true },
        { "MusicLibraryViewController", "MusicLibraryViewController", true, false },
        { "VideoEditorHomeVC", "VideoEditorHomeVC", true, true },
    };
    // Fakes under every identifier, in the place the menu looks it up. The
    // registries outlive the test: scenes the app does not register yet are
    // put back to making nothing at the end.
    std::vector<std::pair<std::string, std::string>> unregistered;
    for (const auto& destination : SideMenuTableView::destinations()) {
        // A copy, which the factories below capture by value, because they stay registered after
        // this loop has ended.
        auto identifier = destination.identifier;
        // Asked before the fake is registered; afterwards the scene would exist either way and
        // could not be told apart.
        if (destination.storyboard && !kit::Storyboard(*destination.storyboard).has(identifier))
            unregistered.emplace_back(*destination.storyboard, identifier);
        if (destination.storyboard)
            kit::Storyboard::registerScene(*destination.storyboard, identifier, [identifier] { return std::make_shared<FakeScreen>(identifier); });
        else
            kit::Nib::registerController(identifier, [identifier] { return std::make_shared<FakeScreen>(identifier); });
    }
    // All items get priority 1 and keep the order of the cases, so they fill section 0 and the row
    // number equals the index of the case.
    PlaylistItems items;
    for (const auto& entry : cases)
        items.push_back(menuItem("Row " + entry.type, entry.type, 1, "key-" + entry.type));
    auto menu = openMenu(items);
    ASSERT_TRUE(menu);
    for (size_t row = 0; row < cases.size(); ++row) {
        const auto& entry = cases[row];
        SCOPED_TRACE(entry.type);
        menu->openMenuItem({ 0, int(row) });
        runFor(0.5);
        // If nothing was pushed, the top is the menu itself, the cast gives null and the test
        // stops here.
        auto screen = std::dynamic_pointer_cast<FakeScreen>(top());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->identifier, entry.identifier);
        EXPECT_EQ(screen->received.has_value(), entry.receivesItem);
        if (entry.receivesItem) {
            // Each key is made from its type, such as "key-rank", so an item from another row
            // would be noticed even when two types share a screen.
            EXPECT_EQ(screen->received->key, "key-" + entry.type);
            EXPECT_EQ(screen->isShowBack, entry.showsBack);
        }
        EXPECT_TRUE(logged("side-menu-clicked-" + entry.type));
        // Back to the menu before the next row. Otherwise a type that opened nothing would leave
        // the previous fake on top to be checked in its place.
        SideMenuPresenter::shared().menuNavigationController()->popToRoot(false);
        runFor(0.5);
    }
    for (const auto& [storyboard, identifier] : unregistered)
        kit::Storyboard::registerScene(storyboard, identifier, [] { return nullptr; });
}

TEST_F(SideMenuTest, EveryBuiltScreenThatTakesAnItemTakesItThroughTheReceiver)
{
    // The screens the app registers at start-up, made the way the menu makes them.
    size_t built = 0;
    // Here the real screens are made, without opening the menu: from a storyboard if the
    // destination names one, otherwise from a nib.
    for (const auto& destination : SideMenuTableView::destinations()) {
        std::shared_ptr<kit::ViewController> screen;
        if (destination.storyboard && kit::Storyboard(*destination.storyboard).has(destination.identifier))
            screen = kit::Storyboard(*destination.storyboard).instantiate(destination.identifier);
        else if (!destination.storyboard && kit::Nib::has(destination.identifier))
            screen = kit::Nib::instantiateController(destination.identifier);
        // Null if nothing is registered, or if the factory makes nothing, as the test above leaves
        // it for some scenes.
        if (!screen)
            continue;
        ++built;
        if (destination.receivesItem) {
            // The cast goes from the screen to a separate interface, so it succeeds only if the
            // class really implements the receiver.
            EXPECT_TRUE(std::dynamic_pointer_cast<MenuItemReceiver>(screen)) << destination.identifier;
        }
    }
    // Without a lower bound the loop could skip every destination and still pass.
    EXPECT_GE(built, 7u) << "news, rank, score, smart ad, settings, web and the recorder are built";
}

TEST_F(SideMenuTest, TheShellsOwnScreensGetTheirFieldsAndMissingScreensOpenNothing)
{
    // These items share priority 1 too, so they are rows 0 to 6 of section 0 in this order. The
    // screens are not popped in between; each check relies on the newest one being on top.
    auto menu = openMenu({ menuItem("Table", "rank", 1, "premier"), menuItem("Club", "web", 1, "about:blank"),
        menuItem("Settings", "setting"), menuItem("Radio", "radio"), menuItem("Odd", "unknown-type"),
        menuItem("News", "news", 1, "football/news"), menuItem("Recorder", "RecordViewController", 1, "rec") });
    ASSERT_TRUE(menu);
    menu->openMenuItem({ 0, 0 });
    runFor(0.5);
    auto rank = std::dynamic_pointer_cast<LeagueRankViewController>(top());
    ASSERT_TRUE(rank);
    EXPECT_TRUE(rank->isShowBack);
    EXPECT_EQ(rank->rankItem->key, "premier");

    menu->openMenuItem({ 0, 1 });
    runFor(0.5);
    auto web = std::dynamic_pointer_cast<WebViewController>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->sectionItem->key, "about:blank");

    menu->openMenuItem({ 0, 2 });
    runFor(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingViewController>(top()));

    menu->openMenuItem({ 0, 3 });
    runFor(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<RadioCategoryViewController>(top()));
    EXPECT_TRUE(logged("side-menu-clicked-radio"));

    // Not a menu type: only logged.
    const auto depth = SideMenuPresenter::shared().menuNavigationController()->viewControllers().size();
    menu->openMenuItem({ 0, 4 });
    runFor(0.5);
    EXPECT_EQ(SideMenuPresenter::shared().menuNavigationController()->viewControllers().size(), depth);
    EXPECT_TRUE(logged("side-menu-clicked-unknown-type"));
    // An unknown type still becomes the current item, even though it opens no screen.
    EXPECT_EQ(menu->currentMenuItem->title, "Odd");

    menu->openMenuItem({ 0, 5 });
    runFor(0.5);
    auto news = std::dynamic_pointer_cast<SportNewsViewController>(top());
    ASSERT_TRUE(news);
    EXPECT_EQ(news->sectionItem->key, "football/news");
    EXPECT_TRUE(news->isShowBack) << "opened with an item, the list keeps its back button";

    menu->openMenuItem({ 0, 6 });
    runFor(0.5);
    auto recorder = std::dynamic_pointer_cast<RecordViewController>(top());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->sectionItem->key, "rec");
    EXPECT_TRUE(recorder->isShowBack);
}

TEST_F(SideMenuTest, HomeClosesTheMenu)
{
    auto menu = openMenu({ menuItem("Home", "home") });
    ASSERT_TRUE(menu);
    // Makes sure the menu was up, so that its absence after the tap means something.
    ASSERT_TRUE(root->presentedViewController());
    menu->openMenuItem({ 0, 0 });
    runFor(1);
    EXPECT_FALSE(root->presentedViewController());
    // The interstitials keep their own record of the menu being open, which has to be cleared
    // together with the menu.
    EXPECT_FALSE(appDelegate().interstitials().isMenuOpening());
}

TEST_F(SideMenuTest, RateViewDimsTwoSecondsAndCountsEachRequest)
{
    auto menu = openMenu({ menuItem("Rate", "rateView") });
    ASSERT_TRUE(menu);
    auto& defaults = kit::UserDefaults::standard();
    // The count must start from nothing, or the 1 and 2 below would prove little.
    EXPECT_FALSE(defaults.hasKey("kHasRatedApp"));
    menu->openMenuItem({ 0, 0 });
    auto& overlay = LoadingOverlay::shared();
    ASSERT_TRUE(overlay.viewBg);
    // Checked without running the loop first: the overlay and the count are there as soon as the
    // call returns.
    EXPECT_EQ(overlay.viewBg->superview(), menu->view());
    EXPECT_EQ(defaults.integerForKey("kHasRatedApp"), 1);
    EXPECT_TRUE(logged("menu-request-rating-app"));
    // Just past the two seconds, when the overlay must have been taken off again.
    runFor(2.1);
    EXPECT_FALSE(overlay.viewBg->superview());
    menu->openMenuItem({ 0, 0 });
    // The key sounds like a yes or no, but it holds a number that grows with each request.
    EXPECT_EQ(defaults.integerForKey("kHasRatedApp"), 2);
}

TEST_F(SideMenuTest, RateUsShowsTheRatingPromptAndAStarClosesIt)
{
    // Installed for this test only and removed at its end, so that rating requests in other tests
    // do not bring up an alert.
    kit::RatingPrompt::install();
    auto menu = openMenu({ menuItem("Rate Us", "rateView") });
    ASSERT_TRUE(menu);
    // Goes through the table as a real tap would, not straight to openMenuItem.
    ASSERT_TRUE(kit::testing::pickRow(*menu->tblMenu(), { 0, 0 }));
    runFor(0.5);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert) << "the store's rating prompt shows over the menu";
    EXPECT_EQ(alert->alertTitle(), kit::RatingPrompt::title);
    EXPECT_TRUE(alert->view()->window());
    EXPECT_EQ(kit::StoreReview::requests().size(), 1u);
    // The answer is picked by its button title, here five star characters.
    EXPECT_TRUE(kit::testing::answerAlert("\u2605\u2605\u2605\u2605\u2605"));
    runFor(1);
    EXPECT_FALSE(kit::testing::presentedAlert()) << "a star closes it";
    EXPECT_TRUE(menu->view()->window()) << "back on the menu";
    kit::RatingPrompt::uninstall();
}

TEST_F(SideMenuTest, ShareNeedsAValidStoreAddress)
{
    auto menu = openMenu({ menuItem("Share", "share") });
    ASSERT_TRUE(menu);
    // Set after the menu is already open, so the address is read at the time of the tap.
    CMSConfig::settings().itunesURL = "not a url";
    menu->openMenuItem({ 0, 0 });
    runFor(0.5);
    EXPECT_FALSE(menu->presentedViewController());

    CMSConfig::settings().itunesURL = "https://apps.example.com/app/id123";
    menu->openMenuItem({ 0, 0 });
    runFor(0.5);
    // The sheet is presented by the navigation controller around the menu, so that is where it is
    // looked for.
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(menu->navigationController()->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->items().size(), 1u);
    // The menu shares the address as a URL item, whereas the More screen shares it as text.
    EXPECT_EQ(sheet->items()[0].kind, kit::ActivityItem::Kind::URL);
    EXPECT_EQ(sheet->items()[0].text, "https://apps.example.com/app/id123");
}

TEST_F(SideMenuTest, NotificationAnswersByPermissionState)
{
    auto menu = openMenu({ menuItem("Alerts", "notification") });
    ASSERT_TRUE(menu);

    // Not asked yet: the system prompt, no alert of the app; the registration
    // records the answer.
    menu->openMenuItem({ 0, 0 });
    // The stored key is the sign that the permission answer has arrived; the run after it gives a
    // stray alert time to appear.
    EXPECT_TRUE(runUntilDone([] { return kit::UserDefaults::standard().hasKey("ENABLE_REMOTE_NOTIFICATION"); }));
    runFor(0.5);
    EXPECT_FALSE(kit::testing::presentedAlert());
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("ENABLE_REMOTE_NOTIFICATION"));

    // Granted now: only "OK".
    menu->openMenuItem({ 0, 0 });
    // The permission state is fetched before the alert can be built, so the alert is waited for
    // and not expected at once.
    EXPECT_TRUE(runUntilDone([] { return kit::testing::presentedAlert() != nullptr; }));
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Notification");
    EXPECT_EQ(alert->message(), SideMenuTableView::grantedMessage);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
}

TEST_F(SideMenuTest, NotificationDeniedOffersTheSystemSettings)
{
    // Set before any request is made, so the one below is refused.
    kit::UserNotificationCenter::current().setAuthorizationPolicy(kit::UserNotificationCenter::AuthorizationPolicy::Deny);
    auto menu = openMenu({ menuItem("Alerts", "notification") });
    ASSERT_TRUE(menu);
    // Refused once already.
    appDelegate().notifications().requestPermission([](bool) { });
    // Lets the refusal be recorded before the menu asks for the state.
    runFor(1);
    menu->openMenuItem({ 0, 0 });
    EXPECT_TRUE(runUntilDone([] { return kit::testing::presentedAlert() != nullptr; }));
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), SideMenuTableView::deniedMessage);
    // A refused permission can only be changed in the system settings, so there are two buttons,
    // with "Cancel" first.
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[1]->title(), "Go to settings");
    EXPECT_EQ(alert->actions()[1]->style(), kit::AlertAction::Style::Destructive);
}

// The permission answer comes back after the menu has gone: nobody is asked.
TEST_F(SideMenuTest, NotificationAnswerAfterTheMenuHasGoneAsksNothing)
{
    // Made directly and never shown, so this pointer is the one the test can drop to make the menu
    // go away.
    auto menu = std::make_shared<SideMenuTableView>();
    menu->checkNotificationPermission();
    // Dropped while the query is still open, so its answer has to cope with a menu that no longer
    // exists.
    menu.reset();
    // The centre answers in order, so this later query's answer comes after the menu's.
    std::optional<int> later;
    AppNotifications::permissionState([&later](int state) { later = state; });
    ASSERT_TRUE(runUntilDone([&later] { return later.has_value(); }));
    EXPECT_EQ(*later, 0);

    std::optional<kit::AuthorizationStatus> status;
    kit::UserNotificationCenter::current().getNotificationSettings([&status](kit::NotificationSettings settings) {
        // The answer is passed to the main queue before it is stored, so the callback itself does
        // not write the variable the wait is reading.
        kit::mainQueue().async([&status, settings] { status = settings.authorizationStatus; });
    });
    ASSERT_TRUE(runUntilDone([&status] { return status.has_value(); }));
    // Gives a late question or alert time to show up before its absence is checked.
    runFor(1);
    EXPECT_EQ(*status, kit::AuthorizationStatus::NotDetermined) << "no permission question was put";
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("ENABLE_REMOTE_NOTIFICATION"));
    EXPECT_FALSE(kit::testing::presentedAlert());
}

TEST_F(SideMenuTest, TheScoreRowPushesAMatchesScreenWithItsTitleAndABackButton)
{
    // Registered here because another test may have left a fake under this scene, and the cast
    // below needs the real screen.
    MatchesViewController::registerScene();
    auto menu = openMenu({ menuItem("Live Scores", "score", 1, "live") });
    ASSERT_TRUE(menu);
    menu->openMenuItem({ 0, 0 });
    runFor(0.5);
    auto matches = std::dynamic_pointer_cast<MatchesViewController>(top());
    ASSERT_TRUE(matches);
    ASSERT_TRUE(matches->sectionItem);
    EXPECT_EQ(matches->sectionItem->title, "Live Scores");
    EXPECT_TRUE(matches->isShowBack);
    // The header exists only once the view has loaded, so the load is forced before it is read.
    matches->loadViewIfNeeded();
    auto header = matches->headerView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->lblTitle()->text(), "Live Scores");
    EXPECT_FALSE(header->btnLeft()->isHidden()) << "the back button shows";
    SideMenuPresenter::shared().menuNavigationController()->popToRoot(false);
    runFor(0.5);
}

// Back from a screen the menu opened: the app again, menu closed, with the
// screen that was under the menu on top.
TEST_F(SideMenuTest, BackFromAMenuScreenReturnsToTheAppNotTheMenu)
{
    MatchesViewController::registerScene();
    auto menu = openMenu({ menuItem("Live Scores", "score", 1, "live") });
    ASSERT_TRUE(menu);
    menu->openMenuItem({ 0, 0 });
    runFor(0.8);
    auto matches = std::dynamic_pointer_cast<MatchesViewController>(kit::testing::visibleController());
    ASSERT_TRUE(matches);
    // Sends the event a finger lifted inside the button would send, so the button's own action
    // runs.
    matches->headerView()->btnLeft()->sendActions(kit::ControlEvent::TouchUpInside);
    runFor(1.0);
    EXPECT_FALSE(root->presentedViewController()) << "the menu is closed";
    // Popping to the menu would not be enough: the whole menu must go, leaving the root visible.
    EXPECT_EQ(kit::testing::visibleController(), root);
    EXPECT_FALSE(appDelegate().interstitials().isMenuOpening());

    // The menu opens again as usual afterwards.
    SideMenuPresenter::shared().showMenu(*root, false);
    runFor(0.5);
    // Shows that closing from a deeper screen leaves the presenter able to show its rows again.
    EXPECT_EQ(kit::testing::visibleController(), SideMenuPresenter::shared().menuScreen());
}

// The menu leaves part of the window beside it, where the app shows; a tap
// there closes the menu and leaves the app as it was. A tap on the menu
// itself does not.
TEST_F(SideMenuTest, ATapBesideTheMenuClosesIt)
{
    auto menu = openMenu({ menuItem("Home", "home"), menuItem("Share", "share", 2) });
    ASSERT_TRUE(menu);
    // The panel's frame is measured next, so a pending layout has to be done first.
    window->layoutIfNeeded();
    const kit::Rect shown = window->bounds();
    // Converting to no view gives window coordinates, which the taps below also use.
    const kit::Rect panel = menu->containerView()->convert(menu->containerView()->bounds(), nullptr);
    EXPECT_EQ(panel.x(), 0);
    EXPECT_LE(panel.maxX(), shown.width() - SideMenuTableView::outsideMinimum);
    EXPECT_GE(panel.width(), 250);

    // A point 10 inside the panel's right edge and 20 above the bottom of the window. The tap
    // returns the view it hit, which must lie within the menu.
    auto onPanel = window->touches().tap({ panel.maxX() - 10, shown.height() - 20 });
    runFor(1);
    EXPECT_TRUE(onPanel && onPanel->isDescendant(menu->view().get()));
    EXPECT_EQ(root->presentedViewController(), SideMenuPresenter::shared().menuNavigationController()) << "a tap on the menu keeps it";

    // The middle of the strip beside the panel: with a panel ending at 300 in a window 375 wide,
    // that is 337.5.
    window->touches().tap({ (panel.maxX() + shown.width()) / 2, shown.height() / 2 });
    runFor(1);
    EXPECT_FALSE(root->presentedViewController()) << "a tap beside it closes it";
    EXPECT_EQ(kit::testing::visibleController(), root);
    EXPECT_FALSE(appDelegate().interstitials().isMenuOpening());
}

// Escape on a screen the menu opened closes the menu with that screen; the
// menu then opens again on its rows and stays open.
TEST_F(SideMenuTest, AfterEscapeFromAMenuScreenTheMenuOpensAgainAndStays)
{
    MatchesViewController::registerScene();
    auto menu = openMenu({ menuItem("Live Scores", "score", 1, "live") });
    ASSERT_TRUE(menu);
    menu->openMenuItem({ 0, 0 });
    runFor(0.8);
    ASSERT_TRUE(std::dynamic_pointer_cast<MatchesViewController>(kit::testing::visibleController()));
    // Must report that the key was handled; otherwise the checks below would be testing something
    // else.
    ASSERT_TRUE(kit::WindowInput::escape(*window));
    runFor(1);
    ASSERT_EQ(kit::testing::visibleController(), root);

    SideMenuPresenter::shared().showMenu(*root, true);
    runFor(1);
    // The presenter shows the same menu object as before, now with its rows on top and not the
    // matches screen that was open at the escape.
    EXPECT_EQ(kit::testing::visibleController(), menu) << "the menu is open on its rows";
    EXPECT_TRUE(menu->view()->window());
    EXPECT_TRUE(appDelegate().interstitials().isMenuOpening());
}
