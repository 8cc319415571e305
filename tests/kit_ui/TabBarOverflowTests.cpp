// A tab bar controller with more tabs than its bar holds: the bar's More
// item, the list behind it and the tabs shown through it.
#include "kit/draw/Renderer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Button.h"
#include "kit/ui/MoreListController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace kit;

// The counter starts at zero for each new screen, so a reading of 1 in a test means the screen was
// told exactly once that it will appear.
class Screenful : public ViewController {
public:
    int appeared = 0;
    void viewWillAppear(bool) override { ++appeared; }
};

class TabBarOverflowTest : public kit::testing::UITest {
protected:
    // `count` tabs named "Tab 0", "Tab 1", …, each a screen in its own
    // navigation controller, as the app builds them.
    void build(int count)
    {
        // The cases of one test may build several times. Clearing first keeps screens[i] in step
        // with tab i of the latest build, which the tests rely on when they index both lists with
        // the same number.
        screens.clear();
        std::vector<std::shared_ptr<ViewController>> navigations;
        for (int i = 0; i < count; ++i) {
            auto screen = std::make_shared<Screenful>();
            // The tab is the navigation controller, not the screen inside it. So
            // viewControllers()[i] is the navigation controller whose root is screens[i], and the
            // title and picture are set on the navigation controller's item.
            auto navigation = NavigationController::withRoot(screen);
            navigation->tabBarItem().title = "Tab " + std::to_string(i);
            navigation->tabBarItem().image = std::make_shared<Image>(50, 50, 2.0);
            screens.push_back(screen);
            navigations.push_back(navigation);
        }
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers(navigations);
        show(tabs);
    }

    // Titles come in bar order and include the More item when there is one, so a full phone bar
    // reads four tab titles and then "More".
    std::vector<std::string> barTitles() const
    {
        std::vector<std::string> titles;
        for (auto& item : tabs->tabBar()->items())
            titles.push_back(item.title);
        return titles;
    }

    std::shared_ptr<MoreListController> moreList() const
    {
        // The list is the root of the More navigation controller, so front() finds it even while a
        // tab is pushed on top. The cast gives null if the root is of another type.
        return std::dynamic_pointer_cast<MoreListController>(tabs->moreNavigationController()->viewControllers().front());
    }

    // A row without a cell is skipped, which leaves the result shorter than the expected list and
    // makes the comparison fail. Rows are read straight from the table, so the list should be on
    // screen first.
    std::vector<std::string> moreRowTitles() const
    {
        std::vector<std::string> titles;
        auto table = moreList()->tableView();
        for (int row = 0; row < table->numberOfRows(0); ++row)
            if (auto cell = table->cellForRow({ 0, row }))
                titles.push_back(cell->textLabel()->text());
        return titles;
    }

    // The More item is the last on the bar, hence back(). Call this only when the tabs overflow:
    // on a bar that holds them all, the last button is an ordinary tab. ASSERT_TRUE leaves just
    // this helper when it fails, and the calling test runs on. The final second of run time lets
    // the change of screen settle.
    void tapMore()
    {
        // Layout comes first so that the item buttons match the current items and have their
        // frames before the tap looks for one.
        window->layoutIfNeeded();
        ASSERT_TRUE(kit::testing::tap(*tabs->tabBar()->itemButtons().back()));
        runFor(1);
    }

    std::shared_ptr<TabBarController> tabs;
    std::vector<std::shared_ptr<Screenful>> screens;
};

TEST_F(TabBarOverflowTest, TheBarSplitsAtTheDevicesCount)
{
    // One device and tab count, with the titles expected on the bar and in the More list. An empty
    // `listed` stands for a bar without a More item.
    struct Case {
        DeviceProfile profile;
        int tabs;
        std::vector<std::string> bar;
        std::vector<std::string> listed;
    };
    // More takes a slot of its own. On a phone with five slots, 5 tabs fit, while 7 leave "Tab 0"
    // to "Tab 3" on the bar and put 7 - 4 = 3 in the list. On the pad with eight slots, 8 tabs
    // fit, and 10 leave seven on the bar and three in the list.
    const std::vector<Case> cases = {
        { DeviceProfile::phone(), 5, { "Tab 0", "Tab 1", "Tab 2", "Tab 3", "Tab 4" }, {} },
        { DeviceProfile::phone(), 7, { "Tab 0", "Tab 1", "Tab 2", "Tab 3", "More" }, { "Tab 4", "Tab 5", "Tab 6" } },
        { DeviceProfile::notchPhone(), 6, { "Tab 0", "Tab 1", "Tab 2", "Tab 3", "More" }, { "Tab 4", "Tab 5" } },
        { DeviceProfile::pad(), 8, { "Tab 0", "Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5", "Tab 6", "Tab 7" }, {} },
        { DeviceProfile::pad(), 10, { "Tab 0", "Tab 1", "Tab 2", "Tab 3", "Tab 4", "Tab 5", "Tab 6", "More" }, { "Tab 7", "Tab 8", "Tab 9" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tabs) + " tabs at width " + std::to_string(c.profile.size.width));
        // The profile is set before the window and the tabs are made, so both are built under the
        // device of this case. A window kept from the case before would have been made under
        // another one.
        Screen::setProfile(c.profile);
        window = std::make_shared<Window>();
        build(c.tabs);
        EXPECT_EQ(barTitles(), c.bar);
        EXPECT_EQ(tabs->hasMoreTab(), !c.listed.empty());
        window->layoutIfNeeded();
        // This stops the test on a wrong count, as the next step takes back() and needs at least
        // one button.
        ASSERT_EQ(tabs->tabBar()->itemButtons().size(), c.bar.size());
        // The items share the bar's width evenly.
        auto last = tabs->tabBar()->itemButtons().back()->frame();
        // Looking at the last button is enough to catch a bar that falls short or runs over: five
        // items on a bar 320 wide take 64 each, and the fifth ends at 5 * 64 = 320.
        EXPECT_DOUBLE_EQ(last.maxX(), tabs->tabBar()->bounds().width());
        EXPECT_EQ(tabs->selectedIndex(), 0);
        // Without a More item there is no list to open, and tapMore() would pick the last ordinary
        // tab instead.
        if (c.listed.empty())
            continue;
        tapMore();
        EXPECT_EQ(moreRowTitles(), c.listed);
    }
}

TEST_F(TabBarOverflowTest, TheMoreListShowsTheRestAndPushesThePickedScreen)
{
    build(7);
    // Records which controllers the tab bar controller asks about, as plain addresses to compare,
    // and allows each selection so that the tap goes through.
    struct Delegate : TabBarControllerDelegate {
        std::vector<ViewController*> asked;
        bool shouldSelect(TabBarController&, ViewController& c) override
        {
            asked.push_back(&c);
            return true;
        }
    };
    // The local pointer keeps the delegate alive to the end of the test, whatever kind of
    // reference the tab bar controller holds.
    auto delegate = std::make_shared<Delegate>();
    tabs->setDelegate(delegate);
    auto more = tabs->moreNavigationController();

    tapMore();
    EXPECT_EQ(delegate->asked, std::vector<ViewController*> { more.get() }) << "the delegate is asked about the More tab";
    EXPECT_TRUE(tabs->isMoreSelected());
    // While the list itself shows, none of the seven tabs is selected, so the index is -1. The bar
    // has its own count, by slot: More stands after four tabs, in slot 4.
    EXPECT_EQ(tabs->selectedIndex(), -1);
    EXPECT_EQ(tabs->selectedViewController(), more);
    EXPECT_EQ(tabs->tabBar()->selectedIndex(), 4);
    EXPECT_TRUE(moreList()->view()->window()) << "the list is on screen";
    EXPECT_EQ(kit::testing::visibleController(), moreList());

    // Each row: the tab's title and picture (the mark is drawn, see below).
    auto table = moreList()->tableView();
    window->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRows(0), 3);
    // Row numbers start over in the list. The first four tabs stay on the bar, so row 1 is tab 4 +
    // 1 = 5.
    auto row = table->cellForRow({ 0, 1 });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Tab 5");
    ASSERT_TRUE(row->imageView()->image());
    // Widths in pixels are compared instead of the image pointers, so the row may hold its own
    // copy of the picture.
    EXPECT_EQ(row->imageView()->image()->pixelWidth(), tabs->viewControllers()[5]->tabBarItem().image->pixelWidth());
    EXPECT_TRUE(row->imageView()->rendersAsTemplate()) << "tinted like the bar";
    EXPECT_GT(row->imageView()->frame().width(), 0);

    // Picking the row pushes tab 5 with its whole navigation controller onto the More stack. From
    // here on selectedIndex() is the tab's place among all seven, no longer -1.
    ASSERT_TRUE(kit::testing::pickRow(*table, { 0, 1 }));
    runFor(1);
    EXPECT_EQ(tabs->selectedIndex(), 5);
    EXPECT_EQ(tabs->selectedViewController(), tabs->viewControllers()[5]);
    EXPECT_EQ(more->topViewController(), tabs->viewControllers()[5]);
    EXPECT_TRUE(screens[5]->view()->window());
    // The screen sits two navigation controllers deep, and still it must be told only once that it
    // appears.
    EXPECT_EQ(screens[5]->appeared, 1);
    EXPECT_EQ(kit::testing::visibleController(), screens[5]);
    EXPECT_EQ(screens[5]->tabBarController(), tabs);
    EXPECT_EQ(tabs->tabBar()->selectedIndex(), 4) << "the More item stays selected";
    // The screen pushes within its own navigation controller, under no second bar.
    EXPECT_EQ(screens[5]->navigationController(), tabs->viewControllers()[5]);
    // The pushed tab brings a navigation bar of its own, so the outer one has to be hidden while
    // the tab shows and come back with the list.
    EXPECT_TRUE(more->isNavigationBarHidden());
    auto detail = std::make_shared<ViewController>();
    // The detail goes onto the inner stack of tab 5. The More stack still has that tab on top, so
    // the next tap on More has to leave the tab as a whole, not just the detail.
    screens[5]->navigationController()->push(detail, false);
    runFor(1);
    EXPECT_EQ(kit::testing::visibleController(), detail);

    // A second tap on More goes back to the list; the tab is the tab bar's again.
    tapMore();
    EXPECT_EQ(more->topViewController(), moreList());
    EXPECT_FALSE(more->isNavigationBarHidden());
    EXPECT_EQ(tabs->selectedIndex(), -1);
    // The view stays loaded after the pop, so its window is what tells whether the screen is still
    // showing.
    EXPECT_FALSE(screens[5]->view()->window());
    EXPECT_EQ(tabs->viewControllers()[5]->parent(), tabs);

    // A tab on the bar leaves the More tab.
    ASSERT_TRUE(kit::testing::tap(*tabs->tabBar()->itemButtons()[2]));
    runFor(1);
    EXPECT_FALSE(tabs->isMoreSelected());
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_TRUE(screens[2]->view()->window());
    EXPECT_FALSE(moreList()->view()->window());
}

TEST_F(TabBarOverflowTest, SelectingAnOverflowedIndexShowsItThroughMore)
{
    build(7);
    auto more = tabs->moreNavigationController();
    // `index` counts all tabs, while `barSelected` is a slot on the bar. The two agree for the
    // first four tabs, and tabs 4 to 6 all map to slot 4.
    struct Step {
        int index;
        bool throughMore;
        int barSelected;
    };
    // The order covers the kinds of change: 6 to 4 swaps one overflowed tab for another, 4 to 1
    // leaves More, 1 to 4 enters it from the bar, and 4 to 3 crosses the border between the first
    // listed tab and the last one on the bar.
    for (const auto& s : std::vector<Step> { { 6, true, 4 }, { 4, true, 4 }, { 1, false, 1 }, { 4, true, 4 }, { 3, false, 3 } }) {
        SCOPED_TRACE(s.index);
        tabs->setSelectedIndex(s.index);
        runFor(1);
        EXPECT_EQ(tabs->selectedIndex(), s.index);
        EXPECT_EQ(tabs->selectedViewController(), tabs->viewControllers()[static_cast<size_t>(s.index)]);
        EXPECT_EQ(tabs->isMoreSelected(), s.throughMore);
        EXPECT_EQ(tabs->tabBar()->selectedIndex(), s.barSelected);
        EXPECT_TRUE(screens[static_cast<size_t>(s.index)]->view()->window());
        EXPECT_EQ(kit::testing::visibleController(), screens[static_cast<size_t>(s.index)]);
        if (s.throughMore) {
            // The stack must be exactly the list and the chosen tab. Going from tab 6 to tab 4
            // therefore replaces the one with the other and does not pile them up. The outer
            // parentheses keep the commas inside the braces from splitting the macro's arguments.
            EXPECT_EQ(more->viewControllers(), (std::vector<std::shared_ptr<ViewController>> { moreList(), tabs->viewControllers()[static_cast<size_t>(s.index)] }));
        }
        for (size_t other = 0; other < screens.size(); ++other) {
            if (static_cast<int>(other) != s.index) {
                // isViewLoaded() is tested first so that view() is not called on a screen that has
                // not been shown yet.
                EXPECT_FALSE(screens[other]->isViewLoaded() && screens[other]->view()->window()) << other;
            }
        }
    }
    // Selecting by controller works the same way, also for the More tab itself.
    tabs->setSelectedViewController(tabs->viewControllers()[5].get());
    runFor(1);
    EXPECT_EQ(tabs->selectedIndex(), 5);
    EXPECT_TRUE(tabs->isMoreSelected());
    // Leaving for tab 0 and coming back by controller keeps the More stack as it was, so the index
    // is 5 again and not -1. This differs from a tap on More while it is already selected, which
    // returns to the list.
    tabs->setSelectedIndex(0);
    tabs->setSelectedViewController(more.get());
    runFor(1);
    EXPECT_EQ(tabs->selectedIndex(), 5) << "the More tab keeps the screen it showed";
    EXPECT_EQ(more->topViewController(), tabs->viewControllers()[5]);
    EXPECT_TRUE(more->view()->window());
    // The tab's view has to hang directly in the More controller's view. Index and stack could
    // both be right with the view left elsewhere.
    EXPECT_TRUE(tabs->viewControllers()[5]->view()->superview() == more->view()) ;
    EXPECT_TRUE(screens[5]->view()->window());

    // New tabs that fit the bar drop the More tab.
    tabs->setViewControllers({ tabs->viewControllers()[5], tabs->viewControllers()[0] });
    runFor(1);
    EXPECT_FALSE(tabs->hasMoreTab());
    EXPECT_FALSE(tabs->isMoreSelected());
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(barTitles(), (std::vector<std::string> { "Tab 5", "Tab 0" }));
    EXPECT_TRUE(screens[5]->view()->window());
    // The tab was inside the More stack a moment ago. With More gone, its parent has to be the tab
    // bar controller itself.
    EXPECT_EQ(screens[5]->navigationController()->parent(), tabs);
}

TEST_F(TabBarOverflowTest, ABadgeOnAnOverflowedTabShowsOnItsRowNotOnTheMoreItem)
{
    // Six tabs leave four on the bar and two in the list: row 0 is tab 4 and row 1 is tab 5.
    build(6);
    tapMore();
    // Returns the badge text of a list row, or an empty string when no badge is on screen. A
    // missing cell gives "no row" instead, so it can't pass for a row without a badge. Labels
    // outside the window are passed over, since a row may keep a hidden one.
    auto badgeOnRow = [&](int row) -> std::string {
        window->layoutIfNeeded();
        auto cell = moreList()->tableView()->cellForRow({ 0, row });
        if (!cell)
            return "no row";
        for (auto& label : kit::testing::findAll<Label>(*cell))
            if (label->identifier() == MoreListController::badgeIdentifier && label->window())
                return label->text();
        return "";
    };
    // Counts the labels in the bar's buttons other than each button's title. Any extra label is
    // taken for a badge, so the result is 0 when no item on the bar carries one.
    auto barBadges = [&] {
        window->layoutIfNeeded();
        int count = 0;
        for (auto& button : tabs->tabBar()->itemButtons())
            for (auto& label : kit::testing::findAll<Label>(*button))
                count += label != button->titleLabel() ? 1 : 0;
        return count;
    };

    tabs->viewControllers()[5]->tabBarItem().badgeValue = "3";
    // Marking the bar gives the layout call at the start of both helpers something to do, so the
    // new value is in place before they look.
    tabs->tabBar()->setNeedsLayout();
    EXPECT_EQ(badgeOnRow(1), "3") << "the list on screen updates";
    EXPECT_EQ(badgeOnRow(0), "");
    // The badge must not reach the More item's data either, not merely go undrawn.
    EXPECT_FALSE(tabs->tabBar()->items().back().badgeValue);
    EXPECT_EQ(barBadges(), 0);

    tabs->viewControllers()[1]->tabBarItem().badgeValue = "1";
    tabs->tabBar()->setNeedsLayout();
    EXPECT_EQ(barBadges(), 1) << "a tab on the bar still shows its own";

    // The value is an optional, so reset() means no badge at all, which is not the same as an
    // empty text.
    tabs->viewControllers()[5]->tabBarItem().badgeValue.reset();
    tabs->tabBar()->setNeedsLayout();
    EXPECT_EQ(badgeOnRow(1), "");
}

TEST_F(TabBarOverflowTest, EveryRowDrawsTheTablesDisclosureMarkAfterItsBadge)
{
    build(7);
    // Set before the list is opened, so the row gets its badge when it is first shown. Tab 5 is
    // row 1 here.
    tabs->viewControllers()[5]->tabBarItem().badgeValue = "12";
    tapMore();
    window->layoutIfNeeded();
    // At scale 1.0 one pixel is one point, so window coordinates can be used directly to read the
    // picture.
    auto image = Renderer::renderView(*window, 1.0);
    auto table = moreList()->tableView();
    // The mark is a light grey chevron just inside the row's right edge, as
    // every other table draws it; nothing dark (a text glyph) stands there.
    auto isMark = [](uint32_t p) {
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return r > 0xb0 && r < 0xf0 && std::abs(r - g) < 8 && b >= r && b - r < 16;
    };
    auto isRed = [](uint32_t p) { return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 120 && (p & 0xff) < 120; };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = table->cellForRow({ 0, row });
        ASSERT_TRUE(cell);
        Rect frame = cell->convert(cell->bounds(), window.get());
        // Two areas of 17 pixel rows around the row's middle are searched. The mark's runs from 30
        // to 9 points before the right edge, 22 * 17 = 374 pixels. The badge's runs from 70 to 35
        // points before it, 36 * 17 = 612 pixels.
        int marks = 0, dark = 0, red = 0;
        for (int y = static_cast<int>(frame.midY()) - 8; y <= static_cast<int>(frame.midY()) + 8; ++y) {
            for (int x = static_cast<int>(frame.maxX()) - 30; x < static_cast<int>(frame.maxX()) - 8; ++x) {
                uint32_t p = image->pixel(x, y);
                marks += isMark(p) ? 1 : 0;
                // Only blue is tested, so strong red counts as dark too. A badge that slid under
                // the mark would fail here as well as dark text.
                dark += (p & 0xff) < 0xa0 ? 1 : 0;
            }
            for (int x = static_cast<int>(frame.maxX()) - 70; x < static_cast<int>(frame.maxX()) - 34; ++x)
                red += isRed(image->pixel(x, y)) ? 1 : 0;
        }
        EXPECT_GT(marks, 25) << "the disclosure mark is drawn";
        EXPECT_EQ(dark, 0);
        if (row == 1)
            EXPECT_GT(red, 100) << "the badge sits before the mark";
        else
            EXPECT_EQ(red, 0);
    }
}

TEST_F(TabBarOverflowTest, TheBarDrawsTheMoreItemsDotsInItsTint)
{
    build(6);
    // The tint becomes a green of about 204 out of 255, well over the 150 that `green` asks for.
    // The white bar lets the gaps between the dots be compared with pure white.
    tabs->tabBar()->setTintColor(Color::rgba(0, 0.8, 0));
    tabs->tabBar()->barTintColor = Color::white();
    // The dots' centres and the gaps between them, in window pixels.
    auto sample = [&] {
        window->layoutIfNeeded();
        auto image = Renderer::renderView(*window, 1.0);
        auto more = tabs->tabBar()->itemButtons().back();
        EXPECT_EQ(more->titleLabel()->text(), "More");
        auto glyph = more->imageView()->convert(more->imageView()->bounds(), window.get());
        std::vector<uint32_t> pixels;
        for (double dx : { -8.5, -4.25, 0.0, 4.25, 8.5 })
            pixels.push_back(image->pixel(static_cast<int>(glyph.midX() + dx), static_cast<int>(glyph.midY())));
        return pixels;
    };
    auto green = [](uint32_t p) { return ((p >> 8) & 0xff) > 150 && ((p >> 16) & 0xff) < 80 && (p & 0xff) < 80; };
    auto gray = [](uint32_t p) {
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return std::abs(r - g) < 20 && std::abs(g - b) < 20 && r > 90 && r < 170;
    };
    // The mask drops the top eight bits, so only the colour is compared.
    auto white = [](uint32_t p) { return (p & 0xffffff) == 0xffffff; };

    // Tab 0 is selected at this point, so the More item is drawn in the grey of an unselected item
    // and the green must not show yet.
    auto plain = sample();
    EXPECT_TRUE(gray(plain[0]) && gray(plain[2]) && gray(plain[4])) << std::hex << plain[0] << " " << plain[2] << " " << plain[4];
    EXPECT_TRUE(white(plain[1]) && white(plain[3])) << std::hex << plain[1] << " " << plain[3];

    tapMore();
    // After the tap the dots take the tint, and the gaps must stay white: a filled block in the
    // tint colour would pass the dot check alone.
    auto selected = sample();
    EXPECT_TRUE(green(selected[0]) && green(selected[2]) && green(selected[4])) << std::hex << selected[2];
    EXPECT_TRUE(white(selected[1]) && white(selected[3]));
}

} // namespace
