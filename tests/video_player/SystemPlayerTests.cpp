// The platform player screen as a user meets it: the clip's picture, the
// play/pause button that follows playback, a position bar that seeks and
// "Done" that leaves the screen.
#include "Video/SystemPlayerViewController.h"
#include "Video/VideoShell.h"
#include "Video/testing/FakeVideoShell.h"

#include "../kit_media/MediaFixtures.h"

#include "kit/draw/Renderer.h"
#include "kit/playback/AudioOutput.h"
#include "kit/playback/PlayerItem.h"
#include "kit/playback/PlayerView.h"
#include "kit/testing/ui/UITest.h"

#include <cstdlib>

namespace {

class SystemPlayerTest : public kit::testing::UITest {
protected:
    void TearDown() override
    {
        kit::testing::UITest::TearDown();
    }

    // Near enough to a colour after H.264's rounding.
    static bool looksLike(uint32_t pixel, uint32_t argb)
    {
        for (int shift : { 0, 8, 16 })
            if (std::abs(int((pixel >> shift) & 0xff) - int((argb >> shift) & 0xff)) > 24)
                return false;
        return true;
    }

    uint32_t pictureCentre(SystemPlayerViewController& screen)
    {
        auto view = screen.view();
        auto picture = kit::Renderer::renderView(*view, 1.0);
        return picture->pixel(int(view->bounds().midX()), int(view->bounds().midY()));
    }
};

TEST_F(SystemPlayerTest, ShowsTheClipUnderControlsThatPlayPauseSeekAndLeave)
{
    auto root = std::make_shared<kit::ViewController>();
    show(root);
    auto screen = std::make_shared<SystemPlayerViewController>();
    root->present(screen, false);
    runFor(0.5);
    std::string clip = kit::testing::makeColourVideo("watch.mp4", 64, 36, { { 0, 0xFFFF0000 }, { 1.5, 0xFF00FF00 } }, 3);
    screen->setPlayer(kit::Player::make(kit::PlayerItem::make(clip), kit::AudioOutput::makeNull()));
    auto player = screen->player();
    player->play();
    ASSERT_TRUE(runUntilDone([&] { return player->status() != kit::Player::Status::Unknown; }));
    auto showsSoon = [&](uint32_t colour) {
        return runUntilDone([&] {
            runFor(1.0 / 30);
            return looksLike(pictureCentre(*screen), colour);
        });
    };
    EXPECT_TRUE(showsSoon(0xFFFF0000)) << std::hex << pictureCentre(*screen);
    EXPECT_TRUE(screen->showsPause());

    // Pause and play again.
    ASSERT_TRUE(kit::testing::tap(*screen->playPauseButton()));
    runFor(0.5);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(screen->showsPause());
    ASSERT_TRUE(kit::testing::tap(*screen->playPauseButton()));
    runFor(0.1);
    EXPECT_NE(player->rate(), 0);

    // The bar follows playback, and a drag on it seeks.
    EXPECT_NEAR(screen->positionBar()->maximumValue(), 3, 0.05);
    kit::Rect bar = screen->positionBar()->convert(screen->positionBar()->bounds(), nullptr);
    kit::testing::drag(*screen->positionBar(), { bar.x() + 2, bar.midY() }, { bar.x() + bar.width() * 0.8, bar.midY() });
    runFor(0.1);
    EXPECT_GT(player->currentTime().seconds(), 2);
    EXPECT_TRUE(showsSoon(0xFF00FF00)) << "the picture after the seek";
    EXPECT_EQ(screen->remainingLabel()->text().substr(0, 1), "-");

    // At the end the button offers play, which starts again.
    runFor(1.5);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(screen->showsPause());
    EXPECT_EQ(screen->playedLabel()->text(), "00:03");
    ASSERT_TRUE(kit::testing::tap(*screen->playPauseButton()));
    runFor(0.5);
    EXPECT_NE(player->rate(), 0);
    EXPECT_LT(player->currentTime().seconds(), 1);

    // Done leaves the screen and stops the sound.
    ASSERT_TRUE(kit::testing::tapText(*screen->view(), "Done"));
    runFor(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(player->rate(), 0);
}

TEST_F(SystemPlayerTest, TellsTheShellOnceEachTimeItClosesWhoeverClosesIt)
{
    int closings = 0;
    FakeVideoShell::installed().systemPlayerWillDisappear = [&] { ++closings; };
    auto root = std::make_shared<kit::ViewController>();
    show(root);
    auto screen = std::make_shared<SystemPlayerViewController>();

    root->present(screen, false);
    runFor(0.5);
    EXPECT_EQ(closings, 0);
    ASSERT_TRUE(kit::testing::tapText(*screen->view(), "Done"));
    runFor(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(closings, 1);

    // Closed by its presenter this time, with no player at all.
    root->present(screen, false);
    runFor(0.5);
    root->dismiss(false);
    runFor(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(closings, 2);
}

} // namespace
