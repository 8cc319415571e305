// The in-feed ad cell and the 300 by 250 panel.
#include "AdsTestSupport.h"

#include "App/BannerAdView.h"
#include "App/NativeAdCollectionViewCell.h"
#include "Core/CMSConfig.h"
#include "App/SmartBannerAdView.h"
#include "kit/services/MobileAds.h"
#include "kit/services/BannerView.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

// Serves both the cell and the panel, and keeps the events as words in arrival order so a test can
// compare the whole sequence.
class RecordingDelegate final : public NativeAdViewDelegate, public SmartBannerAdViewDelegate {
public:
    void didLoadedAdWithIsSuccess(bool isSuccess) override { calls.push_back(isSuccess ? "loaded" : "failed"); }
    void didClickedAd() override { calls.push_back("clicked"); }
    std::vector<std::string> calls;
};

PlaylistItem itemWithNote(std::optional<std::string> note)
{
    PlaylistItem item;
    item.note = std::move(note);
    return item;
}

} // namespace

class AdViewTest : public AdsTest {
protected:
    // The nib is registered first because the load finds it by name. A test that needs a banner
    // must call showScreen() before this, since the cell creates its banner while loading.
    std::shared_ptr<NativeAdCollectionViewCell> makeCell()
    {
        NativeAdCollectionViewCell::registerNib();
        return kit::Nib::load<NativeAdCollectionViewCell>(NativeAdCollectionViewCell::nibName);
    }
    // Runs for the ad service's load delay, so a request made just before has its answer when this
    // returns.
    void answer() { runFor(kit::MobileAds::shared().loadDelay()); }
};

// Only the exact names are matched. The medium rectangle's name, free text and an empty note all
// give no size, which leaves the choice to the caller.
TEST_F(AdViewTest, TheAdSizeTable)
{
    struct Case {
        const char* note;
        std::optional<kit::AdSize> size;
    };
    const Case cases[] = {
        { "kGADAdSizeFullBanner", kit::AdSize::fullBanner() },
        { "kGADAdSizeSmartBannerPortrait", kit::AdSize::smartBannerPortrait() },
        { "kGADAdSizeLargeBanner", kit::AdSize::largeBanner() },
        { "kGADAdSizeBanner", kit::AdSize::banner() },
        { "kGADAdSizeMediumRectangle", std::nullopt },
        { "large banner", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeAdCollectionViewCell::adSizeForNote(c.note), c.size) << c.note;
    EXPECT_EQ(kit::AdSize::largeBanner().size, (kit::Size { 320, 100 }));
}

// A new cell starts as a 468 by 60 full banner and has already sent one request. After a known
// note makes it 320 by 100, an unknown or absent note must keep that size and not fall back to the
// first one.
TEST_F(AdViewTest, ACellSizesItsBannerFromTheNoteAndKeepsItOtherwise)
{
    showScreen();
    auto cell = makeCell();
    ASSERT_TRUE(cell->bannerView);
    EXPECT_EQ(cell->bannerView->frame().size, (kit::Size { 468, 60 }));
    EXPECT_EQ(cell->bannerView->frame().origin, (kit::Point { 0, 0 }));
    EXPECT_EQ(cell->bannerView->adUnitId(), kit::MobileAds::testBannerUnitId);
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 1);

    cell->setAdSize(itemWithNote("kGADAdSizeLargeBanner"));
    EXPECT_EQ(cell->bannerView->frame().size, (kit::Size { 320, 100 }));
    cell->setAdSize(itemWithNote("something else"));
    cell->setAdSize(itemWithNote(std::nullopt));
    EXPECT_EQ(cell->bannerView->frame().size, (kit::Size { 320, 100 }));
}

// With no screen shown there is no banner, and setting a size must cope with that without sending
// a request.
TEST_F(AdViewTest, WithoutATopScreenACellHasNoBanner)
{
    auto cell = makeCell();
    EXPECT_FALSE(cell->bannerView);
    cell->setAdSize(itemWithNote("kGADAdSizeBanner"));
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 0);
}

TEST_F(AdViewTest, AFailedLoadHidesTheBannerAndALaterOneShowsIt)
{
    showScreen();
    auto& ads = kit::MobileAds::shared();
    // Set before the cell is made, because the cell sends its first request on creation. The
    // delegate can be attached afterwards, as the result only arrives in answer().
    ads.setFillPolicy(kit::MobileAds::Fill::Never);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto cell = makeCell();
    cell->delegate = delegate;
    answer();
    EXPECT_TRUE(cell->bannerView->isHidden());
    EXPECT_FALSE(cell->isLoadedAd);

    ads.setFillPolicy(kit::MobileAds::Fill::Always);
    cell->bannerView->load({});
    answer();
    EXPECT_FALSE(cell->bannerView->isHidden());
    EXPECT_TRUE(cell->isLoadedAd);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "failed", "loaded" }));

    // A later failure leaves the arrived ad counted.
    ads.setFillPolicy(kit::MobileAds::Fill::Never);
    cell->bannerView->load({});
    answer();
    // isLoadedAd records that an ad has arrived at least once, not how the latest load went.
    EXPECT_TRUE(cell->isLoadedAd);
}

TEST_F(AdViewTest, TheCellsTapLogsItsAction)
{
    showScreen();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto cell = makeCell();
    cell->delegate = delegate;
    // Lets the first load finish before the tap, so that the last recorded call can only be the
    // click.
    answer();
    cell->bannerView->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(countAction("native-ad-clicked"), 1);
    EXPECT_EQ(delegate->calls.back(), "clicked");
}

// The app delegate hands out one shared panel. Unlike the cell, its loadBanner() creates the
// banner without sending a request, and a second call with another controller keeps both the
// banner and its first root controller.
TEST_F(AdViewTest, ThePanelIs300By250AndKeepsItsFirstBanner)
{
    auto first = showScreen();
    auto panel = appDelegate().smartBannerAdView();
    EXPECT_EQ(panel, appDelegate().smartBannerAdView());
    EXPECT_EQ(panel->frame(), (kit::Rect { 0, 0, 300, 250 }));
    ASSERT_FALSE(panel->subviews().empty());
    EXPECT_EQ(panel->subviews().front()->frame(), panel->bounds());

    panel->loadBanner(first);
    auto banner = panel->bannerView;
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->frame(), (kit::Rect { 0, 0, 300, 250 }));
    EXPECT_EQ(kit::MobileAds::shared().requestCount(), 0);
    panel->loadBanner(std::make_shared<kit::ViewController>());
    EXPECT_EQ(panel->bannerView, banner);
    EXPECT_EQ(banner->rootViewController(), first);
}

TEST_F(AdViewTest, APanelTapIsLoggedBeforeTheDelegateHearsIt)
{
    auto screen = showScreen();
    auto panel = appDelegate().smartBannerAdView();
    // Reads the action count at the moment the click arrives: 1 means it was logged first, 0 that
    // the delegate was told too early, and -1 that it was never called.
    struct OrderCheck final : SmartBannerAdViewDelegate {
        AdViewTest* test = nullptr;
        long loggedBefore = -1;
        void didLoadedAdWithIsSuccess(bool) override { }
        void didClickedAd() override { loggedBefore = test->countAction("smart-banner-ad-clicked"); }
    };
    auto delegate = std::make_shared<OrderCheck>();
    delegate->test = this;
    panel->delegate = delegate;
    panel->loadBanner(screen);
    // The panel's banner is loaded explicitly here, since loadBanner() alone sends no request.
    panel->bannerView->load({});
    answer();
    EXPECT_TRUE(panel->isLoadedAd);
    panel->bannerView->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate->loggedBefore, 1);
}

// Asks for the same portrait smart banner on each device and checks that the ad is no taller than
// the strip that device uses.
TEST_F(AdViewTest, TheWindowBannersAdFitsItsStripOnEveryProfile)
{
    CMSConfig::settings().admob.isEnableBanner = true;
    const struct {
        const char* name;
        kit::DeviceProfile profile;
        double strip;
    } rows[] = {
        { "phone", kit::DeviceProfile::phone(), BannerAdView::phoneHeight },
        { "notch phone", kit::DeviceProfile::notchPhone(), BannerAdView::phoneHeight },
        { "pad", kit::DeviceProfile::pad(), BannerAdView::padHeight },
    };
    for (const auto& row : rows) {
        // The profile must be set before the strip is built, because the strip's width is read
        // from the main screen.
        kit::Screen::setProfile(row.profile);
        auto strip = std::make_shared<BannerAdView>(kit::Rect { 0, 0, kit::Screen::main().bounds().width(), row.strip });
        strip->loadBanner(kit::AdSize::smartBannerPortrait());
        auto ad = kit::testing::findFirst<kit::BannerView>(*strip);
        ASSERT_TRUE(ad) << row.name;
        EXPECT_LE(ad->frame().height(), row.strip) << row.name << ": the ad stays inside its strip, off the tab bar";
    }
    // The screen profile is global, so it is put back to the phone for the tests that follow.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
}
