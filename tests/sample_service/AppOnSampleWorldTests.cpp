// The app launched on the sample world, as `make run` starts it, driven
// headless the way a person would use it.
#include "Audio/AudioPlaybackModel.h"
#include "SampleFixture.h"

#include "App/AppDelegate.h"
#include "App/InterstitialController.h"
#include "App/AppScreens.h"
#include "App/CustomTabbarController.h"
#include "App/TabMenuButton.h"
#include "kit/base/AppPaths.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Reachability.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/services/AdScreenViewController.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/MoreListController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <map>

namespace {

// The tab menu button under `view` (the last, as a tap would find it on top).
std::shared_ptr<kit::Button> menuButtonIn(kit::View& view)
{
    // There is no early return, so later matches replace earlier ones. The result is null when the
    // view holds no such button, and callers test it before they tap.
    std::shared_ptr<kit::Button> found;
    for (auto& button : kit::testing::findAll<kit::Button>(view))
        if (button->identifier() == TabMenuButton::identifier)
            found = button;
    return found;
}

// Launches the whole app and gives the tests the steps a user would take: reach a tab, read its
// rows, close an ad. Launch has to come first, since the other helpers go through the shared
// application and its delegate. An interstitial is closed before a test taps a screen or measures
// the banner, because it lies on top and the banner hides meanwhile.
class AppOnSampleWorldTest : public SampleFixture {
protected:
    void TearDown() override
    {
        // The application and its delegate are shared objects, so without these resets the next
        // test's launch could meet this one's screens. The decoder is cleared as well, because the
        // home feed test installs one.
        kit::Application::reset();
        AppDelegate::resetShared();
        kit::Reachability::setOverride(std::nullopt);
        kit::ImageLoader::setDecoder(nullptr);
        SampleFixture::TearDown();
    }

    // The bundle, the network state and the screen registrations have to be in place before the
    // application launches, since launching builds the tabs from them. ASSERT_TRUE leaves only
    // this helper when it fails, so the calling test runs on and fails at its own checks.
    void launch()
    {
        useRunBundle();
        kit::Reachability::setOverride(true);
        registerAppScreens();
        auto& application = kit::Application::shared();
        application.setDelegate(AppDelegate::shared());
        ASSERT_TRUE(application.launch());
        runFor(1);
    }

    // Closes the interstitial on screen, or one that shows within `wait`
    // seconds (the first run shows one early), the way a user would; the
    // banner hides while it shows.
    void closeInterstitial(double wait = 1)
    {
        // Searches the key window afresh on each call, so it can be polled. A button no longer
        // attached to a window is passed over; null means that no ad can be closed right now.
        auto closeButton = []() -> std::shared_ptr<kit::View> {
            auto window = kit::Application::shared().keyWindow();
            for (auto& view : kit::testing::findAll<kit::View>(*window))
                if (view->identifier() == "adCloseButton" && view->window())
                    return view;
            return nullptr;
        };
        // A positive wait polls for an ad that may still come. With zero it is a single look,
        // which lets polling loops call this often without moving the clock when nothing is there.
        if (wait > 0)
            pollUntil([&] { return closeButton() != nullptr; }, wait);
        auto button = closeButton();
        if (!button && wait == 0)
            return; // none on screen: leave the clock alone
        auto gone = [] { return !appDelegate().interstitials().isShowing(); };
        if (button) {
            // The ad takes taps once it has slid in and shown for a moment.
            runFor(kit::ViewController::transitionDuration + kit::AdScreenViewController::inputDelay);
            EXPECT_TRUE(kit::testing::tap(*button));
            // The slide runs on the manual clock, so the wait itself has to advance it, by 0.1
            // seconds a step.
            EXPECT_TRUE(runUntilDoneMovingClock(gone, 0.1)) << "the tapped ad slides away";
        } else {
            // No close button turned up within the wait. An ad that still counts as showing gets
            // up to 3 seconds to go, and nothing is asserted, because there may have been none.
            pollUntil(gone, 3);
        }
        runFor(0.5);
    }

    // Selects the tab whose screen is a T and returns that screen.
    template <class T>
    std::shared_ptr<T> showTab()
    {
        auto tabs = appDelegate().tabbarVC();
        if (!tabs)
            return nullptr;
        const auto& controllers = tabs->viewControllers();
        for (size_t index = 0; index < controllers.size(); ++index) {
            auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(controllers[index]);
            // A tab usually wraps its screen in a navigation controller, so the first screen on
            // that stack is compared. A tab without one, or with an empty stack, is compared as it
            // is. The first tab that fits wins, and null tells the caller that there is none.
            auto root = navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front() : controllers[index];
            if (auto screen = std::dynamic_pointer_cast<T>(root)) {
                tabs->setSelectedIndex(static_cast<int>(index));
                runFor(1);
                return screen;
            }
        }
        return nullptr;
    }

    // The texts of every label inside the visible table cells of the key window.
    std::vector<std::string> visibleCellTexts()
    {
        std::vector<std::string> texts;
        auto window = kit::Application::shared().keyWindow();
        if (!window)
            return texts;
        // Lays out first, so that the cells match the current data and scroll position.
        window->layoutIfNeeded();
        for (auto& cell : kit::testing::findAll<kit::TableViewCell>(*window))
            if (!cell->isHidden())
                for (auto& label : kit::testing::findAll<kit::Label>(*cell))
                    texts.push_back(label->text());
        return texts;
    }

    bool showsText(const std::string& text)
    {
        // Compares whole texts, not parts, and reads the cells anew each time, so it can be polled
        // while data loads.
        auto texts = visibleCellTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

} // namespace

#include "Sports/Rank/LeagueRankViewController.h"

TEST_F(AppOnSampleWorldTest, TheTablesTabShowsTheFirstLeaguesStandings)
{
    launch();
    auto tables = showTab<LeagueRankViewController>();
    ASSERT_TRUE(tables) << "the built-in manifest has a league tables tab";
    // The league strip picks its first league itself, then the standings load.
    runFor(1);
    EXPECT_TRUE(runUntilDone([&] {
        // Each poll first runs what is waiting on the main loop, so that a reply that has come in
        // can reach the table before its cells are read.
        kit::mainRunLoop().drain();
        return showsText("Northbridge Rovers");
    })) << "the sample standings' leader is listed";
    auto texts = visibleCellTexts();
    // At least one and not exactly one, since another figure in the table may also be 28.
    EXPECT_GE(std::count(texts.begin(), texts.end(), std::string("28")), 1) << "the leader's points";
}

#include "Sports/MatchList/MatchesViewController.h"

TEST_F(AppOnSampleWorldTest, TheMatchesTabShowsTodaysSectionWithMatches)
{
    launch();
    auto matches = showTab<MatchesViewController>();
    ASSERT_TRUE(matches) << "the built-in manifest has a matches tab";
    // The reply comes back in real time; the scroll to today then runs on the
    // screen's own (manual) clock. The driver reads the rows on screen.
    auto todaySection = [&] {
        const auto& titles = matches->matchSectionTitles;
        // rfind at position 0 is a prefix test, so "Today" with more text behind it matches as
        // well. The result is -1 until such a section exists.
        auto found = std::find_if(titles.begin(), titles.end(), [](const std::string& t) { return t.rfind("Today", 0) == 0; });
        return found == titles.end() ? -1 : static_cast<int>(found - titles.begin());
    };
    auto topRowIsToday = [&] {
        auto table = matches->tblScore();
        if (!table || todaySection() < 0)
            return false;
        // The row at the top of the list, below the section header that sticks there.
        const double pinned = table->rectForHeader(todaySection()).height();
        // Asks for the row one point below the pinned header. With the list scrolled to 500 and a
        // header 30 high, that is the row at y = 531. The optional is empty when no row lies
        // there.
        auto top = table->indexPathForRow(kit::Point { 1, table->contentOffset().y + pinned + 1 });
        return top && top->section == todaySection() && table->numberOfRows(todaySection()) > 0;
    };
    ASSERT_TRUE(runUntilDone([&] { return todaySection() >= 0; })) << "the sample matches arrive";
    bool shown = false;
    // Up to 100 steps of 0.1 seconds give the scroll ten seconds of the screen's clock, and the
    // loop ends as soon as today's rows are at the top.
    for (int step = 0; step < 100 && !shown; ++step) {
        runFor(0.1);
        shown = topRowIsToday();
    }
    EXPECT_TRUE(shown) << "the list scrolls to today's section of sample matches";
    auto titles = matches->matchSectionTitles;
    EXPECT_NE(std::find_if(titles.begin(), titles.end(), [](const std::string& t) { return t.rfind("Today", 0) == 0; }),
        titles.end());
}

#include "Sounds/SoundCategoryVC.h"

TEST_F(AppOnSampleWorldTest, TheSoundCategoriesTabShowsEachSectionsTitleAndTiles)
{
    // One section reads the bundle's category file, the other the sample
    // database; each shows its header and its category tiles.
    launch();
    auto screen = showTab<SoundCategoryVC>();
    ASSERT_TRUE(screen) << "the sample has a sound categories tab";
    auto root = screen->view();
    const std::vector<std::string> expected { "Stadium Chants", "Chants", "Horns and whistles", "Commentator Calls", "Goal calls", "Great saves" };
    // Returns the titles still absent instead of a plain yes or no, so the last check of the test
    // prints which ones did not show. A label counts only when it is attached to a window and not
    // hidden itself.
    auto missing = [&] {
        root->layoutIfNeeded();
        std::vector<std::string> absent;
        for (const auto& text : expected) {
            auto label = kit::testing::findByText(*root, text);
            if (!label || !label->window() || label->isHidden())
                absent.push_back(text);
        }
        return absent;
    };
    EXPECT_TRUE(runUntilDone([&] {
        kit::mainRunLoop().drain();
        // Draining delivers replies already waiting; the extra tenth of a second lets work timed
        // on the manual clock go on as well.
        kit::mainRunLoop().runFor(0.1);
        return missing().empty();
    }));
    EXPECT_EQ(missing(), std::vector<std::string>());
}

TEST_F(AppOnSampleWorldTest, EveryTabHasAPictureAndShowsContent)
{
    // What each screen a sample tab names shows on the sample world: rows
    // or tiles with texts, a message of its own over its empty list, or a
    // drawing.
    enum class Shows { Rows, Message, Drawing };
    // The text is set only for Message, where it is the sentence to look for; the other two kinds
    // leave it null and never read it.
    struct Expected {
        Shows shows;
        const char* text = nullptr;
    };
    // Keyed by the type that a tab's section names. A sample tab missing from this table stops the
    // test at the lookup in the loop, so a new tab needs an entry here.
    const std::map<std::string, Expected> expected = {
        { "HomeViewController", { Shows::Rows } },
        { "MatchesViewController", { Shows::Rows } },
        { "LeagueRankViewController", { Shows::Rows } },
        { "NewsViewController", { Shows::Rows } },
        { "CategoryViewController", { Shows::Rows } },
        { "CategoryViewController2", { Shows::Rows } },
        { "CategoryViewController3", { Shows::Rows } },
        { "SearchViewController", { Shows::Rows } },
        { "RecentVideoViewController", { Shows::Message, "You have no favourites yet" } },
        { "LocalPlaylistVC", { Shows::Message, "Welcome aboard!" } },
        { "MusicLibraryViewController", { Shows::Message, "Add any video to your playlists by searching video. It will appear here!" } },
        { "VideoEditorHomeVC", { Shows::Rows } },
        { "VideoFilesVC", { Shows::Message, "No Video" } },
        { "MatchSlideShowVC", { Shows::Drawing } },
        { "CategoryChannelsViewController", { Shows::Rows } },
        { "HistoryViewController", { Shows::Message, "No listening history yet" } },
        { "SoundViewController", { Shows::Drawing } },
        { "SoundCategoryVC", { Shows::Rows } },
        { "RecordViewController", { Shows::Message, "Tap to record" } },
        { "RecordListVC", { Shows::Message, "Import Audio" } },
        { "MixAudioViewController", { Shows::Message, "Pick your tracks" } },
        { "web", { Shows::Drawing } },
        { "MoreViewController", { Shows::Rows } },
    };
    // The sample photo folder as `make run` gives it, access already allowed.
    kit::PhotoLibrary::shared().setFolder(mediaFolder() / "Photos");
    kit::PhotoLibrary::shared().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    launch();
    closeInterstitial();
    auto tabs = appDelegate().tabbarVC();
    ASSERT_TRUE(tabs);
    const auto sections = appDelegate().startup().tabbarControllerSections();
    const auto controllers = tabs->viewControllers();
    // The loop below pairs controllers with sections by index, which holds only while both lists
    // have the same length.
    ASSERT_EQ(controllers.size(), sections.size()) << "every sample tab names a screen the app makes";
    ASSERT_TRUE(tabs->hasMoreTab()) << "the sample has more tabs than the bar holds";
    auto window = kit::Application::shared().keyWindow();

    // Texts in the rows and tiles of a screen.
    auto contentTexts = [&](kit::View& root) {
        std::vector<std::string> texts;
        root.layoutIfNeeded();
        auto collect = [&](kit::View& cell) {
            // Table and collection cells can stay around for reuse, hidden or out of the window;
            // their old texts must not pass as content.
            if (cell.isHidden() || !cell.window())
                return;
            for (auto& label : kit::testing::findAll<kit::Label>(cell))
                if (!label->isHidden() && !label->text().empty())
                    texts.push_back(label->text());
        };
        for (auto& cell : kit::testing::findAll<kit::TableViewCell>(root))
            collect(*cell);
        for (auto& cell : kit::testing::findAll<kit::CollectionViewCell>(root))
            collect(*cell);
        return texts;
    };
    auto showsMessage = [&](kit::View& root, const std::string& text) {
        auto view = kit::testing::findByText(root, text);
        // Walks from the label up to the top view: a single hidden or fully transparent parent
        // makes the message unseen. If the text was not found the loop does not run, and the
        // return below gives false.
        for (auto v = view; v; v = v->superview())
            if (v->isHidden() || v->alpha() == 0)
                return false;
        return view && view->window();
    };
    // The share of the screen's body (below its header) drawn in other
    // than its most common colour.
    auto drawnShare = [&](kit::View& root) {
        // Draws the whole window and then looks at the part the screen covers, so anything lying
        // over the screen is included, as a user would see it.
        auto picture = kit::Renderer::renderView(*window, 1.0);
        auto frame = root.convert(root.bounds(), window.get());
        std::map<uint32_t, int> colours;
        int all = 0;
        // Starts 100 points below the top to leave out the header, and takes every second pixel
        // both ways, a quarter of them all. The upper limits keep the reading inside the picture
        // when the screen reaches past it.
        for (int y = static_cast<int>(frame.y() + 100); y < std::min<int>(static_cast<int>(frame.maxY()), picture->pixelHeight()); y += 2)
            for (int x = static_cast<int>(frame.x()); x < std::min<int>(static_cast<int>(frame.maxX()), picture->pixelWidth()); x += 2) {
                ++colours[picture->pixel(x, y)];
                ++all;
            }
        int most = 0;
        for (auto& [colour, count] : colours)
            most = std::max(most, count);
        // If 9,700 of 10,000 samples share one colour the result is 0.03, enough for a Drawing
        // tab's 0.02. An area with no samples counts as blank and gives 0, which also avoids
        // dividing by zero.
        return all ? 1.0 - double(most) / all : 0.0;
    };

    for (size_t index = 0; index < controllers.size(); ++index) {
        const std::string title = controllers[index]->tabBarItem().title;
        const std::string type = sections[index].type;
        SCOPED_TRACE(title + " (" + type + ")");
        auto expectation = expected.find(type);
        ASSERT_NE(expectation, expected.end()) << "a sample tab this test knows";
        EXPECT_TRUE(controllers[index]->tabBarItem().image) << "a tab picture";

        // Opened as a person would: its bar item, or More and its row
        // (after closing an interstitial a tab's appearance brought).
        closeInterstitial(0);
        window->layoutIfNeeded();
        const auto& buttons = tabs->tabBar()->itemButtons();
        // Tabs below barTabCount have a button on the bar; the rest are rows behind More, numbered
        // from zero. With four tabs on the bar, tab 13 is row 9 of that list.
        if (static_cast<int>(index) < tabs->barTabCount()) {
            ASSERT_TRUE(kit::testing::tap(*buttons[index]));
        } else {
            ASSERT_EQ(buttons.back()->titleLabel()->text(), "More");
            ASSERT_TRUE(kit::testing::tap(*buttons.back()));
            runFor(1);
            // More can come up with a screen opened there earlier, and then a tab is selected. A
            // negative index means the list itself already shows, so the second tap is left out.
            if (tabs->selectedIndex() >= 0) {
                ASSERT_TRUE(kit::testing::tap(*buttons.back())) << "a second tap goes back to the list";
                runFor(1);
            }
            auto list = std::dynamic_pointer_cast<kit::MoreListController>(tabs->moreNavigationController()->topViewController());
            ASSERT_TRUE(list && list->view()->window()) << "the More list is shown";
            // Scrolled up to the row, clear of the banner over the list's bottom.
            kit::IndexPath row { 0, static_cast<int>(index) - tabs->barTabCount() };
            list->tableView()->scrollToRow(row, kit::TableViewScrollPosition::Top, false);
            // The row's cell is asked for next, and it is there to tap only after the scrolled
            // list has been laid out again.
            window->layoutIfNeeded();
            auto cell = list->tableView()->cellForRow(row);
            ASSERT_TRUE(cell && kit::testing::tap(*cell));
        }
        runFor(1);
        EXPECT_EQ(tabs->selectedIndex(), static_cast<int>(index));
        EXPECT_EQ(tabs->isMoreSelected(), static_cast<int>(index) >= tabs->barTabCount());
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(controllers[index]);
        ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
        auto screen = navigation->viewControllers().front();
        auto root = screen->view();
        EXPECT_TRUE(root->window()) << "the screen is on screen";

        const auto& [shows, text] = expectation->second;
        // Replies arrive in real time while screens animate on the manual clock, so each poll
        // serves both. It also closes an ad that appeared meanwhile, which would otherwise cover
        // the content being waited for.
        auto settled = [&](const std::function<bool()>& done) {
            return runUntilDone([&] {
                kit::mainRunLoop().drain();
                kit::mainRunLoop().runFor(0.1);
                closeInterstitial(0);
                return done();
            });
        };
        switch (shows) {
        case Shows::Rows:
            EXPECT_TRUE(settled([&] { return !contentTexts(*root).empty(); })) << "rows or tiles with texts";
            break;
        case Shows::Message:
            EXPECT_TRUE(settled([&] { return showsMessage(*root, text); })) << "shows \"" << text << "\"";
            break;
        case Shows::Drawing:
            EXPECT_TRUE(settled([&] { return drawnShare(*root) > 0.02; })) << "its body is drawn";
            break;
        }
        // Lower than the 0.02 asked of drawings because this holds for every tab, and a short
        // message on a plain background colours few pixels.
        EXPECT_GT(drawnShare(*root), 0.005) << "more than a blank body under the header";
        // Passes when the text does not exist, is not in a window, or is hidden; only a notice on
        // screen fails.
        auto empty = kit::testing::findByText(*root, "No news");
        EXPECT_TRUE(!empty || !empty->window() || empty->isHidden()) << title << " says it has no news";
    }
}

#include "App/BannerAdView.h"
#include "App/SettingViewController.h"
#include "App/SideMenuPresenter.h"
#include "App/SideMenuTableView.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Sports/News/SportNewsViewController.h"

namespace {
// Compares by identity on the way up, so a view counts as inside itself. A null view gives false,
// which lets callers pass a hit test's result straight in.
bool isInside(const std::shared_ptr<kit::View>& view, const kit::View& ancestor)
{
    for (auto v = view; v; v = v->superview())
        if (v.get() == &ancestor)
            return true;
    return false;
}

// Where a finger on the middle of the window banner lands.
std::shared_ptr<kit::View> viewUnderTheBanner()
{
    auto window = kit::Application::shared().keyWindow();
    // Hit testing goes by the frames, so pending layout is finished first; otherwise the answer
    // could belong to the previous arrangement.
    window->layoutIfNeeded();
    auto strip = appDelegate().overlays().bannerAdView()->frame();
    return window->hitTest({ strip.midX(), strip.midY() });
}
} // namespace

TEST_F(AppOnSampleWorldTest, TheSideMenuStaysAboveTheBannerAfterADestinationCloses)
{
    launch();
    auto matches = showTab<MatchesViewController>();
    ASSERT_TRUE(matches);
    closeInterstitial();
    auto banner = appDelegate().overlays().bannerAdView();
    ASSERT_FALSE(banner->isHidden());
    ASSERT_TRUE(isInside(viewUnderTheBanner(), *banner)) << "over the tab screens the banner is in front";

    auto menuButton = menuButtonIn(*matches->view());
    ASSERT_TRUE(menuButton && kit::testing::tap(*menuButton));
    runFor(1);
    // Both are held past the closing of the menu, so that the test can check that this same screen
    // has left its window and comes back when opened again.
    auto menu = SideMenuPresenter::shared().menuScreen();
    auto navigation = SideMenuPresenter::shared().menuNavigationController();
    ASSERT_TRUE(menu && menu->view()->window());
    EXPECT_TRUE(isInside(viewUnderTheBanner(), *menu->view())) << "the open menu takes the taps";

    // Settings, then back with the settings screen's own button: into the
    // app again, the menu closed.
    std::optional<kit::IndexPath> settingsRow;
    // Looks the row up by its type and not by its position, so the sample menu can be reordered
    // without touching the test.
    for (const auto& [section, items] : menu->sections())
        for (size_t row = 0; row < items.size(); ++row)
            if (items[row].type == "setting")
                settingsRow = kit::IndexPath { section, int(row) };
    ASSERT_TRUE(settingsRow && kit::testing::pickRow(*menu->tblMenu(), *settingsRow));
    runFor(1);
    auto settings = std::dynamic_pointer_cast<SettingViewController>(navigation->topViewController());
    ASSERT_TRUE(settings);
    auto back = kit::testing::findFirst<kit::Button>(*settings->headerView());
    ASSERT_TRUE(back && kit::testing::tap(*back));
    runFor(1);
    // Going back must dismiss the whole menu, not merely return to its list: a navigation
    // controller that is no longer presented has no presenting controller.
    EXPECT_FALSE(navigation->presentingViewController()) << "back from a menu screen closes the menu";
    EXPECT_FALSE(menu->view()->window());
    EXPECT_TRUE(isInside(viewUnderTheBanner(), *banner)) << "with the menu gone the banner is in front again";

    // Opened again, the menu is in front of the banner as before.
    ASSERT_TRUE(kit::testing::tap(*menuButton));
    runFor(1);
    ASSERT_TRUE(menu->view()->window());
    EXPECT_TRUE(isInside(viewUnderTheBanner(), *menu->view())) << "the menu's rows take the taps again, not the banner";
    // Closed without animation before the reset, so that the presenter is not dropped while its
    // menu is still up. This class's TearDown does not reset the presenter, so the test does it.
    SideMenuPresenter::shared().dismissMenu(false);
    runFor(1);
    SideMenuPresenter::reset();
}

TEST_F(AppOnSampleWorldTest, EveryListScrolledToItsEndShowsItsLastRowWholeAboveTheBannerAndMiniPlayer)
{
    launch();
    auto window = kit::Application::shared().keyWindow();
    // The top edge of the window's bottom overlays, and the bottom of the
    // list's last row when the list is scrolled as far as it goes.
    auto lastRowBottom = [&](kit::TableView& table) {
        window->layoutIfNeeded(); // as the next frame would
        // Goes to the furthest offset the list allows, which takes in the inset kept for the
        // overlays; that inset is what the test is really about.
        table.setContentOffset(table.maximumContentOffset(), false);
        window->layoutIfNeeded();
        int section = table.numberOfSections() - 1;
        // Steps over empty sections at the end: with 4, 2 and 0 rows the last row is row 1 of
        // section 1.
        while (section >= 0 && table.numberOfRows(section) == 0)
            --section;
        // -1 for a list without rows would pass any check against an overlay's top edge, so the
        // caller makes sure that rows are loaded before it measures.
        if (section < 0)
            return -1.0;
        auto row = table.rectForRow({ section, table.numberOfRows(section) - 1 });
        return table.convert(row, window.get()).maxY();
    };
    auto loaded = [&](const std::shared_ptr<kit::TableView>& table) {
        return runUntilDone([&] {
            kit::mainRunLoop().drain();
            kit::mainRunLoop().runFor(0.1);
            // Rows in the last section are required, so a list is not measured while only its
            // first sections have arrived. A null table never counts as loaded.
            return table && table->numberOfSections() > 0 && table->numberOfRows(table->numberOfSections() - 1) > 0;
        });
    };
    auto banner = appDelegate().overlays().bannerAdView();
    auto check = [&](const char* name, const std::shared_ptr<kit::TableView>& table) {
        // An ad on screen would hide the banner, whose frame is the line to measure against.
        closeInterstitial();
        ASSERT_TRUE(loaded(table)) << name;
        runFor(1);
        ASSERT_FALSE(banner->isHidden());
        // The half point allows for rounding in the layout.
        EXPECT_LE(lastRowBottom(*table), banner->frame().minY() + 0.5) << name << ": the last row clears the banner";
    };
    auto matches = showTab<MatchesViewController>();
    ASSERT_TRUE(matches);
    check("matches", matches->tblScore());
    auto tables = showTab<LeagueRankViewController>();
    ASSERT_TRUE(tables);
    check("tables", tables->tblData());
    auto news = showTab<SportNewsViewController>();
    ASSERT_TRUE(news);
    check("news", news->tblNewsView());

    // Radio playing: the mini player bar, 47 points high, sits on the banner.
    RadioItem channel;
    channel.channelName = "Sample FM";
    AudioPlaybackModel::shared().setNowPlaying(channel, AudioPlaybackModel::Player::MiniBar);
    appDelegate().audioHandOver().showMiniPlayer();
    auto mini = appDelegate().audioHandOver().miniPlayerView();
    ASSERT_FALSE(mini->isHidden());
    // Puts the bar straight on the banner: its top is the banner's top less its own height. The
    // frame is set from outside here, so didChange announces it before the list is measured again.
    mini->setFrame({ 0, banner->frame().minY() - AudioMiniPlayerView::barHeight, banner->frame().width(), AudioMiniPlayerView::barHeight });
    WindowOverlays::didChange();
    runFor(1);
    EXPECT_LE(lastRowBottom(*news->tblNewsView()), mini->frame().minY() + 0.5) << "the last article clears the mini player";
    appDelegate().audioHandOver().hideMiniPlayer();
    runFor(1);
    EXPECT_LE(lastRowBottom(*news->tblNewsView()), banner->frame().minY() + 0.5);
    // The opposite bound to the line above: the last row must now reach below the bar's former
    // top, or the list would keep an empty gap.
    EXPECT_GT(lastRowBottom(*news->tblNewsView()), mini->frame().minY() + 0.5) << "the inset shrinks back with the mini player gone";
}

#include "Home/HomeFeedLoader.h"
#include "Home/HomeViewController.h"
#include "Views/HeaderView.h"
#include "kit/ui/ImageView.h"

TEST_F(AppOnSampleWorldTest, TheHomeFeedShowsVideoRowsWithTheirThumbnails)
{
    // The program installs the picture decoder in main().
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    launch();
    closeInterstitial();
    auto home = showTab<HomeViewController>();
    ASSERT_TRUE(home) << "the built-in manifest has a home tab";

    // A thumbnail on screen in a catalogue clip's colour: drawn from the
    // service's picture, not a placeholder.
    auto showsThumbnail = [] {
        auto window = kit::Application::shared().keyWindow();
        window->layoutIfNeeded();
        for (auto& cell : kit::testing::findAll<kit::CollectionViewCell>(*window))
            for (auto& view : kit::testing::findAll<kit::ImageView>(*cell)) {
                const auto& image = view->image();
                // Passes over views that are off the window or have no picture, and pictures under
                // 8 pixels wide, before pixel (4, 4) is read from them.
                if (!view->window() || !image || image->pixelWidth() < 8)
                    continue;
                // The mask drops the alpha byte, so only the colour is compared with the
                // catalogue's, and it has to match exactly.
                auto pixel = image->pixel(4, 4) & 0xFFFFFF;
                for (const auto& clip : SampleMedia::clips())
                    if (pixel == clip.colour)
                        return true;
            }
        return false;
    };
    EXPECT_TRUE(runUntilDone([&] {
        kit::mainRunLoop().drain();
        return showsThumbnail();
    }));
    // The side-menu button and the header's title share the bar: side by side.
    kit::Application::shared().keyWindow()->layoutIfNeeded();
    auto menuButton = menuButtonIn(*home->view());
    auto title = home->headerView() ? home->headerView()->lblTopTitle() : nullptr;
    // Required before either is used below: both lookups can come back null, for a missing button
    // as for a missing header.
    ASSERT_TRUE(menuButton && title);
    auto window = kit::Application::shared().keyWindow();
    auto buttonFrame = menuButton->convert(menuButton->bounds(), window.get());
    auto titleFrame = title->convert(title->bounds(), window.get());
    EXPECT_GE(titleFrame.minX(), buttonFrame.maxX()) << "the title starts right of the menu button";

    ASSERT_TRUE(home->feed());
    EXPECT_GE(home->feed()->lists().bannerItems.size(), 5u) << "the banner's playlist comes from the video site";
    EXPECT_GE(home->feed()->lists().highlightItems.size(), 3u);
    EXPECT_GE(home->feed()->lists().liveItems.size(), 1u);
    bool derbyRow = false;
    // Only the first video of each page is looked at. An empty page, or a video without a
    // thumbnail, simply does not count, and one fitting page is enough.
    for (const auto& [index, page] : home->feed()->lists().videoPages)
        derbyRow = derbyRow || (!page.videos.empty() && page.videos.front().videoThumbnail.value_or("").find("/images/video/km") != std::string::npos);
    EXPECT_TRUE(derbyRow) << "a playlist row";
}

#include "Sounds/ChannelItemCollectionViewCell.h"
#include "Views/SectionCollectionReusableView.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/CollectionViewFlowLayout.h"

#include <cctype>
#include <sstream>

TEST_F(AppOnSampleWorldTest, EveryTitledHomeSectionShowsSomethingUnderItAndSaysItsTitleOnce)
{
    // A video was played before, so the "recent" section has its card.
    kit::UserDefaults::standard().setString("VideoRecentPlayedKey", "kmSample001");
    launch();
    closeInterstitial();
    auto home = showTab<HomeViewController>();
    ASSERT_TRUE(home && home->feed());
    auto feedView = home->collectionDataView();
    auto window = kit::Application::shared().keyWindow();
    // Every section's list in: the rounds are the last to come over the network.
    ASSERT_TRUE(runUntilDone([&] {
        kit::mainRunLoop().drain();
        const auto& lists = home->feed()->lists();
        return !lists.roundItems.empty() && lists.recentPlayedVideo && !lists.scheduleMatches.empty();
    }));
    runFor(1);
    // Zero, so that an ad already up is closed but no time is spent waiting for one.
    closeInterstitial(0);
    auto lower = [](std::string text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which the bytes of non-ASCII text can be.
        for (auto& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // The texts a person reads in a view: its visible labels.
    auto shownTexts = [](kit::View& root) {
        std::vector<std::shared_ptr<kit::Label>> labels;
        for (auto& label : kit::testing::findAll<kit::Label>(root)) {
            bool shown = label->window() && !label->text().empty();
            // Follows the label up through its parents; one hidden or nearly transparent view on
            // the way drops it, even if the label itself is visible.
            for (kit::View* v = label.get(); shown && v; v = v->superview().get())
                shown = !v->isHidden() && v->alpha() > 0.01;
            if (shown)
                labels.push_back(label);
        }
        return labels;
    };
    const auto& sections = home->feed()->sections();
    for (int section = 0; section < static_cast<int>(sections.size()); ++section) {
        const auto& item = sections[static_cast<size_t>(section)];
        SCOPED_TRACE(item.title + " (" + item.type + ")");
        // A header with some height is what makes a section titled; no size at all is read as
        // zero, hence as no title.
        const bool titled = home->layout().referenceSizeForHeader(*feedView, section).value_or(kit::Size {}).height > 0;
        const int items = feedView->numberOfItems(section);
        if (!titled && items == 0)
            continue; // hidden whole: no title, nothing under it
        EXPECT_GT(items, 0) << "a titled section shows something under its title";
        // The failure is already recorded. Going on to the next section avoids asking for a tile
        // that does not exist.
        if (items == 0)
            continue;
        // Scroll the section in, as a person would, its title at the top. A
        // list that arrives meanwhile (the next page of a strip the scroll
        // came near) moves it: the person scrolls to it again.
        std::shared_ptr<kit::CollectionViewCell> cell;
        for (int attempt = 0; attempt < 5 && !cell; ++attempt) {
            window->layoutIfNeeded();
            auto first = feedView->frameForItem({ section, 0 });
            if (first) {
                // Leaves 40 points above the first tile for the header, or 5 where there is none.
                // The clamp keeps the offset in the list's range, so the last sections may stop
                // short of the top.
                const double top = first->minY() - (titled ? 40 : 5);
                feedView->setContentOffset(
                    { 0, std::clamp(top, feedView->minimumContentOffset().y, feedView->maximumContentOffset().y) });
            }
            window->layoutIfNeeded();
            runFor(0.5); // strips take their lists on a later turn
            window->layoutIfNeeded();
            // Null while the tile is not on screen, which sends the loop round for another try
            // with freshly computed positions.
            cell = feedView->cellForItem({ section, 0 });
        }
        ASSERT_TRUE(cell);
        auto cellLabels = shownTexts(*cell);
        // Drawn: the first tile is more than one flat colour.
        {
            auto picture = kit::Renderer::renderView(*window, 1.0);
            const kit::Rect area = cell->convert(cell->bounds(), window.get());
            std::map<uint32_t, int> colours;
            int all = 0;
            // The tile may reach past the window's edges, so both ranges are cut to the picture
            // before pixels are read.
            for (int y = std::max(0, int(area.minY())); y < std::min(int(area.maxY()), picture->pixelHeight()); y += 2)
                for (int x = std::max(0, int(area.minX())); x < std::min(int(area.maxX()), picture->pixelWidth()); x += 2) {
                    ++colours[picture->pixel(x, y)];
                    ++all;
                }
            int most = 0;
            for (auto& [colour, count] : colours)
                most = std::max(most, count);
            // A tile with 98 of 100 samples in one colour does not pass; more than 2 in 100 have
            // to differ.
            EXPECT_GT(all ? 1.0 - double(most) / all : 0.0, 0.02) << "the first tile shows something";
        }
        // The section's title, read once: in its header or in its card.
        int said = 0;
        // Each comparison adds 0 or 1. Case is ignored, so a header that writes its title in
        // capitals still counts as saying it.
        if (titled)
            if (auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(
                    feedView->supplementaryView(kit::CollectionViewFlowLayout::elementKindSectionHeader, { section, 0 })))
                for (auto& label : shownTexts(*header))
                    said += lower(label->text()) == lower(item.title);
        for (auto& label : cellLabels)
            said += lower(label->text()) == lower(item.title);
        // Zero is allowed, as for a section without a header; what must not happen is the same
        // title in the header and again in the card.
        EXPECT_LE(said, 1) << "\"" << item.title << "\" shown " << said << " times";
        // Round tiles: their titles read in the theme's text colour, whole words on a line.
        for (auto& tile : kit::testing::findAll<ChannelItemCollectionViewCell>(*cell)) {
            auto label = tile->lblTitle.lock();
            if (!label || !label->window())
                continue;
            const kit::Color text = label->textColor();
            const kit::Color panel = CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::black());
            // The weights add up to 1, so with components from 0 to 1 white on black differs by 1
            // and two similar tones by almost nothing. The check asks for more than half of that
            // scale.
            auto luminance = [](kit::Color c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
            EXPECT_GT(std::abs(luminance(text) - luminance(panel)), 0.5) << label->text() << " reads against its tile";
            std::istringstream words(label->text());
            // A spare label in the same font measures each word by itself. A word wider than the
            // tile's label could not fit on a line and would be split.
            kit::Label probe;
            probe.setFont(label->font());
            for (std::string word; words >> word;) {
                probe.setText(word);
                EXPECT_LE(probe.sizeThatFits({ 0, 0 }).width, label->frame().width()) << "\"" << word << "\" breaks mid-word";
            }
        }
    }
}

TEST_F(AppOnSampleWorldTest, TheChannelAndRelatedRowsAndTheirDetailsComeFromTheSampleSite)
{
    launch();
    auto home = showTab<HomeViewController>();
    ASSERT_TRUE(home && home->feed());
    auto& feed = *home->feed();
    // Starts at the number of sections, which is no valid index, so the check after the loop can
    // tell that no channel section was found.
    size_t channelIndex = feed.sections().size();
    for (size_t index = 0; index < feed.sections().size(); ++index)
        if (feed.sections()[index].type == "channel")
            channelIndex = index;
    ASSERT_LT(channelIndex, feed.sections().size()) << "the sample settings have a channel section";
    // Looks the page up on each call, because the count changes as pages arrive.
    auto channelVideos = [&] { return feed.lists().videoPages.at(channelIndex).videos.size(); };
    auto loaded = [&](auto done) {
        return runUntilDone([&] {
            kit::mainRunLoop().drain();
            kit::mainRunLoop().runFor(0.1);
            return done();
        });
    };

    // The data API's channel search and related search, each followed by
    // the details (durations and counts) of the videos found.
    ASSERT_TRUE(loaded([&] { return channelVideos() > 0 && !feed.lists().relatedVideoItems.empty(); }));
    EXPECT_EQ(channelVideos(), 10u) << "a first page of the channel's videos";
    // A reference into the page's list, so it is used up before loadNextPage: adding videos can
    // move the list's storage and leave it dangling.
    const auto& first = feed.lists().videoPages.at(channelIndex).videos.front();
    EXPECT_FALSE(first.videoDuration.empty()) << "its details were loaded";
    EXPECT_FALSE(first.videoViewCount.empty());
    EXPECT_EQ(first.channelID, "UCkickmoraSampleTV00001");
    EXPECT_FALSE(feed.lists().relatedVideoItems.front().videoDuration.empty());

    // The channel's second page, by its page token.
    ASSERT_TRUE(feed.lists().videoPages.at(channelIndex).hasMore);
    ASSERT_TRUE(feed.loadNextPage());
    EXPECT_TRUE(loaded([&] { return channelVideos() > 10; }));
    EXPECT_FALSE(feed.lists().videoPages.at(channelIndex).hasMore) << "the channel has two pages";
}


namespace {
// Every http(s) address among the texts of a settings document.
void collectAddresses(const kit::Json& value, const std::string& path, std::vector<std::pair<std::string, std::string>>& found)
{
    // Walks the document depth first. A text ends its branch and is kept only if it begins with
    // one of the two schemes; numbers, booleans and null fall through the three tests and add
    // nothing.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.starts_with("http://") || text.starts_with("https://"))
            found.emplace_back(path, text);
        return;
    }
    // The path grows on the way down, with a dot and the key for a member and an index in brackets
    // for an element, so a failure can name the place, for example ".a[1].b".
    if (value.is_object())
        for (const auto& [key, member] : value.items())
            collectAddresses(member, path + "." + key, found);
    if (value.is_array())
        for (size_t index = 0; index < value.size(); ++index)
            collectAddresses(value[index], path + "[" + std::to_string(index) + "]", found);
}
} // namespace

TEST_F(AppOnSampleWorldTest, EveryAddressTheRunBundleGivesTheAppIsOnTheMachine)
{
    auto bundle = useRunBundle();
    auto text = kit::readFile(bundle / "Branding" / "manifest.json");
    ASSERT_TRUE(text);
    std::vector<std::pair<std::string, std::string>> addresses;
    collectAddresses(kit::Json::parse(*text), "", addresses);
    // With no addresses at all the loop below would pass without having checked anything.
    ASSERT_FALSE(addresses.empty());
    for (const auto& [path, address] : addresses) {
        if (path == ".itunesURL")
            continue; // only handed to the system's browser
        const auto base = service->baseURL();
        // A matching start is not enough: the address must end there or go on with a slash.
        // Otherwise a base that ends in port 8080 would also accept port 80801.
        EXPECT_TRUE(address.starts_with(base) && (address.size() == base.size() || address[base.size()] == '/'))
            << path << " = " << address;
    }
    // The video clients' own hosts are all replaced by settings.
    const auto& api = CMSConfig::settings().youtubeAPI;
    // An address left unset fails too, and the message then prints "(unset)" in its place.
    for (const auto* setting : { &api.apiRoot, &api.pageRoot, &api.suggestionURL, &api.searchURL, &api.playlistURL, &api.videoURL })
        EXPECT_TRUE(*setting && setting->value().starts_with(service->baseURL())) << setting->value_or("(unset)");
    EXPECT_TRUE(CMSConfig::settings().realtimeTrackingURL.starts_with(service->baseURL()));
}

#include "kit/base/UserDefaults.h"
#include "kit/ui/Screen.h"

TEST_F(AppOnSampleWorldTest, ARememberedTabWhoseScreenLeavesTheBarAloneShowsTheBarBelowTheBanner)
{
    // Screens that do not set the tab bar themselves (slide show, recorder,
    // tables) opened at launch, through More on a phone and from the bar on
    // a pad: the bar with its items shows, and nothing covers it.
    struct Row {
        const char* name;
        kit::DeviceProfile profile;
        int index;
        // Counts the buttons on the bar, the More button included where there is one.
        size_t barItems;
        bool throughMore;
    };
    const Row rows[] = {
        { "tables on a pad", kit::DeviceProfile::pad(), 2, 8, false },
        { "slide show on a phone", kit::DeviceProfile::phone(), 13, 5, true },
        { "recorder on a phone", kit::DeviceProfile::phone(), 18, 5, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kit::Screen::setProfile(row.profile);
        resetScreenConstants(); // each launch reads its own device's facts
        auto& defaults = kit::UserDefaults::standard();
        // Both defaults are written before the launch, which is when the remembered tab is read
        // back.
        defaults.setString(AppDelegate::initKey, "YESV11");
        defaults.setInteger(AppDelegate::lastSelectedTabKey, row.index);
        launch();
        closeInterstitial();
        auto window = kit::Application::shared().keyWindow();
        auto tabs = appDelegate().tabbarVC();
        ASSERT_TRUE(window && tabs);
        window->layoutIfNeeded();
        EXPECT_EQ(tabs->selectedIndex(), row.index);
        EXPECT_EQ(tabs->isMoreSelected(), row.throughMore);

        auto bar = tabs->tabBar();
        ASSERT_TRUE(bar->window() && !bar->isHidden());
        const auto barFrame = bar->convert(bar->bounds(), window.get());
        // The bar has to end at the window's bottom edge; together with the banner check below
        // this fixes the order from top to bottom.
        EXPECT_NEAR(barFrame.maxY(), window->bounds().maxY(), 0.5);
        const auto& buttons = bar->itemButtons();
        EXPECT_EQ(buttons.size(), row.barItems);
        auto banner = appDelegate().overlays().bannerAdView();
        ASSERT_TRUE(banner->window() && !banner->isHidden());
        EXPECT_LE(banner->frame().maxY(), barFrame.minY() + 0.5) << "the banner sits above the bar";
        // Nothing of the tab screens covers an item either. (The window's
        // parked shared player outlives each launch with the screen size it
        // first met, so the check stays inside the tab bar controller.)
        auto root = tabs->view();
        for (const auto& button : buttons) {
            // The middle of each button is tested in the coordinates of the tab controller's view,
            // since that is the view the hit test starts from.
            auto centre = button->convert(kit::Point { button->bounds().midX(), button->bounds().midY() }, root.get());
            EXPECT_TRUE(isInside(root->hitTest(centre), *button)) << button->titleLabel()->text();
        }

        // The next row launches again within the same test, so the shared objects are dropped here
        // just as TearDown does after the last one.
        kit::Application::reset();
        AppDelegate::resetShared();
    }
    // The device profile is global, so it goes back to the phone for the tests that follow.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
}

TEST_F(AppOnSampleWorldTest, NoTabsFirstScreenShowsAButtonOfItsOwnUnderTheMenuButton)
{
    launch();
    closeInterstitial();
    auto tabs = appDelegate().tabbarVC();
    ASSERT_TRUE(tabs);
    auto window = kit::Application::shared().keyWindow();
    const auto controllers = tabs->viewControllers();
    // Counts the tabs really examined. Tabs without a navigation stack or a menu button are
    // skipped, and without the minimum at the end the test could pass by skipping them all.
    size_t checked = 0;
    for (size_t index = 0; index < controllers.size(); ++index) {
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(controllers[index]);
        if (!navigation || navigation->viewControllers().empty())
            continue;
        tabs->setSelectedIndex(static_cast<int>(index));
        runFor(1);
        closeInterstitial(0);
        window->layoutIfNeeded();
        auto& root = *navigation->viewControllers().front()->view();
        auto menuButton = menuButtonIn(root);
        if (!menuButton)
            continue;
        ++checked;
        for (auto& button : kit::testing::findAll<kit::Button>(root)) {
            // The menu button itself starts as not shown, which keeps it from being compared with
            // itself. For the others the walk stops before the root, and any hidden view on the
            // way rules the button out.
            bool shown = button != menuButton;
            for (auto view = std::static_pointer_cast<kit::View>(button); shown && view && view.get() != &root; view = view->superview())
                shown = !view->isHidden();
            if (!shown)
                continue;
            const kit::Rect area = button->convert(button->bounds(), &root);
            // Both frames are converted to the root's coordinates. Only the centre of the other
            // button is tested, so one that merely overlaps an edge of the menu button does not
            // fail.
            EXPECT_FALSE(menuButton->convert(menuButton->bounds(), &root).contains({ area.midX(), area.midY() }))
                << "tab " << index << ": a button of the screen shows through the menu glyph";
        }
    }
    EXPECT_GE(checked, 10u);
}

#include "kit/host/WindowInput.h"

TEST_F(AppOnSampleWorldTest, TheOpenSideMenuClosesByItsMenuButtonAndByEscape)
{
    launch();
    closeInterstitial();
    auto home = showTab<HomeViewController>();
    ASSERT_TRUE(home);
    closeInterstitial(0);
    auto window = kit::Application::shared().keyWindow();
    auto openMenu = [&] {
        window->layoutIfNeeded();
        auto menuButton = menuButtonIn(*home->view());
        // EXPECT and not ASSERT: the lambda returns a value, and a fatal assertion works only in a
        // function that returns nothing.
        EXPECT_TRUE(menuButton && kit::testing::tap(*menuButton));
        runFor(1);
        auto menu = SideMenuPresenter::shared().menuScreen();
        return menu && menu->view()->window();
    };
    auto homeTakesTaps = [&] {
        window->layoutIfNeeded();
        auto middle = home->view()->convert(kit::Point { home->view()->bounds().midX(), home->view()->bounds().midY() }, window.get());
        // The middle of the home screen belongs to it only while nothing lies above, so this tells
        // both that the menu covers the feed and that it has gone.
        return isInside(window->hitTest(middle), *home->view());
    };

    // The menu button where the tabs show theirs, on the menu itself.
    ASSERT_TRUE(openMenu());
    EXPECT_FALSE(homeTakesTaps()) << "the menu covers the feed";
    auto menu = SideMenuPresenter::shared().menuScreen();
    std::shared_ptr<kit::Button> close;
    // Searches the menu's own view, not the home screen, for a button with the same identifier,
    // and takes only one that is in a window.
    for (auto& button : kit::testing::findAll<kit::Button>(*menu->view()))
        if (button->identifier() == TabMenuButton::identifier && button->window())
            close = button;
    ASSERT_TRUE(close) << "the menu shows a menu button";
    ASSERT_TRUE(kit::testing::tap(*close));
    runFor(1);
    EXPECT_FALSE(menu->view()->window());
    EXPECT_TRUE(homeTakesTaps());
    // The ad controller keeps its own note of an open menu, so it has to be cleared along with the
    // menu's view.
    EXPECT_FALSE(appDelegate().interstitials().isMenuOpening());

    // Escape.
    closeInterstitial(0);
    ASSERT_TRUE(openMenu());
    // True means that the key was used by something on screen, here by the menu.
    EXPECT_TRUE(kit::WindowInput::escape(*window));
    runFor(1);
    EXPECT_FALSE(menu->view()->window());
    EXPECT_TRUE(homeTakesTaps());
    SideMenuPresenter::reset();
}

// Another league picked with a finger covers the screen while it loads,
// yet the tab's menu button stays on top of the title bar: it still takes
// a tap and opens the side menu.
TEST_F(AppOnSampleWorldTest, TheTablesMenuButtonStillOpensTheMenuAfterAnotherLeagueIsPicked)
{
    launch();
    closeInterstitial();
    auto tables = showTab<LeagueRankViewController>();
    ASSERT_TRUE(tables);
    closeInterstitial(0);
    // The first league's table must be in before another is picked, so that the second wait really
    // sees a change of standings.
    ASSERT_TRUE(runUntilDone([&] {
        kit::mainRunLoop().drain();
        return showsText("Northbridge Rovers");
    }));
    auto window = kit::Application::shared().keyWindow();
    window->layoutIfNeeded();
    ASSERT_TRUE(kit::testing::tapText(*tables->view(), "La Liga"));
    // Picking a league may bring up an ad, and it would take the tap meant for the menu button.
    closeInterstitial();
    ASSERT_TRUE(runUntilDone([&] {
        kit::mainRunLoop().drain();
        return showsText("Real Costaverde");
    })) << "the second league's standings";
    window->layoutIfNeeded();
    // Looked up only after the second standings have loaded, so the tap meets the views in the
    // order that loading left them.
    auto menuButton = menuButtonIn(*tables->view());
    ASSERT_TRUE(menuButton);
    EXPECT_TRUE(kit::testing::tap(*menuButton)) << "nothing lies over the menu button";
    runFor(1);
    auto menu = SideMenuPresenter::shared().menuScreen();
    EXPECT_TRUE(menu && menu->view()->window()) << "the side menu opened";
    SideMenuPresenter::reset();
}

TEST_F(AppOnSampleWorldTest, TheHomeFeedShowsItsSectionTitlesItsLastCardAboveTheBannerAndFoldsTheMenuButtonWithItsHeader)
{
    launch();
    closeInterstitial();
    auto home = showTab<HomeViewController>();
    ASSERT_TRUE(home && home->collectionDataView());
    closeInterstitial(0);
    auto window = kit::Application::shared().keyWindow();
    auto feed = home->collectionDataView();
    auto shownText = [&](const std::string& text) {
        window->layoutIfNeeded();
        auto view = kit::testing::findByText(*feed, text);
        if (!view || !view->window())
            return false;
        // A title under a hidden or almost transparent parent is not seen, so the whole chain up
        // to the top is checked.
        for (auto v = view; v; v = v->superview())
            if (v->isHidden() || v->alpha() < 0.01)
                return false;
        // A text can be found although it is scrolled away, so it must also overlap the window and
        // have some height.
        auto frame = view->convert(view->bounds(), window.get());
        return frame.intersects(window->bounds()) && frame.height() > 0;
    };
    // The sample's sections are titled as a deployment titles them.
    EXPECT_TRUE(runUntilDone([&] {
        kit::mainRunLoop().runFor(0.1);
        return shownText("Top Stories") && shownText("Live Now");
    })) << "the first sections' titles";

    // The corner where the menu button shows, drawn with and without it.
    auto menuButton = menuButtonIn(*home->view());
    ASSERT_TRUE(menuButton);
    // Measured once, while the header is open. Later pictures read this same patch of the window
    // even after the button has moved or folded away.
    const kit::Rect corner = menuButton->convert(menuButton->bounds(), window.get());
    auto cornerPixels = [&] {
        auto picture = kit::Renderer::renderView(*window, 1.0);
        std::vector<uint32_t> pixels;
        for (int y = int(corner.minY()); y < int(corner.maxY()); ++y)
            for (int x = int(corner.minX()); x < int(corner.maxX()); ++x)
                pixels.push_back(picture->pixel(x, y));
        return pixels;
    };
    // Draws the patch with the button hidden and then shows the button again. If the result equals
    // the normal picture, the button adds nothing a user could see; if it differs, its glyph is
    // visible.
    auto withoutButton = [&] {
        menuButton->setHidden(true);
        auto pixels = cornerPixels();
        menuButton->setHidden(false);
        return pixels;
    };
    EXPECT_NE(cornerPixels(), withoutButton()) << "the glyph shows over the open header";

    // Scrolled down by a finger, the header folds away, and the glyph with it.
    const kit::Point from { window->bounds().midX(), window->bounds().height() * 0.7 };
    // Three upward drags of 250 points make 750 in all, a good margin over the offset of 400
    // required below.
    for (int turn = 0; turn < 3; ++turn) {
        kit::testing::drag(*feed, from, { from.x, from.y - 250 }, 10, 0.5);
        runFor(1);
    }
    ASSERT_GT(feed->contentOffset().y, 400);
    EXPECT_EQ(cornerPixels(), withoutButton()) << "no glyph over the feed";
    // A button can be invisible and still take taps, so the corner is also hit tested.
    EXPECT_FALSE(isInside(window->hitTest({ corner.midX(), corner.midY() }), *menuButton)) << "nor a button there";

    // At the end of the feed the last card lies whole above the banner.
    auto banner = appDelegate().overlays().bannerAdView();
    ASSERT_TRUE(banner && !banner->isHidden());
    feed->setContentOffset(feed->maximumContentOffset(), false);
    window->layoutIfNeeded();
    double lastBottom = 0;
    // Takes the lowest bottom edge of the cells in place; those detached, hidden or without height
    // are left out, as they do not show. With no such cell the value would stay 0.
    for (auto& cell : kit::testing::findAll<kit::CollectionViewCell>(*feed))
        if (cell->superview() && !cell->isHidden() && cell->frame().height() > 0)
            lastBottom = std::max(lastBottom, cell->convert(cell->bounds(), window.get()).maxY());
    EXPECT_LE(lastBottom, banner->frame().minY() + 0.5);
}

TEST_F(AppOnSampleWorldTest, OnASideMenuDestinationTheBannerSitsAtTheBottomWithNothingBelowIt)
{
    // Live scores leave the tab bar alone; the playlists ask for it as they appear.
    struct Row {
        const char* name;
        kit::DeviceProfile profile;
        const char* type;
    };
    for (const auto& row : { Row { "scores on a phone", kit::DeviceProfile::phone(), "score" },
             Row { "scores on a notch", kit::DeviceProfile::notchPhone(), "score" },
             Row { "playlists on a phone", kit::DeviceProfile::phone(), "lcplaylist" } }) {
        SCOPED_TRACE(row.name);
        const auto& profile = row.profile;
        // The profile is set before the constants are reset and the app is launched, as both
        // depend on the device.
        kit::Screen::setProfile(profile);
        resetScreenConstants(); // each launch reads its own device's facts
        launch();
        closeInterstitial();
        auto window = kit::Application::shared().keyWindow();
        auto tabs = appDelegate().tabbarVC();
        auto home = showTab<HomeViewController>();
        ASSERT_TRUE(home);
        closeInterstitial(0);
        window->layoutIfNeeded();
        auto menuButton = menuButtonIn(*home->view());
        ASSERT_TRUE(menuButton && kit::testing::tap(*menuButton));
        runFor(1);
        auto menu = SideMenuPresenter::shared().menuScreen();
        auto navigation = SideMenuPresenter::shared().menuNavigationController();
        std::optional<kit::IndexPath> scoresRow;
        // Copied out because the inner loop below names its counter row too and hides the outer
        // one.
        const std::string wanted = row.type;
        for (const auto& [section, items] : menu->sections())
            for (size_t row = 0; row < items.size(); ++row)
                if (items[row].type == wanted)
                    scoresRow = kit::IndexPath { section, int(row) };
        ASSERT_TRUE(scoresRow && kit::testing::pickRow(*menu->tblMenu(), *scoresRow));
        runFor(1);
        closeInterstitial();
        auto scores = navigation->topViewController();
        // The menu is itself the first screen on this stack, so a top screen other than the menu
        // shows that the destination opened.
        ASSERT_TRUE(scores && scores != menu);
        window->layoutIfNeeded();

        // What lies under the strip between the banner and the window's bottom
        // (above the home indicator's inset): nothing of the screen's list.
        auto banner = appDelegate().overlays().bannerAdView();
        ASSERT_TRUE(banner->window() && !banner->isHidden());
        // On a device without a home indicator this is the window's edge. In a window 812 high
        // with an inset of 34 it is 778.
        const double bottom = window->bounds().maxY() - profile.safeAreaInsets.bottom;
        EXPECT_NEAR(banner->frame().maxY(), bottom, 0.5) << "the banner's bottom is the window's";
        EXPECT_TRUE(isInside(viewUnderTheBanner(), *banner)) << "the banner is in front";
        const kit::Point below { window->bounds().midX(), (banner->frame().maxY() + bottom) / 2 };
        // The middle of the gap is tested only when the gap is more than a point high; otherwise
        // the point would fall on the banner's own edge.
        if (bottom - banner->frame().maxY() > 1) {
            EXPECT_FALSE(isInside(window->hitTest(below), *scores->view())) << "no strip of the list below the banner";
        }

        // Back in the app the banner sits above the tab bar again.
        navigation->popToRoot(false);
        // Without animation, straight after the return to the menu's first screen; the second that
        // follows lets the banner move back above the tab bar.
        SideMenuPresenter::shared().dismissMenu(false);
        runFor(1);
        window->layoutIfNeeded();
        auto bar = tabs->tabBar();
        EXPECT_NEAR(banner->frame().maxY(), bar->convert(bar->bounds(), window.get()).minY(), 0.5);

        // Each row starts the app anew, so the presenter, the application and its delegate are all
        // dropped before the next launch.
        SideMenuPresenter::reset();
        kit::Application::reset();
        AppDelegate::resetShared();
    }
    // Leaves the global profile as the phone, because the last row run need not be the one a later
    // test expects.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
}
