#include "Views/GuideView.h"
#include "Views/NoDataView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/GuidePageCell.h"
#include "Views/SharedViewNibs.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

class PanelTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerSharedViewNibs();
    }
    void TearDown() override
    {
        UITest::TearDown();
        // The carousel test renews the constants for a narrower screen, and they outlast the
        // fixture, so they are reset for the next test.
        resetScreenConstants();
    }
};

class CountingDelegate : public NoDataViewDelegate {
public:
    void didClickedOKButton() override { ++clicks; }
    int clicks = 0;
};

// Checks the partial update rule: an absent argument keeps what is shown, and the button stays
// hidden until a title is first given.
TEST_F(PanelTest, NoDataViewConfigureChangesOnlyWhatItIsGiven)
{
    auto panel = std::make_shared<NoDataView>();
    EXPECT_EQ(panel->frame(), kit::Screen::main().bounds());
    // The panel exposes its subviews as weak references. Locking them once also shows that the nib
    // connected them and that the view tree keeps them alive.
    auto title = panel->lblTitle.lock();
    auto message = panel->lblMessage.lock();
    auto icon = panel->imgIcon.lock();
    auto button = panel->btnOK.lock();
    ASSERT_TRUE(title && message && icon && button);
    EXPECT_TRUE(button->isHidden());

    panel->configure("Hello", "You have not downloaded any audio files yet.", "close", std::nullopt);
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(message->text(), "You have not downloaded any audio files yet.");
    EXPECT_TRUE(icon->image());
    EXPECT_TRUE(button->isHidden());

    panel->configure(std::nullopt, std::nullopt, std::nullopt, "Import Audio");
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(message->text(), "You have not downloaded any audio files yet.");
    EXPECT_TRUE(icon->image());
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->title(kit::ControlState::Normal), "Import Audio");

    // A picture the bundle lacks clears the earlier one; the button stays.
    panel->configure("Nothing here", std::nullopt, "no-such-picture.png", std::nullopt);
    EXPECT_EQ(title->text(), "Nothing here");
    EXPECT_FALSE(icon->image());
    EXPECT_FALSE(button->isHidden());
}

TEST_F(PanelTest, NoDataViewButtonTellsTheDelegate)
{
    auto panel = std::make_shared<NoDataView>();
    // The panel is placed in a visible full-screen window so that the tap can travel through
    // normal touch handling.
    window->setFrame(kit::Screen::main().bounds());
    window->addSubview(panel);
    window->makeKeyAndVisible();
    panel->configure(std::nullopt, std::nullopt, std::nullopt, "Search");

    // Without a delegate the tap does nothing.
    EXPECT_TRUE(kit::testing::tapText(*panel, "Search"));
    auto delegate = std::make_shared<CountingDelegate>();
    panel->setDelegate(delegate);
    EXPECT_TRUE(kit::testing::tapText(*panel, "Search"));
    // Two taps were made, but only the second had a delegate to tell.
    EXPECT_EQ(delegate->clicks, 1);
}

// A page cell that only remembers its title, so the test can see which item the carousel gave to
// which cell.
class RecordingPage : public GuidePageCell {
public:
    void configure(const PlaylistItem& item) override { title = item.title; }
    std::string title;
};

TEST_F(PanelTest, GuideCarouselShowsPagesOf280By120FiveApart)
{
    kit::DeviceProfile narrow = kit::DeviceProfile::phone();
    narrow.size = { 320, 568 };
    kit::Screen::setProfile(narrow);
    // The carousel takes its sizes from the screen constants, so they are renewed after the
    // profile change and before the guide is created.
    resetScreenConstants();
    kit::Nib::registerView(GuideView::pageNibName, [](kit::Responder*) { return std::make_shared<RecordingPage>(); });

    auto guide = std::make_shared<GuideView>();
    EXPECT_EQ(guide->frame(), (kit::Rect { 0, 0, 320, 120 }));
    auto collection = guide->guideCollectionView.lock();
    ASSERT_TRUE(collection);
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->numberOfItems(0), 0);

    const auto& layout = *collection->layout();
    EXPECT_EQ(layout.scrollDirection, kit::CollectionViewFlowLayout::ScrollDirection::Horizontal);
    EXPECT_EQ(layout.itemSize, (kit::Size { 280, 120 }));
    EXPECT_EQ(collection->contentInset(), (kit::EdgeInsets { 0, 5, 0, 5 }));

    std::vector<PlaylistItem> pages;
    for (const char* title : { "Pick", "Mix", "Share" }) {
        PlaylistItem page;
        page.title = title;
        pages.push_back(page);
    }
    guide->setGuideItems(pages);
    // The left inset is 5, so an offset of -5 is the resting position at the start: the first page
    // then appears 5 in from the screen's edge.
    collection->setContentOffset({ -5, 0 });
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->frameForItem({ 0, 0 }), (kit::Rect { 0, 0, 280, 120 }));
    EXPECT_EQ(collection->frameForItem({ 0, 1 }), (kit::Rect { 285, 0, 280, 120 }));
    EXPECT_EQ(collection->frameForItem({ 0, 2 }), (kit::Rect { 570, 0, 280, 120 }));
    // Three pages and two gaps: 3 * 280 + 2 * 5 = 850. The insets are not part of it.
    EXPECT_EQ(collection->layout()->contentSize().width, 850);

    // On screen: the first page whole (5...285) and the start of the second.
    const auto visible = collection->indexPathsForVisibleItems();
    // The second page starts at 285 + 5 = 290 on a 320 wide screen, so 30 of it shows. The third
    // would start at 575 and must not be listed.
    EXPECT_EQ(visible, (std::vector<kit::IndexPath> { { 0, 0 }, { 0, 1 } }));
    auto first = std::dynamic_pointer_cast<RecordingPage>(collection->cellForItem({ 0, 0 }));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "Pick");
}

} // namespace
