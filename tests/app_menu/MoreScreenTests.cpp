/*
 * Checks how the More screen groups its items into sections, sizes its rows and answers taps. Each
 * test writes its items into the shared settings, opens the screen inside a navigation controller
 * and asks the table or the screen directly. Taps are judged by what is presented or pushed on
 * that controller and by the analytics log kept by the base fixture.
 */
#include "MenuTest.h"

#include "App/MoreTableViewCell.h"
#include "App/MoreViewController.h"
#include "App/RateAppViewController.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {
// Keeps the navigation controller of the last opened screen, since pushes and the share sheet are
// checked on it and not on the screen alone.
class MoreScreenTest : public MenuTest {
protected:
    void TearDown() override
    {
        MenuTest::TearDown();
        resetScreenConstants();
    }
    std::shared_ptr<MoreViewController> openMore(PlaylistItems items)
    {
        // The items go into the settings before the screen is made, so it finds them when it
        // loads.
        CMSConfig::settings().settingSections = std::move(items);
        auto more = kit::Storyboard("Main").instantiate<MoreViewController>("MoreViewController");
        navigation = std::make_shared<kit::NavigationController>();
        navigation->push(more, false);
        show(navigation);
        runFor(0.5);
        return more;
    }
    std::shared_ptr<kit::NavigationController> navigation;
};
}

TEST_F(MoreScreenTest, ListsTheSettingSectionsByPriorityUnderSettings)
{
    // Priority 1 has one item and becomes section 0; priority 2 has two and becomes section 1 in
    // list order, so "Rate us" leads it. Priority 12 gets no section.
    auto more = openMore({ menuItem("Rate us", "action", 2, "rate"), menuItem("Share", "action", 1, "share"),
        menuItem("Hidden", "action", 12, "share"), menuItem("Rate again", "action", 2, "rate") });
    ASSERT_TRUE(more);
    auto table = more->tblData();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(table->numberOfRows(1), 2);
    EXPECT_EQ(more->headerView()->lblTitle()->text(), "Settings");
    auto cell = table->cellForRow({ 1, 0 });
    ASSERT_TRUE(std::dynamic_pointer_cast<MoreTableViewCell>(cell));
    EXPECT_EQ(cell->textLabel()->text(), "Rate us");
    // Content inset 10 points on both sides and 1 below.
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().x(), 10);
    // A cell 320 points wide leaves 300 for its content.
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().width(), cell->bounds().width() - 20);
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().height(), cell->bounds().height() - 1);
}

TEST_F(MoreScreenTest, NoSettingSectionsGiveAnEmptyList)
{
    auto more = openMore({});
    // Now the list is absent altogether, not just empty, and a second screen must cope with that
    // too.
    CMSConfig::settings().settingSections.reset();
    auto empty = kit::Storyboard("Main").instantiate<MoreViewController>("MoreViewController");
    empty->loadViewIfNeeded();
    EXPECT_EQ(empty->tblData()->numberOfSections(), 0);
}

TEST_F(MoreScreenTest, RowHeightsOnPhoneAndPad)
{
    for (bool pad : { false, true }) {
        SCOPED_TRACE(pad ? "pad" : "phone");
        kit::Screen::setProfile(pad ? kit::DeviceProfile::pad() : kit::DeviceProfile::phone());
        resetScreenConstants();
        // Equal priorities put all three in section 0. The tall row needs both the "action" type
        // and the "challengeWord" key: the web item shares the key and still gets the plain
        // height.
        auto more = openMore({ menuItem("Word", "action", 1, "challengeWord"), menuItem("Plain", "action", 1, "share"),
            menuItem("Page", "web", 1, "challengeWord") });
        auto table = more->tblData();
        EXPECT_EQ(more->heightForRow(*table, { 0, 0 }), pad ? 160 : 120);
        EXPECT_EQ(more->heightForRow(*table, { 0, 1 }), pad ? 75 : 50);
        EXPECT_EQ(more->heightForRow(*table, { 0, 2 }), pad ? 75 : 50);
    }
}

TEST_F(MoreScreenTest, TapsByKey)
{
    CMSConfig::settings().itunesURL = "https://apps.example.com/app/id123";
    CMSConfig::settings().localize.homeTitle = "Kickmora";
    auto more = openMore({ menuItem("Page", "web", 1, "share"), menuItem("Share", "action", 1, "share"),
        menuItem("Rate", "action", 1, "rate"), menuItem("Setting", "action", 1, "setting") });

    const auto logCount = actions().size();
    // The key is "share", but the type is "web", so the tap neither logs nor presents anything.
    more->didSelectMoreItem({ 0, 0 });
    runFor(0.5);
    EXPECT_EQ(actions().size(), logCount);
    EXPECT_FALSE(more->presentedViewController());

    more->didSelectMoreItem({ 0, 1 });
    EXPECT_TRUE(logged("more-selected-share"));
    // The tap is logged at once, while the share itself is logged only after the loop has run and
    // the sheet is up.
    EXPECT_FALSE(logged("more-share-app"));
    runFor(1);
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->items().size(), 1u);
    EXPECT_EQ(sheet->items()[0].kind, kit::ActivityItem::Kind::Text);
    EXPECT_EQ(sheet->items()[0].text, "https://apps.example.com/app/id123");
    EXPECT_EQ(sheet->subject, "Kickmora");
    EXPECT_TRUE(logged("more-share-app"));
    // The sheet is finished before the next tap, so the rating screen is not opened beneath it.
    sheet->finish(std::nullopt, false);
    runFor(1);

    more->didSelectMoreItem({ 0, 2 });
    runFor(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<RateAppViewController>(navigation->topViewController()));
    EXPECT_TRUE(logged("more-selected-rate"));
    // Takes the rating screen off again, so the next tap starts from More.
    navigation->pop(false);

    const auto before = navigation->viewControllers().size();
    // The "setting" key is logged but pushes nothing, so the stack keeps its depth.
    more->didSelectMoreItem({ 0, 3 });
    runFor(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), before);
    EXPECT_EQ(actions().back(), "more-selected-setting");
}
