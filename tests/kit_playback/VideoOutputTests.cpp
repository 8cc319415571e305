#include "kit/draw/Renderer.h"
#include "kit/playback/PlayerVideoOutput.h"
#include "kit/playback/PlayerView.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <cstring>

using namespace kit;

namespace {

class VideoOutputTest : public kit::testing::AppTest {};

uint32_t centrePixel(const PixelBufferPtr& buffer)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, buffer->data() + (buffer->height() / 2) * buffer->stride() + (buffer->width() / 2) * 4, 4);
    return pixel;
}

// Near enough to a colour after H.264's rounding.
bool looksLike(uint32_t pixel, uint32_t argb)
{
    for (int shift : {0, 8, 16}) {
        int a = (pixel >> shift) & 0xff;
        int b = (argb >> shift) & 0xff;
        if (std::abs(a - b) > 24)
            return false;
    }
    return true;
}

TEST_F(VideoOutputTest, FramesFollowThePlayerTime)
{
    std::string video = kit::testing::makeColourVideo("colours.mp4", 64, 48,
        {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}, {2.0, 0xFF0000FF}}, 3.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    PlayerVideoOutput output(player);
    EXPECT_FALSE(output.currentPixelBuffer());
    ASSERT_TRUE(runUntil([&] { return player->status() != Player::Status::Unknown; }));
    ASSERT_EQ(player->status(), Player::Status::ReadyToPlay);

    struct Step {
        double seconds;
        uint32_t colour;
    };
    // Forward, then back (a fresh start), then ahead again.
    // Pictures are decoded on the item's thread: the first one after a seek is the right one.
    for (auto [seconds, colour] : {Step{0.5, 0xFFFF0000}, Step{1.5, 0xFF00FF00}, Step{2.5, 0xFF0000FF},
             Step{0.2, 0xFFFF0000}, Step{2.9, 0xFF0000FF}}) {
        player->seek(MediaTime::fromSeconds(seconds, 600));
        PixelBufferPtr frame;
        ASSERT_TRUE(runUntil([&] { return (frame = output.currentPixelBuffer()) != nullptr; })) << seconds;
        EXPECT_EQ(frame->width(), 64);
        EXPECT_TRUE(looksLike(centrePixel(frame), colour)) << seconds << " " << std::hex << centrePixel(frame);
    }
    EXPECT_FALSE(output.hasNewPixelBuffer(MediaTime::fromSeconds(2.95, 600)));
}

TEST_F(VideoOutputTest, ViewFitsThePictureAndFollowsPlayback)
{
    std::string video = kit::testing::makeColourVideo("wide.mp4", 64, 32, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntil([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    view->setPlayer(player);
    // The view turns at the display rate; the player stands still meanwhile.
    auto showsSoon = [&](uint32_t colour) {
        return runUntil([&] {
            runFor(1.0 / 30);
            return view->displayedFrame() && looksLike(centrePixel(view->displayedFrame()), colour);
        });
    };
    ASSERT_TRUE(showsSoon(0xFFFF0000));
    Rect rect = view->videoRect();
    EXPECT_DOUBLE_EQ(rect.size.width, 200);
    EXPECT_DOUBLE_EQ(rect.size.height, 100);
    EXPECT_DOUBLE_EQ(rect.origin.y, 50);
    view->setVideoGravity(PlayerView::Gravity::ResizeAspectFill);
    EXPECT_DOUBLE_EQ(view->videoRect().size.height, 200);
    player->play();
    runFor(1.5);
    player->pause();
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1.5);
    EXPECT_TRUE(showsSoon(0xFF00FF00));
}

// What the user sees: the clip's colour inside the picture's rectangle, black in the bars around it.
TEST_F(VideoOutputTest, TheViewDrawsThePictureOnBlack)
{
    std::string video = kit::testing::makeColourVideo("drawn.mp4", 64, 32, {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}}, 2.0);
    auto player = Player::make(PlayerItem::make(video), AudioOutput::makeNull());
    ASSERT_TRUE(runUntil([&] { return player->status() != Player::Status::Unknown; }));
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 200, 200));
    view->setPlayer(player);
    auto drawnAt = [&](double x, double y) { return Renderer::renderView(*view, 1.0)->pixel(int(x), int(y)); };
    auto showsSoon = [&](uint32_t colour) {
        return runUntil([&] {
            runFor(1.0 / 30);
            return looksLike(drawnAt(100, 100), colour);
        });
    };
    ASSERT_TRUE(showsSoon(0xFFFF0000)) << std::hex << drawnAt(100, 100);
    EXPECT_TRUE(looksLike(drawnAt(10, 60), 0xFFFF0000)) << "the picture spans the width";
    EXPECT_TRUE(looksLike(drawnAt(100, 20), 0xFF000000)) << "above the picture: black";
    EXPECT_TRUE(looksLike(drawnAt(100, 180), 0xFF000000)) << "below the picture: black";
    player->seek(MediaTime::fromSeconds(1.5, 600));
    EXPECT_TRUE(showsSoon(0xFF00FF00)) << std::hex << drawnAt(100, 100);
}

} // namespace
