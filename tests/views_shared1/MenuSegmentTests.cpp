/*
 * Tests MenuSegmentView, a bar that turns playlist items into segments and reports a newly
 * selected item to its delegate and to analytics. Selections arrive by setting the index on the
 * control, by a tap or by calling didSelectSegmentAtIndex, and the tests compare the recorded
 * titles and action names with what should have come through. Filling the bar leaves nothing
 * selected, so a test has to select before it can expect a report.
 */
#include "SharedViewsTest.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/MenuSegmentView.h"

namespace {

struct SelectionRecorder : MenuSegmentViewDelegate {
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override { picked.push_back(item.title); }
    std::vector<std::string> picked;
};

// The title is what the delegate recorder keeps, the type ends up in the analytics action (video
// gives segment-video), and the note may name a picture for the segment.
PlaylistItem item(const std::string& title, const std::string& type, std::optional<std::string> note = std::nullopt)
{
    PlaylistItem result;
    result.title = title;
    result.type = type;
    result.note = std::move(note);
    return result;
}

class MenuSegmentTest : public SharedViewsTest {
protected:
    void SetUp() override
    {
        // The base goes first, as it resets the settings that the menu takes its theme from.
        SharedViewsTest::SetUp();
        menu = std::make_shared<MenuSegmentView>();
        menu->setDelegate(recorder);
    }

    void fill() { menu->setSegmentItems({ item("Videos", "video"), item("News", "news"), item("Radio", "radio") }); }

    std::shared_ptr<MenuSegmentView> menu;
    std::shared_ptr<SelectionRecorder> recorder = std::make_shared<SelectionRecorder>();
};

TEST_F(MenuSegmentTest, SetUpGivesAThemedFortyPointBarWithNothingSelected)
{
    EXPECT_EQ(menu->frame(), (kit::Rect { 0, 0, 375, 40 }));
    auto& control = *menu->menuItems;
    EXPECT_EQ(control.superview(), menu->containerView());
    EXPECT_EQ(control.selectedSegmentIndex(), -1) << "index 0 without segments selects nothing";
    // A third of the 375 point width, so three segments fill the bar exactly.
    EXPECT_EQ(control.minimumSegmentWidth(), 125);
    EXPECT_EQ(control.indicatorHeight(), 2);
    EXPECT_FALSE(control.showsSlideway());
    EXPECT_EQ(control.textSize(), 16);
    EXPECT_FALSE(control.backgroundColor()) << "the default theme has no bar colour";
    EXPECT_EQ(control.layer().shadowOpacity, 0.4);
    EXPECT_TRUE(recorder->picked.empty());
    EXPECT_TRUE(actions().empty());
}

TEST_F(MenuSegmentTest, FillThenSelectingZeroReportsTheFirstItemOnce)
{
    fill();
    EXPECT_EQ(menu->menuItems->numberOfSegments(), 3);
    EXPECT_EQ(menu->menuItems->selectedSegmentIndex(), -1);
    // The first call moves from -1 to 0 and reports. Repeating 0 is no change, and going back to
    // -1 has no item to report, so one entry remains.
    menu->menuItems->setSelectedSegmentIndex(0);
    menu->menuItems->setSelectedSegmentIndex(0);
    menu->menuItems->setSelectedSegmentIndex(-1);
    EXPECT_EQ(recorder->picked, std::vector<std::string> { "Videos" });
    EXPECT_EQ(actions(), std::vector<std::string> { "segment-video" });
}

TEST_F(MenuSegmentTest, TapsReportChangesButNotTheSelectedSegment)
{
    fill();
    auto root = std::make_shared<kit::ViewController>();
    show(root);
    root->view()->addSubview(menu);
    window->layoutIfNeeded();
    auto buttons = kit::testing::findAll<kit::Button>(*menu->menuItems);
    ASSERT_EQ(buttons.size(), 3u);
    // The buttons come in segment order: 2 is Radio and 1 is News. The second tap on Radio changes
    // nothing, so three taps give two entries.
    ASSERT_TRUE(kit::testing::tap(*buttons[2]));
    ASSERT_TRUE(kit::testing::tap(*buttons[2]));
    ASSERT_TRUE(kit::testing::tap(*buttons[1]));
    EXPECT_EQ(menu->menuItems->selectedSegmentIndex(), 1);
    EXPECT_EQ(recorder->picked, (std::vector<std::string> { "Radio", "News" }));
    EXPECT_EQ(actions(), (std::vector<std::string> { "segment-radio", "segment-news" }));
}

TEST_F(MenuSegmentTest, WithoutDelegateTheActionIsStillLogged)
{
    // Takes away the recorder that SetUp installed; the logging must not depend on it.
    menu->setDelegate({});
    fill();
    menu->menuItems->setSelectedSegmentIndex(1);
    EXPECT_EQ(actions(), std::vector<std::string> { "segment-news" });
}

TEST_F(MenuSegmentTest, RefillingClearsTheSelectionSoTheSameIndexReportsAgain)
{
    fill();
    menu->menuItems->setSelectedSegmentIndex(2);
    // Filling with equal items still puts the index back to -1. Otherwise selecting 2 again would
    // be no change, and Radio would be reported once.
    fill();
    EXPECT_EQ(menu->menuItems->selectedSegmentIndex(), -1);
    menu->menuItems->setSelectedSegmentIndex(2);
    EXPECT_EQ(recorder->picked, (std::vector<std::string> { "Radio", "Radio" }));
}

TEST_F(MenuSegmentTest, EmptyListsAndIndicesPastTheItemsReportNothing)
{
    menu->setSegmentItems({});
    // Index 0 is already past the end of an empty list.
    menu->menuItems->setSelectedSegmentIndex(0);
    EXPECT_EQ(menu->menuItems->numberOfSegments(), 0);
    fill();
    // With three items the last valid index is 2. The first one outside is tried through the
    // control and then on the callback directly, which can be reached without the control.
    menu->menuItems->setSelectedSegmentIndex(3);
    menu->didSelectSegmentAtIndex(3);
    EXPECT_TRUE(recorder->picked.empty());
    EXPECT_TRUE(actions().empty());
}

TEST_F(MenuSegmentTest, NotesNamingBundleImagesBecomePictureSegments)
{
    // A note can name a picture, name one that does not exist, or be absent. In the last two cases
    // the segment shows the title.
    menu->setSegmentItems({ item("Stars", "star", "star"), item("Missing", "x", "no-such-picture"), item("Plain", "p") });
    auto& control = *menu->menuItems;
    ASSERT_EQ(control.numberOfSegments(), 3);
    EXPECT_TRUE(control.segment(0)->segmentImage());
    // A picture replaces the title and does not appear beside it.
    EXPECT_FALSE(control.segment(0)->segmentText());
    EXPECT_EQ(control.segment(1)->segmentText(), "Missing");
    EXPECT_EQ(control.segment(2)->segmentText(), "Plain");
}

TEST_F(MenuSegmentTest, SegmentsUseTheRegularAppFontAndCentreWhenNarrow)
{
    CMSConfig::settings().themeStyle.textColor = kit::Color::white();
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::rgba(0, 1, 0);
    // The menu from SetUp was built under the default theme, so a new one is made after the
    // colours are set. It gets no delegate, as nothing here looks at the reports.
    menu = std::make_shared<MenuSegmentView>();
    menu->setSegmentItems({ item("Live", "live"), item("Fixtures", "fixtures") });
    menu->menuItems->setSelectedSegmentIndex(1);
    menu->layoutIfNeeded();
    auto& control = *menu->menuItems;
    // Two segments take 2 * 125 = 250 of the 375 points. Half of the remaining 125 gives the left
    // margin of 62.5, and the second segment starts at 62.5 + 125 = 187.5.
    EXPECT_EQ(control.segmentFrame(0), (kit::Rect { 62.5, 0, 125, 40 }));
    EXPECT_EQ(control.segmentFrame(1), (kit::Rect { 187.5, 0, 125, 40 }));
    // The 2 point indicator sits on the bottom edge, at 40 - 2 = 38, under the selected segment.
    EXPECT_EQ(control.indicatorView()->frame(), (kit::Rect { 187.5, 38, 125, 2 }));
    auto buttons = kit::testing::findAll<kit::Button>(control);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->titleLabel()->font(), appFont("-Regular", 16));
    // Segment 0 is not selected and keeps the text colour, while the selected one takes the
    // highlight.
    EXPECT_EQ(buttons[0]->currentTitleColor(), kit::Color::white());
    EXPECT_EQ(buttons[1]->currentTitleColor(), kit::Color::rgba(0, 1, 0));
}

} // namespace
