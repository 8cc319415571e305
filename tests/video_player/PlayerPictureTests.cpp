// The floating player's picture: what a user sees of a playing clip.
#include "PlayerTestSupport.h"

#include "../kit_media/MediaFixtures.h"

#include "kit/draw/Renderer.h"
#include "kit/playback/Player.h"

#include <cstdlib>

namespace {

using PlayerPictureTest = PlayerTest;

// Near enough to a colour after H.264's rounding.
bool pictureLooksLike(uint32_t pixel, uint32_t argb)
{
    for (int shift : { 0, 8, 16 })
        if (std::abs(int((pixel >> shift) & 0xff) - int((argb >> shift) & 0xff)) > 24)
            return false;
    return true;
}

TEST_F(PlayerPictureTest, ThePictureAreaShowsTheClipAsItPlays)
{
    std::string clip = "file://"
        + kit::testing::makeColourVideo("colours.mp4", 64, 36, { { 0.0, 0xFFFF0000 }, { 1.5, 0xFF00FF00 } }, 3.0, 3.0);
    playAndWaitForReady(clip);
    runFor(1);
    ASSERT_TRUE(playerView->isPlaying());
    // The picture fills the 16:9 player; its centre is what the user looks at.
    kit::Rect area = playerView->bounds();
    auto centre = [&] {
        return kit::Renderer::renderView(*playerView, 1.0)->pixel(int(area.midX()), int(area.midY()));
    };
    auto showsSoon = [&](uint32_t colour) {
        return runUntilDone([&] {
            runFor(1.0 / 30);
            return pictureLooksLike(centre(), colour);
        });
    };
    EXPECT_TRUE(showsSoon(0xFFFF0000)) << std::hex << centre();
    EXPECT_TRUE(showsSoon(0xFF00FF00)) << "the picture follows playback " << std::hex << centre();
}

} // namespace
