// ≡ → a menu screen: the screens the side menu opens show no tab bar, and
// the banner goes down to the window's bottom. The mini player and the
// corner player go down with it: the gap between them and the banner is
// what it is over the tab screens (none for the mini player), never the
// tab bar's room left empty.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/CustomTabbarController.h"
#include "App/SideMenuPresenter.h"
#include "App/SideMenuTableView.h"
#include "App/TabMenuButton.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerViewController.h"
#include "kit/ui/Button.h"
#include "Video/VideoPlayer.h"

#include <optional>

namespace {

class PlayersAboveTheBannerFlowTest : public AppWorldTest {
protected:
    void TearDown() override
    {
        SideMenuPresenter::shared().dismissMenu(false);
        settle(1);
        AppWorldTest::TearDown();
    }

    // The top of the banner less the bottom of what the scene's player
    // shows (the mini player's bar, the corner player's picture), in window
    // points.
    double gapAboveTheBanner()
    {
        window->layoutIfNeeded();
        auto& app = appDelegate();
        const double bannerTop = app.overlays().bannerAdView()->frame().minY();
        std::shared_ptr<kit::View> shown;
        if (scene().player == PlayerOverlay::MiniPlayer)
            shown = app.audioHandOver().miniPlayerView();
        else if (auto container = VideoPlayer::shared()->screen()->playerContainerView())
            shown = container;
        if (!shown || !isShown(*shown)) {
            ADD_FAILURE() << "the player shows";
            return 0;
        }
        return bannerTop - shown->convert(shown->bounds(), nullptr).maxY();
    }
};

TEST_P(PlayersAboveTheBannerFlowTest, OnAMenuScreenThePlayerStaysRightAboveTheBanner)
{
    launch();
    ASSERT_FALSE(tabs->isTabBarHidden());
    const double onTabScreens = gapAboveTheBanner();
    if (scene().player == PlayerOverlay::MiniPlayer) {
        EXPECT_NEAR(onTabScreens, 0, 0.5) << "the mini player sits on the banner";
    }

    auto menuButton = frontMost<kit::Button>([](kit::Button& button) { return button.identifier() == TabMenuButton::identifier; });
    ASSERT_TRUE(menuButton && kit::testing::tap(*menuButton)) << "≡";
    settle(1);
    auto menu = SideMenuPresenter::shared().menuScreen();
    ASSERT_TRUE(menu && menu->view()->window()) << "the side menu opens";
    std::optional<kit::IndexPath> settingsRow;
    for (const auto& [section, items] : menu->sections())
        for (size_t row = 0; row < items.size(); ++row)
            if (items[row].type == "setting")
                settingsRow = kit::IndexPath { section, int(row) };
    ASSERT_TRUE(settingsRow && kit::testing::pickRow(*menu->tblMenu(), *settingsRow)) << "the menu's Settings";
    settle(1);
    ASSERT_TRUE(SideMenuPresenter::shared().showsDestination()) << "a menu screen shows";

    const double bannerBottom = appDelegate().overlays().bannerAdView()->frame().maxY();
    EXPECT_NEAR(bannerBottom, window->bounds().height() - window->safeAreaInsets().bottom, 0.5)
        << "no tab bar: the banner is at the window's bottom";
    EXPECT_NEAR(gapAboveTheBanner(), onTabScreens, 0.5) << "the player went down with the banner";
}

// The banner ad is narrower than a phone's strip (320 points): it is drawn
// in the strip's middle, not against its left edge.
TEST_P(PlayersAboveTheBannerFlowTest, TheBannerAdIsInTheMiddleOfItsStrip)
{
    launch();
    window->layoutIfNeeded();
    auto strip = appDelegate().overlays().bannerAdView();
    auto ad = strip->bannerView();
    ASSERT_TRUE(ad && isShown(*ad)) << "the banner ad shows";
    const kit::Rect stripArea = strip->convert(strip->bounds(), nullptr);
    const kit::Rect adArea = ad->convert(ad->bounds(), nullptr);
    EXPECT_NEAR(adArea.midX(), stripArea.midX(), 0.5) << "the ad is centred";
    EXPECT_GE(adArea.minX(), stripArea.minX());
    EXPECT_LE(adArea.maxX(), stripArea.maxX());
}

INSTANTIATE_APP_WORLD_SCENES(PlayersAboveTheBannerFlowTest);

} // namespace
