// The video strips and the sound carousel: sizes per device, deferred
// lists, the view-all tile, playing marks and what a tap hands on.
#include "HomeCellsTest.h"

#include "Sounds/CarouselItemCollectionViewCell.h"
#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoTableViewCell.h"
#include "Home/ViewAllCollectionViewCell.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

// Expected sizes on one device. The small strip is as high as its tile, so smallTile gives both.
// The wide strip has a height of its own, 110 against a tile of 120 on the phone and 175 against
// 170 on the pad, hence wideHeight.
struct StripCase {
    const char* name;
    kit::DeviceProfile profile;
    kit::Size smallTile;
    kit::Size wideTile;
    double wideHeight;
};

// GoogleTest finds this by argument-dependent lookup and prints the device's name in failures,
// where it would otherwise dump the struct's bytes.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that already derives from a test class, so
// the strips keep everything HomeCellsTest sets up.
class VideoStrips : public HomeCellsTest, public ::testing::WithParamInterface<StripCase> { };

TEST_P(VideoStrips, TileSizesAndStripHeightsPerDevice)
{
    const auto& c = GetParam();
    // The profile has to be in place before the nibs load, because the strips' frames are checked
    // straight after loading, ahead of configure.
    useProfile(c.profile);
    auto small = kit::Nib::load<CarouselVideoCollectionViewCell>(CarouselVideoCollectionViewCell::nibName);
    auto wide = kit::Nib::load<VideoCarouselCollectionViewCell>(VideoCarouselCollectionViewCell::nibName);
    ASSERT_TRUE(small && wide);
    EXPECT_EQ(small->videoCollectionView()->frame(), (kit::Rect { 0, 0, c.profile.size.width, c.smallTile.height }));
    EXPECT_EQ(wide->videoCollectionView()->frame(), (kit::Rect { 0, 0, c.profile.size.width, c.wideHeight }));
    small->configure(videos(6));
    wide->configure(videos(6));
    // The lists are applied on a later turn of the loop. Without this turn the strips would have
    // no items and frameForItem nothing to report.
    runFor(0);
    for (auto [row, tile] : { std::pair { small->videoCollectionView(), c.smallTile }, std::pair { wide->videoCollectionView(), c.wideTile } }) {
        row->layoutIfNeeded();
        auto frame0 = row->frameForItem(kit::IndexPath::forItem(0, 0));
        auto frame1 = row->frameForItem(kit::IndexPath::forItem(1, 0));
        ASSERT_TRUE(frame0 && frame1);
        EXPECT_EQ(frame0->size, tile);
        // The step from one tile to the next is width plus spacing: on the phone 125 + 10 = 135
        // for the small strip and 215 + 10 = 225 for the wide one.
        EXPECT_EQ(frame1->origin.x - frame0->origin.x, tile.width + 10) << "line spacing 10";
        EXPECT_EQ(frame1->origin.y, frame0->origin.y) << "one row";
    }
    // The first tile's origin shows the inset: the small strip has 5 points at the left and top,
    // the wide one none.
    EXPECT_EQ(small->videoCollectionView()->frameForItem(kit::IndexPath::forItem(0, 0))->origin, (kit::Point { 5, 5 }));
    EXPECT_EQ(wide->videoCollectionView()->frameForItem(kit::IndexPath::forItem(0, 0))->origin, (kit::Point { 0, 0 }));
}

// The last argument makes the device name the suffix of each test's name. GoogleTest requires such
// names to be unique and free of blanks, so a new case needs a plain one-word name.
INSTANTIATE_TEST_SUITE_P(Devices, VideoStrips,
    ::testing::Values(StripCase { "Phone", kit::DeviceProfile::phone(), { 125, 125 }, { 215, 120 }, 110 },
        StripCase { "Pad", kit::DeviceProfile::pad(), { 185, 155 }, { 300, 170 }, 175 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeCellsTest, StripListArrivesOnALaterTurnAndATapPlaysWithTheWholeList)
{
    auto strip = kit::Nib::load<VideoCarouselCollectionViewCell>(VideoCarouselCollectionViewCell::nibName);
    window->rootViewController()->view()->addSubview(strip);
    strip->setFrame({ 0, 100, 375, 110 });
    strip->configure(videos(5));
    EXPECT_TRUE(strip->videoItems().empty()) << "applied later, not during the call";
    runFor(0);
    ASSERT_EQ(strip->videoItems().size(), 5u);
    // Counting from 0, item 2 is the video "v2". The player gets the whole list with it and no
    // related section, unlike the recent cell, which passes a section and no list.
    ASSERT_TRUE(kit::testing::pickItem(*strip->videoCollectionView(), kit::IndexPath::forItem(2, 0)));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].item.videoId, "v2");
    ASSERT_TRUE(played[0].list);
    EXPECT_EQ(*played[0].list, videos(5));
    EXPECT_FALSE(played[0].related);

    // An empty list is deferred in the same way, so the count is read after another turn. It must
    // clear the five old tiles rather than be ignored.
    strip->configure({});
    runFor(0);
    EXPECT_EQ(strip->videoCollectionView()->numberOfItems(0), 0);
}

TEST_F(HomeCellsTest, TableStripPlaysTheTappedTileWithItsList)
{
    auto row = kit::Nib::load<VideoTableViewCell>(VideoTableViewCell::nibName);
    window->rootViewController()->view()->addSubview(row);
    // This row is filled through the reference that videoItems() returns, so nothing reloads the
    // strip by itself and reloadData has to follow.
    row->videoItems() = videos(3);
    row->videoCollectionView()->reloadData();
    EXPECT_EQ(row->videoCollectionView()->frame().height(), 110);
    ASSERT_TRUE(kit::testing::pickItem(*row->videoCollectionView(), kit::IndexPath::forItem(1, 0)));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].item.videoId, "v1");
    EXPECT_EQ(played[0].list, std::optional(videos(3)));
}

// Keeps the two reports apart, so a test can show that the view-all tile leads to one and a sound
// to the other.
struct CarouselRecorder : CarouselCellDelegate {
    std::vector<PlaylistItem> viewAll;
    std::vector<RadioItem> started;
    void didSelectedViewAllWithSection(const PlaylistItem& section) override { viewAll.push_back(section); }
    void didSelectedCellItemWithSoundItem(const RadioItem& item) override { started.push_back(item); }
};

class SoundCarousel : public HomeCellsTest {
protected:
    // Puts a new cell with count sounds into the window and lets one turn pass, so the deferred
    // list is in place when the caller gets the cell. It also fills the section member, which
    // tests then compare with what the delegate received.
    std::shared_ptr<CorouselCollectionViewCell> carousel(int count)
    {
        auto cell = kit::Nib::load<CorouselCollectionViewCell>(CorouselCollectionViewCell::nibName);
        window->rootViewController()->view()->addSubview(cell);
        cell->setFrame({ 0, 100, 375, 125 });
        section.title = "Funny sounds";
        section.key = "funny";
        section.type = "carousel";
        cell->setAudioItems(sounds(count), section);
        runFor(0);
        return cell;
    }
    PlaylistItem section;
};

TEST_F(SoundCarousel, ViewAllTileFollowsTwentyOrMoreSounds)
{
    // Each row gives the sounds, the expected items and whether the extra tile shows. The edge
    // lies between 19, which stays at 19 items, and 20, which becomes 21.
    for (auto [count, items, viewAll] : { std::tuple { 0, 0, false }, std::tuple { 19, 19, false }, std::tuple { 20, 21, true },
             std::tuple { 27, 28, true } }) {
        SCOPED_TRACE(count);
        auto cell = carousel(count);
        auto& strip = *cell->carouselCollectionView();
        EXPECT_EQ(strip.numberOfItems(0), items);
        EXPECT_EQ(cell->isShouldShowAll, viewAll);
        // With no items the last index would be -1, so there is no tile to scroll to or look up.
        if (items == 0)
            continue;
        // Brings the last tile into view without animation, so the layout that follows works from
        // the final offset and the cell can be looked up.
        strip.scrollToItem(kit::IndexPath::forItem(items - 1, 0), kit::CollectionViewScrollPosition::Right, false);
        strip.layoutIfNeeded();
        auto last = strip.cellForItem(kit::IndexPath::forItem(items - 1, 0));
        EXPECT_EQ(std::dynamic_pointer_cast<ViewAllCollectionViewCell>(last) != nullptr, viewAll);
        // The view-all tile is an entry in audioItems itself and not just a drawn extra: 20 sounds
        // give 21 entries ending in "View all", while 19 end in "Sound s18".
        EXPECT_EQ(cell->audioItems.back().channelName, viewAll ? "View all" : "Sound s" + std::to_string(count - 1));
    }
}

TEST_F(SoundCarousel, ViewAllTileAsksTheDelegateForTheSectionAndNeverPlays)
{
    auto cell = carousel(20);
    auto& strip = *cell->carouselCollectionView();
    // The 20 sounds take indexes 0 to 19, so index 20 is the view-all tile.
    ASSERT_TRUE(kit::testing::pickItem(strip, kit::IndexPath::forItem(20, 0)));
    EXPECT_TRUE(soundPlays.empty()) << "no delegate: nothing";

    auto recorder = std::make_shared<CarouselRecorder>();
    cell->delegate = recorder;
    ASSERT_TRUE(kit::testing::pickItem(strip, kit::IndexPath::forItem(20, 0)));
    ASSERT_EQ(recorder->viewAll.size(), 1u);
    EXPECT_EQ(recorder->viewAll[0], section);
    EXPECT_TRUE(soundPlays.empty());
    EXPECT_TRUE(recorder->started.empty());
}

TEST_F(SoundCarousel, ASoundPlaysWithTheSoundsOnlyOnTheScreenThenInTheMiniPlayer)
{
    auto cell = carousel(21);
    auto recorder = std::make_shared<CarouselRecorder>();
    cell->delegate = recorder;
    auto& strip = *cell->carouselCollectionView();
    // Filling the strip may already have reloaded it, so the test counts from here and expects one
    // more reload for each of the two taps.
    const int reloads = strip.reloadCount();
    ASSERT_TRUE(kit::testing::pickItem(strip, kit::IndexPath::forItem(3, 0)));
    // Changed between the taps, so the same strip sends the first sound to the screen and the
    // second to the mini player.
    miniPlayerShown = true;
    ASSERT_TRUE(kit::testing::pickItem(strip, kit::IndexPath::forItem(20, 0)));
    ASSERT_EQ(soundPlays.size(), 2u);
    EXPECT_EQ(soundPlays[0].where, "screen");
    EXPECT_EQ(soundPlays[0].item.channelID, "s3");
    EXPECT_EQ(soundPlays[0].index, 3);
    // With 21 sounds the strip holds 22 entries, but the player must get 21. Otherwise it could
    // step on to "View all" as if it were a sound.
    EXPECT_EQ(soundPlays[0].list, sounds(21)) << "the view-all entry is left out";
    EXPECT_EQ(soundPlays[1].where, "mini");
    EXPECT_EQ(soundPlays[1].item.channelID, "s20");
    EXPECT_EQ(soundPlays[1].index, 20);
    ASSERT_EQ(recorder->started.size(), 2u);
    EXPECT_EQ(recorder->started[1].channelID, "s20");
    EXPECT_EQ(strip.reloadCount(), reloads + 2) << "the playing mark moves";
}

TEST_F(SoundCarousel, TheCurrentChannelsTileIsDrawnPlaying)
{
    // Same id but another name than the tile's, so the match has to rest on channelID. It is set
    // before the carousel is filled.
    RadioItem playing = sound("s2");
    playing.channelName = "renamed, same id";
    setNowPlaying(playing);
    auto cell = carousel(3);
    auto& strip = *cell->carouselCollectionView();
    strip.layoutIfNeeded();
    for (int row = 0; row < 3; ++row) {
        auto tile = std::dynamic_pointer_cast<CarouselItemCollectionViewCell>(strip.cellForItem(kit::IndexPath::forItem(row, 0)));
        ASSERT_TRUE(tile) << row;
        // Hides the RadioItem of the same name above: inside the loop, playing is the expected
        // state of this row.
        const bool playing = row == 2;
        EXPECT_EQ(tile->btnPlay.lock()->title(kit::ControlState::Normal),
            playing ? CarouselItemCollectionViewCell::playingGlyph() : CarouselItemCollectionViewCell::idleGlyph())
            << row;
        EXPECT_EQ(tile->lblTitle.lock()->textColor(), playing ? highlight : text) << row;
        EXPECT_EQ(tile->btnPlay.lock()->titleColor(kit::ControlState::Normal), playing ? highlight : text) << row;
    }
    // If the two glyphs were equal, the title checks in the loop would pass whatever was drawn.
    EXPECT_NE(CarouselItemCollectionViewCell::playingGlyph(), CarouselItemCollectionViewCell::idleGlyph());
    EXPECT_EQ(cell->currentIndex, 2);
}

} // namespace
