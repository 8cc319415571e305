// The waveform strip: one player view, made on the first file and reused
// for every later one; files by URL or by their name in Documents.
#include "Core/CMSConfig.h"
#include "VorOrovur/SoundWaveView.h"
#include "kit/base/AppPaths.h"
#include "kit/draw/Drawing.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a strip of its own that is never put in a window; the tests look at its subviews
// and its player view directly.
class SoundWaveViewTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        // The settings are shared by the whole program, and one test below empties the highlight
        // colour, so each test starts from the defaults.
        CMSConfig::resetToDefaults();
        // Without a highlight colour showWaveform makes no player view, so the other tests need
        // one here.
        CMSConfig::settings().themeStyle.highlightColor = kit::Color::rgba(0, 1, 0);
        // Registered before the strip is made, because a new strip already holds its nib's view.
        SoundWaveView::registerNib();
        strip = std::make_shared<SoundWaveView>();
    }
    void TearDown() override
    {
        UITest::TearDown();
    }
    std::shared_ptr<SoundWaveView> strip;
};

} // namespace

TEST_F(SoundWaveViewTest, StripIsScreenWideAndShowsOnlyTheNibUntilAFileComes)
{
    EXPECT_EQ(strip->frame().size.height, 90);
    EXPECT_EQ(strip->frame().size.width, kit::Screen::main().bounds().size.width);
    EXPECT_EQ(strip->subviews().size(), 1u);
    EXPECT_FALSE(strip->waveFromPlayerView);
}

TEST_F(SoundWaveViewTest, ASecondFileReusesThePlayerViewAndStopsTheFirst)
{
    // The lengths differ so that the duration at the end tells which file is loaded.
    auto first = kit::testing::makeTone("first.wav", 2.0);
    auto second = kit::testing::makeTone("second.wav", 3.0);
    strip->showWaveform(first, {10, 5, 300, 80});
    auto player = strip->waveFromPlayerView;
    ASSERT_TRUE(player);
    EXPECT_EQ(player->frame(), (kit::Rect{10, 5, 300, 80}));
    // The waveform is not there as soon as showWaveform returns, so the test runs the loop until
    // it is.
    ASSERT_TRUE(runUntilDone([&] { return player->hasWaveform(); }));
    player->play();
    // Lets the first file get under way, so that the switch has something to stop.
    runFor(0.5);

    strip->showWaveform(second, {0, 0, 50, 50});
    EXPECT_EQ(strip->waveFromPlayerView, player) << "one player view for the strip's life";
    EXPECT_EQ(player->frame(), (kit::Rect{10, 5, 300, 80})) << "the later frame is not used";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->url(), second);
    ASSERT_TRUE(runUntilDone([&] { return player->hasWaveform(); }));
    EXPECT_DOUBLE_EQ(player->duration(), 3.0);
    // The nib's view and the one player view; a second player would make three.
    EXPECT_EQ(strip->subviews().size(), 2u);
}

TEST_F(SoundWaveViewTest, MediaItemsAreFoundByUrlOrByTheirNameInDocuments)
{
    kit::testing::makeTone("take.m4a", 1.0);
    MediaItem item;
    // The item gets a name and no URL, so the file has to be looked up in Documents.
    item.fileName = "take.m4a";
    strip->showMediaItem(item);
    ASSERT_TRUE(strip->waveFromPlayerView);
    EXPECT_EQ(strip->waveFromPlayerView->url(), (kit::AppPaths::documents() / "take.m4a").string());
    EXPECT_EQ(strip->waveFromPlayerView->frame(), strip->bounds());

    MediaItem escaping;
    escaping.fileName = "../take.m4a";
    // The player view already exists from the first item, so a refused name shows as a URL that
    // has not changed.
    strip->showMediaItem(escaping);
    EXPECT_EQ(strip->waveFromPlayerView->url(), (kit::AppPaths::documents() / "take.m4a").string())
        << "a name with a path in it shows nothing";
}

TEST_F(SoundWaveViewTest, NoHighlightColourNoPlayerView)
{
    CMSConfig::settings().themeStyle.highlightColor.reset();
    strip->showWaveform(kit::testing::makeTone("tone.wav", 1.0), strip->bounds());
    EXPECT_FALSE(strip->waveFromPlayerView);
    EXPECT_EQ(strip->subviews().size(), 1u);
}
