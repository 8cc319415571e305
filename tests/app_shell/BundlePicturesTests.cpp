// The pictures the screens ask the bundle for by name: each is there and
// decodes, so no button is left blank.
#include "kit/image/NamedImage.h"

#include <gtest/gtest.h>

TEST(BundlePictures, EveryButtonAndThumbPictureIsInTheBundle)
{
    const char* names[] = {
        // Players: play and pause, slider thumbs, like, download and rate states.
        "ic_play", "ic_pause", "ic_play.png", "ic_pause.png", "play", "pause", "circle_s", "circle_m", "thumTint.png",
        "like", "liked", "cloud-download", "cloud-download.png", "rateapp", "trash",
        // Sound boards, menus and the camera roll.
        "save", "play_small", "search", "play.png", "livephoto.png", "ic-more.png",
        // Lists and cells.
        "default.png", "close", "edit", "recent", "shield", "ticked", "circle.png", "lowVol", "hightVol",
    };
    for (const char* name : names) {
        auto image = kit::namedImage(name);
        ASSERT_TRUE(image) << name;
        EXPECT_GT(image->pixelWidth(), 0) << name;
    }
}
