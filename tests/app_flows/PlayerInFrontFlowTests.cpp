// What shows in front while a video plays. ≡ → Videos → a video: the
// player opens in front of the menu's screen, as it does over a tab's
// screen (the menu's screens live in a presented navigation, presented
// after the player was parked in the window), its picture drawn where it
// shows and its controls under a finger. The player's "+": the playlist
// chooser opens over the playing video, and every frame the host draws
// meanwhile shows the chooser as a whole drawing does.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/InterstitialController.h"
#include "App/SideMenuPresenter.h"
#include "App/SideMenuTableView.h"
#include "App/TabMenuButton.h"
#include "Core/Utils.h"
#include "Home/CategoryViewController.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoInfoViewCell.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Date.h"
#include "kit/base/UserDefaults.h"
#include "kit/draw/Renderer.h"
#include "kit/host/FrameLoop.h"
#include "kit/image/Image.h"
#include "kit/services/AdScreenViewController.h"
#include "kit/services/InterstitialAd.h"
#include "kit/services/MobileAds.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <cstring>
#include <optional>

namespace {

class PlayerInFrontFlowTest : public AppWorldTest {
protected:
    void TearDown() override
    {
        SideMenuPresenter::shared().dismissMenu(false);
        settle(1);
        AppWorldTest::TearDown();
    }

    // ≡, then the menu's row of the given type.
    [[nodiscard]] ::testing::AssertionResult openMenuRow(const std::string& type)
    {
        auto menuButton = frontMost<kit::Button>([](kit::Button& button) { return button.identifier() == TabMenuButton::identifier; });
        if (!menuButton)
            return ::testing::AssertionFailure() << "no ≡ shows";
        if (auto tapped = kit::testing::tap(*menuButton); !tapped)
            return tapped << " (≡)";
        settle(1);
        auto menu = SideMenuPresenter::shared().menuScreen();
        if (!menu || !menu->view()->window())
            return ::testing::AssertionFailure() << "the side menu does not open";
        for (const auto& [section, items] : menu->sections())
            for (size_t row = 0; row < items.size(); ++row)
                if (items[row].type == type) {
                    if (auto picked = kit::testing::pickRow(*menu->tblMenu(), { section, int(row) }); !picked)
                        return picked << " (the menu's " << items[row].title << ")";
                    settle(1);
                    return ::testing::AssertionSuccess();
                }
        return ::testing::AssertionFailure() << "the menu has no " << type << " row";
    }
    void playFromTheMenusVideos(bool adAtItsOpening);
};

// ≡ → Videos → the first video; with `adAtItsOpening`, a full-screen ad
// comes as the player opens and a finger closes it. Then the player is in
// front of the menu's screen: drawn there, and a finger reaches its pause.
void PlayerInFrontFlowTest::playFromTheMenusVideos(bool adAtItsOpening)
{
    ASSERT_TRUE(openMenuRow("firebase"));
    std::shared_ptr<CategoryViewController> videos;
    ASSERT_TRUE(settleUntil([&] {
        videos = std::dynamic_pointer_cast<CategoryViewController>(visibleScreen());
        auto table = videos ? videos->tblData() : nullptr;
        return table && table->numberOfSections() > 0 && table->numberOfRows(0) > 0;
    })) << "the menu's Videos list shows";
    settle(2); // its loading cover fades out
    ASSERT_TRUE(SideMenuPresenter::shared().showsDestination());
    auto& interstitials = appDelegate().interstitials();
    if (adAtItsOpening) {
        kit::MobileAds::shared().setFillPolicy(kit::MobileAds::Format::Interstitial, kit::MobileAds::Fill::Always);
        interstitials.load();
        settle(kit::MobileAds::shared().loadDelay());
        ASSERT_TRUE(interstitials.ad() && interstitials.ad()->isReady()) << "an ad is ready";
        // The gate's count and spacing are due.
        kit::UserDefaults::standard().setObject(Utils::interstitialCounterKey, 1000);
        interstitials.setShowTime(kit::Date::fromSeconds(0));
    }
    ASSERT_TRUE(kit::testing::pickRow(*videos->tblData(), { 0, 0 })) << "the first video";
    if (adAtItsOpening) {
        ASSERT_TRUE(settleUntil([&] { return interstitials.isShowing() && interstitials.ad()->screen(); }))
            << "the ad shows as the player opens";
        settle(1); // it slides in
        std::shared_ptr<kit::View> close;
        for (const auto& view : kit::testing::findAll<kit::View>(*interstitials.ad()->screen()->view()))
            if (view->identifier() == "adCloseButton")
                close = view;
        ASSERT_TRUE(close) << "the ad has its ×";
        ASSERT_TRUE(kit::testing::tap(*close)) << "the ad's ×";
        ASSERT_TRUE(settleUntil([&] { return !interstitials.isShowing(); })) << "the ad closes";
    }

    auto player = VideoPlayer::shared()->screen();
    ASSERT_TRUE(settleUntil(videoPlaysFullScreen)) << "the video plays";
    settle(1);

    // What the window shows over the picture's upper part (the rows below
    // may overlap its foot): the player's own drawing, picture and controls,
    // not the menu's screen.
    auto container = player->playerContainerView();
    auto picture = container->playerView();
    window->layoutIfNeeded();
    const kit::Rect box = container->convert(container->bounds(), nullptr);
    const kit::Rect area = picture->convert(picture->bounds(), nullptr);
    auto shown = kit::Renderer::renderView(*window, 1.0);
    auto own = kit::Renderer::renderView(*container, 1.0);
    ASSERT_TRUE(shown && own);
    int differing = 0;
    for (double y = area.minY() + 2; y < area.minY() + area.height() * 0.6; y += 7)
        for (double x = area.minX() + 2; x < area.maxX() - 2; x += 7)
            if (shown->pixel(int(x), int(y)) != own->pixel(int(x - box.minX()), int(y - box.minY())))
                ++differing;
    EXPECT_EQ(differing, 0) << "the window shows the player where it plays";

    // A finger reaches the player: the picture brings up its controls, and
    // their pause stops the video.
    EXPECT_TRUE(pauseTheVideo());
}

TEST_P(PlayerInFrontFlowTest, AVideoPickedOnAMenuScreenPlaysInFrontOfIt)
{
    launch();
    playFromTheMenusVideos(false);
}

TEST_P(PlayerInFrontFlowTest, AVideoPickedOnAMenuScreenIsInFrontOfItAfterTheAdAtItsOpening)
{
    launch();
    playFromTheMenusVideos(true);
}

TEST_P(PlayerInFrontFlowTest, TheChooserOverAPlayingVideoShowsInEveryFrame)
{
    launch();
    ASSERT_TRUE(playCatalogueClip());
    settle(1);
    std::shared_ptr<kit::Button> plus;
    ASSERT_TRUE(settleUntil([&] {
        auto info = frontMost<VideoInfoViewCell>();
        plus = info ? info->btnSave.lock() : nullptr;
        return plus && isShown(*plus);
    })) << "the video's \"+\" shows";

    kit::FrameLoop loop;
    ASSERT_TRUE(loop.runTurn());
    loop.drawFrame(2);
    ASSERT_TRUE(kit::testing::tap(*plus)) << "the video's \"+\"";
    // The chooser comes up while the video goes on: each frame drawn by the
    // host is the whole drawing of the window, the chooser in front.
    int frames = 0, overTheVideo = 0;
    for (int step = 0; step < 120; ++step) {
        clock->advance(1.0 / 60);
        if (!loop.runTurn())
            continue;
        kit::Rect changed;
        auto drawn = loop.drawFrame(2, &changed);
        kit::FrameLoop fresh;
        auto whole = fresh.drawFrame(2);
        ++frames;
        ASSERT_EQ(std::memcmp(drawn->data(), whole->data(), size_t(whole->stride()) * whole->pixelHeight()), 0)
            << "frame " << frames << " (drawn over " << changed.x() << "," << changed.y() << " " << changed.width() << "x"
            << changed.height() << ") is not the window's whole drawing";
        if (std::dynamic_pointer_cast<ChoosePlaylistVC>(visibleScreen()))
            ++overTheVideo;
    }
    EXPECT_GE(overTheVideo, 5) << "frames with the chooser open over the video";
}

INSTANTIATE_APP_WORLD_SCENES(PlayerInFrontFlowTest);

} // namespace
