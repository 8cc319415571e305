/*
 * Tests the header bars, back bars and section headers: their frames, their theme colours and
 * where a tap ends up. A Recorder acts as delegate and turns callbacks into one ordered list of
 * strings, which the tests compare. Where a back bar has no delegate, the tests look at the
 * navigation stack in the key window instead. Settings and device profile are put in place before
 * the views that depend on them are built.
 */
#include "SharedViewsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/HeaderBackView.h"
#include "Views/HeaderView.h"
#include "Views/NavigationBackView.h"
#include "Views/SectionCollectionReusableView.h"
#include "Views/SectionHeaderView.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

namespace {

// One object serves five delegate interfaces. The strings differ by callback, so a call that
// arrives through the wrong one shows up in the comparison.
struct Recorder : headerViewDelegate, HeaderHomeViewDelegate, NavigationBackViewDelegate, SectionHeaderViewDelegate,
                  SectionCollectionReusableViewDelegate {
    void didSelectedOnSearch() override { calls.push_back("search"); }
    void didSelectedOnFavorite() override { calls.push_back("favorite"); }
    void didClickedLeftButton() override { calls.push_back("left"); }
    void didClickBack() override { calls.push_back("back"); }
    void didSectionHeaderViewDelegateWithSectionItem(const PlaylistItem& item) override
    {
        calls.push_back("section " + item.key);
    }
    void didSelectedMoreWithSectionItem(const PlaylistItem& item) override { calls.push_back("more " + item.key); }
    std::vector<std::string> calls;
};

// Sets the key alone, as that is what the recorder writes out.
PlaylistItem section(const std::string& key)
{
    PlaylistItem item;
    item.key = key;
    return item;
}

class HeaderTest : public SharedViewsTest {
protected:
    // A navigation stack of two screens in the key window; the bar is on the top one.
    std::shared_ptr<kit::NavigationController> showStackOfTwo(const std::shared_ptr<kit::View>& bar)
    {
        auto top = std::make_shared<kit::ViewController>();
        auto navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        // The stack has to be on screen, because a bar without a delegate pops the stack that is
        // visible in the key window.
        show(navigation);
        navigation->push(top, false);
        // Lets the push settle, so the bar goes into a screen that is already in place.
        runFor(1);
        top->view()->addSubview(bar);
        // Gives the bar its final position before a test aims a tap at it.
        window->layoutIfNeeded();
        return navigation;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(HeaderTest, HeaderViewShowsSearchOnlyWhenEnabledAndTitleFromSettings)
{
    struct Case {
        bool searchEnabled;
        std::optional<std::string> homeTitle;
    };
    // The second case covers a hidden search button together with a missing title, which must show
    // as empty text.
    for (auto [searchEnabled, homeTitle] : std::vector<Case> { { true, "Home" }, { false, std::nullopt } }) {
        CMSConfig::settings().isEnableSearch = searchEnabled;
        CMSConfig::settings().localize.homeTitle = homeTitle;
        HeaderView header;
        // The height of 64 is a 20 point status strip plus a 44 point title row.
        EXPECT_EQ(header.frame(), (kit::Rect { 0, 0, 375, 64 }));
        ASSERT_TRUE(header.btnSearch());
        EXPECT_EQ(header.btnSearch()->isHidden(), !searchEnabled);
        EXPECT_EQ(header.lblTopTitle()->text(), homeTitle.value_or(""));
    }
}

TEST_F(HeaderTest, HeaderViewTapsReachTheDelegateOnlyWhenSet)
{
    auto header = std::make_shared<HeaderView>();
    auto root = std::make_shared<kit::ViewController>();
    show(root);
    root->view()->addSubview(header);
    // This tap comes before a delegate is set and must leave no entry: two search taps in this
    // test give a single search in the list.
    ASSERT_TRUE(kit::testing::tap(*header->btnSearch()));
    header->btnFav_Clicked(); // nothing without a delegate
    header->setDelegate(recorder);
    ASSERT_TRUE(kit::testing::tap(*header->btnSearch()));
    auto favourite = kit::testing::findAll<kit::Button>(*header);
    // The favourite button is picked by its position among the buttons found, so the count is
    // checked before the index is used.
    ASSERT_EQ(favourite.size(), 2u);
    ASSERT_TRUE(kit::testing::tap(*favourite[0]));
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "search", "favorite" }));
}

TEST_F(HeaderTest, BarsStartWithTheirPlaceAndHeaderBackViewHidesItsLeftButton)
{
    HeaderBackView header;
    NavigationBackView bar;
    EXPECT_EQ(header.frame(), (kit::Rect { 0, 0, 375, 64 }));
    EXPECT_TRUE(header.btnLeft()->isHidden());
    EXPECT_EQ(bar.frame(), (kit::Rect { 0, 20, 375, 44 }));
    EXPECT_FALSE(bar.btnBack()->isHidden());
}

TEST_F(HeaderTest, OnANotchPhoneEveryBarsTitleRowSitsBelowTheTallerStatusStrip)
{
    // Switched before the bars are built, as their frames are expected to follow the new strip
    // height from the start.
    useProfile(kit::DeviceProfile::notchPhone());
    const double strip = statusBarHeight();
    // Guards the test itself: with a strip of 20 the checks below would also match the ordinary
    // phone layout.
    ASSERT_GT(strip, 20);
    HeaderView header;
    HeaderBackView backHeader;
    NavigationBackView bar;
    // The positions of the title rows are read further down, so layout has to run first.
    header.layoutIfNeeded();
    backHeader.layoutIfNeeded();
    EXPECT_EQ(header.frame(), (kit::Rect { 0, 0, 375, strip + 44 }));
    EXPECT_EQ(backHeader.frame(), (kit::Rect { 0, 0, 375, strip + 44 }));
    EXPECT_EQ(bar.frame(), (kit::Rect { 0, strip, 375, 44 }));
    // The title rows, in the header's own space, start below the strip.
    EXPECT_DOUBLE_EQ(header.lblTopTitle()->convert(header.lblTopTitle()->bounds(), &header).y(), strip);
    EXPECT_DOUBLE_EQ(backHeader.lblTitle()->convert(backHeader.lblTitle()->bounds(), &backHeader).y(), strip);
    EXPECT_DOUBLE_EQ(backHeader.btnLeft()->convert(backHeader.btnLeft()->bounds(), &backHeader).y(), strip);
}

TEST_F(HeaderTest, BarTitlesTakeTheThemeColourOrKeepTheDefault)
{
    // Read from a plain label, so the expected fallback is the toolkit's own default and not a
    // fixed colour.
    kit::Color labelDefault = kit::Label().textColor();
    kit::Color red = kit::Color::rgba(1, 0, 0);
    // The second pass clears the colour again, and value_or then expects the plain label colour.
    for (std::optional<kit::Color> themed : { std::optional<kit::Color>(red), std::optional<kit::Color>() }) {
        CMSConfig::settings().themeStyle.textColorNavigationBar = themed;
        HeaderBackView header;
        NavigationBackView bar;
        EXPECT_EQ(header.lblTitle()->textColor(), themed.value_or(labelDefault));
        EXPECT_EQ(bar.lblHeaderTitle()->textColor(), themed.value_or(labelDefault));
    }
}

TEST_F(HeaderTest, BackWithoutDelegatePopsTheVisibleStackAndWithDelegateOnlyTellsIt)
{
    auto header = std::make_shared<HeaderBackView>();
    // The button starts hidden, so it has to be shown before it can be tapped.
    header->btnLeft()->setHidden(false);
    auto navigation = showStackOfTwo(header);
    header->setDelegate(recorder);
    ASSERT_TRUE(kit::testing::tap(*header->btnLeft()));
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "left" });
    // Both screens are still there: a delegate takes the place of the pop.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // With the delegate cleared, the same tap pops, and one of the two screens is left once the
    // animation has run.
    header->setDelegate({});
    ASSERT_TRUE(kit::testing::tap(*header->btnLeft()));
    runFor(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(HeaderTest, NavigationBackViewFallsBackToPopping)
{
    auto bar = std::make_shared<NavigationBackView>();
    auto navigation = showStackOfTwo(bar);
    ASSERT_TRUE(kit::testing::tap(*bar->btnBack()));
    runFor(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(HeaderTest, BackOutsideANavigationControllerOrWithoutWindowDoesNothing)
{
    NavigationBackView loose;
    loose.btnBack_Clicked(); // no key window at all

    auto bar = std::make_shared<NavigationBackView>();
    auto root = std::make_shared<kit::ViewController>();
    show(root);
    root->view()->addSubview(bar);
    ASSERT_TRUE(kit::testing::tap(*bar->btnBack()));
    runFor(1);
    // The root is not inside a navigation controller, so the tap has nothing to pop and must leave
    // it in place.
    EXPECT_EQ(window->rootViewController(), root);
}

TEST_F(HeaderTest, SectionHeaderReportsOnlyWithDelegateAndItem)
{
    auto header = std::make_shared<SectionHeaderView>();
    EXPECT_EQ(header->frame(), (kit::Rect { 0, 0, 375, 30 }));
    // Two incomplete set-ups come first: neither delegate nor item, then a delegate without an
    // item. Both must stay silent towards the delegate and analytics.
    header->btnViewAll_Clicked();
    header->setDelegate(recorder);
    header->btnViewAll_Clicked();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(actions().empty()) << "no analytics without a section item";

    // With the item in place, one click gives both a delegate call and an analytics action.
    header->sectionItem = section("news");
    header->btnViewAll_Clicked();
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "section news" });
    EXPECT_EQ(actions(), std::vector<std::string> { "header-section-clicked" });
}

TEST_F(HeaderTest, CollectionHeaderMoreNeedsAVisibleButtonAndASection)
{
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::rgba(0, 1, 0);
    // Loaded by nib name, after the fixture's SetUp has registered the shared nibs.
    auto header = kit::Nib::load<SectionCollectionReusableView>("SectionCollectionReusableView");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->lblTitle()->textColor(), kit::Color::rgba(0, 1, 0));
    EXPECT_FALSE(header->btnMore()->currentTitle().empty()) << "the more glyph";
    header->setDelegate(recorder);

    header->btnMoreAction_Clicked(); // no section yet
    header->setCurrentSection(section("radio"));
    // The section is already set at this point, so the silence of the next click is down to the
    // hidden button alone.
    header->btnMore()->setHidden(true);
    header->btnMoreAction_Clicked();
    EXPECT_TRUE(recorder->calls.empty());

    // Delegate, section and visible button now come together, and the click gets through.
    header->btnMore()->setHidden(false);
    header->btnMoreAction_Clicked();
    EXPECT_EQ(recorder->calls, std::vector<std::string> { "more radio" });
}

TEST_F(HeaderTest, CollectionViewsDequeueTheHeaderFromItsNib)
{
    kit::CollectionView collection;
    const char* kind = kit::CollectionViewFlowLayout::elementKindSectionHeader;
    // Registration has to come before the dequeue, with the same kind and identifier in both
    // calls.
    collection.registerSupplementaryNib("SectionCollectionReusableView", kind, SectionCollectionReusableView::reuseIdentifier);
    auto header = std::dynamic_pointer_cast<SectionCollectionReusableView>(
        collection.dequeueReusableSupplementaryView(kind, SectionCollectionReusableView::reuseIdentifier, { 0, 0 }));
    ASSERT_TRUE(header);
    // Non-null outlets show that the nib's contents were loaded and connected, and not just an
    // object of the right type created.
    EXPECT_TRUE(header->lblTitle() && header->lblTitle2() && header->btnMore());
}

TEST_F(HeaderTest, CollectionHeaderTitleUsesTheLargeSystemFontOnPad)
{
    // The profile goes first, because the font is expected to suit the pad as soon as the nib is
    // loaded.
    useProfile(kit::DeviceProfile::pad());
    auto header = kit::Nib::load<SectionCollectionReusableView>("SectionCollectionReusableView");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->lblTitle()->font(), kit::Font::system(20));
}

} // namespace
