// The feed's layout: items, cells, sizes and headers per section type, on
// a phone and on a pad.
#include "HomeFeedScreenTest.h"

#include "Core/CMSConfig.h"

#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sports/News/NewsCollectionViewCell.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/SectionCollectionReusableView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "Home/RoundTileCell.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace {

using Size = kit::Size;

// Fixture shared by the tests below. Each test builds a screen, then asks its layout directly for
// counts, sizes, cells and headers through the small helpers here, so nothing has to be drawn or
// scrolled. The screen comes from the base fixture, and the helpers dereference it, so a test must
// build one before calling them.
class HomeFeedLayoutTest : public HomeFeedScreenTest {
protected:
    // One section of each type, lists filled.
    std::shared_ptr<HomeViewController> filledScreen(std::vector<PlaylistItem> sections)
    {
        // Set before the screen is built, so the feed finds these two entries from the start.
        CMSConfig::settings().categorySections = std::vector<PlaylistItem> { section("web", "https://a.test"), section("rank") };
        auto& feed = *layoutScreen(sections)->feed();
        // Works on a copy of the feed's own lists, so whatever the screen already set up is kept,
        // and hands the result back in one go through fillLists.
        HomeFeedLoader::Lists lists = feed.lists();
        for (size_t index = 0; index < sections.size(); ++index)
            if (sections[index].type == "playlist" || sections[index].type == "channel")
                lists.videoPages[index].videos = { video("a"), video("b"), video("c") };
        lists.bannerItems = { video("b1") };
        lists.radioItems = { sound("r1"), sound("r2") };
        lists.soundItems = { sound("s1"), sound("s2", "https://img.test/s2.png") };
        lists.liveItems = { video("l1"), video("l2"), video("l3"), video("l4") };
        lists.highlightItems = { video("h1") };
        lists.roundItems = { section("round", "r1"), section("round", "r2") };
        // Ten articles, so a count of one for the news section shows that it doesn't follow the
        // number of articles.
        lists.newsItems = std::vector<NewsItem>(10);
        lists.scheduleMatches = { std::make_shared<Match>(), std::make_shared<Match>() };
        lists.recentPlayedVideo = video("recent");
        feed.fillLists(std::move(lists));
        return screen;
    }
    int items(int section) { return screen->layout().numberOfItems(*screen->collectionDataView(), section); }
    // The result is dereferenced unchecked, so the layout has to answer with a size even for
    // sections that have no items.
    Size size(int section, int row = 0) { return *screen->layout().sizeForItem(*screen->collectionDataView(), { section, row }); }
    Size header(int section) { return *screen->layout().referenceSizeForHeader(*screen->collectionDataView(), section); }
    std::shared_ptr<kit::CollectionViewCell> cell(int section, int row = 0)
    {
        return screen->layout().cellForItem(*screen->collectionDataView(), { section, row });
    }
    std::shared_ptr<SectionCollectionReusableView> headerView(int section)
    {
        // The cast yields null for any other kind of view, and callers use the result without a
        // check.
        return std::dynamic_pointer_cast<SectionCollectionReusableView>(screen->layout().viewForSupplementaryElement(
            *screen->collectionDataView(), kit::CollectionViewFlowLayout::elementKindSectionHeader, { section, 0 }));
    }
};

struct TypeCase {
    const char* type;
    int items;
    Size phone;
    Size pad;
};

// The position of a row in the table is also its section index, so one screen holds every type at
// once. Full-width rows match the profile's width (375 or 768) and inset rows are 10 narrower (365
// or 758). The menuItem widths fit three across with 15 to spare: (375 - 15) / 3 = 120 and (768 -
// 15) / 3 = 251.
TEST_F(HomeFeedLayoutTest, ItemCountsAndSizesPerSectionTypeOnPhoneAndPad)
{
    const TypeCase cases[] = {
        { "banner", 1, { 375, 120 }, { 768, 170 } },
        { "playlist", 3, { 365, 90 }, { 758, 150 } },
        { "channel", 3, { 365, 90 }, { 758, 150 } },
        { "related", 1, { 375, 125 }, { 768, 155 } },
        { "channels", 1, { 365, 160 }, { 758, 190 } },
        { "menuItem", 2, { 120, 90 }, { 251, 150 } },
        { "recent", 1, { 365, 150 }, { 758, 180 } },
        { "sound", 2, { 365, 50 }, { 758, 75 } },
        { "local", 2, { 365, 90 }, { 758, 150 } },
        { "firebase", 2, { 365, 90 }, { 758, 150 } },
        { "live", 4, { 365, 90 }, { 758, 150 } },
        { "highlight", 1, { 365, 90 }, { 758, 150 } },
        { "asset", 0, { 365, 90 }, { 758, 150 } },
        { "news", 1, { 365, 285 }, { 758, 425 } },
        { "schedule", 2, { 365, 110 }, { 758, 110 } },
        { "category", 2, { 365, 50 }, { 758, 75 } },
        { "nativeAd", 1, { 365, 90 }, { 758, 150 } },
        { "deepLink", 1, { 365, 110 }, { 758, 110 } },
        { "upnextmatches", 1, { 365, 110 }, { 758, 110 } },
        { "mystery", 0, { 0, 0 }, { 0, 0 } },
    };
    for (bool pad : { false, true }) {
        // The profile has to be in place before filledScreen, so that the screen is built and
        // measured under the same device.
        useProfile(pad ? kit::DeviceProfile::pad() : kit::DeviceProfile::phone());
        std::vector<PlaylistItem> sections;
        for (const auto& row : cases)
            sections.push_back(section(row.type));
        filledScreen(sections);
        for (size_t index = 0; index < std::size(cases); ++index) {
            const auto& row = cases[index];
            const int at = static_cast<int>(index);
            // Names the row and device in any failure. The checks below don't stop the loop, so
            // one bad type doesn't hide the others.
            SCOPED_TRACE(std::string(row.type) + (pad ? " on a pad" : " on a phone"));
            EXPECT_EQ(items(at), row.items);
            // Asked even when the count is 0: asset has no items yet still reports the normal row
            // size, while an unknown type reports zero.
            EXPECT_EQ(size(at), pad ? row.pad : row.phone);
        }
    }
}

TEST_F(HomeFeedLayoutTest, SoundWithPictureNativeAdNoteAndOneNewsCell)
{
    auto ad = section("nativeAd");
    // The note picks the ad's size: without one, nativeAd measures 365 by 90 on a phone, as in the
    // table above.
    ad.note = "kGADAdSizeLargeBanner";
    auto smart = section("nativeAd");
    smart.note = "kGADAdSizeSmartBannerPortrait";
    filledScreen({ section("sound"), ad, smart, section("news"), section("recent") });
    EXPECT_EQ(size(0, 1), (Size { 365, 75 })) << "a sound with a picture uses the taller tile";
    EXPECT_EQ(size(1), (Size { 320, 100 }));
    EXPECT_EQ(size(2), (Size { 0, 0 })) << "the smart banner's stored size";
    EXPECT_EQ(items(3), 1) << "ten articles, one cell";
    // The layout reads the lists afresh at each call, so the count drops without rebuilding the
    // screen.
    editFeedLists([](auto& lists) { lists.newsItems.clear(); });
    EXPECT_EQ(items(3), 0);
    screen->feed()->setRecentPlayedVideo(std::nullopt);
    EXPECT_EQ(items(4), 0);
}

TEST_F(HomeFeedLayoutTest, CellsPerTypeAndPlainCellsBeyondTheLists)
{
    filledScreen({ section("banner"), section("playlist"), section("related"), section("channels"), section("menuItem"),
        section("recent"), section("sound"), section("local"), section("live"), section("highlight"), section("news"),
        section("deepLink"), section("category"), section("mystery") });
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoCarouselCollectionViewCell>(cell(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoCollectionViewCell>(cell(1, 2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<CarouselVideoCollectionViewCell>(cell(2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ChannelCollectionViewCell>(cell(3)));
    EXPECT_TRUE(std::dynamic_pointer_cast<CategoryCollectionViewCell>(cell(4, 1)));
    auto recent = std::dynamic_pointer_cast<SingleChannelCollectionViewCell>(cell(5));
    ASSERT_TRUE(recent);
    // The cell holds its delegate weakly, so it is locked and checked before use.
    auto recentDelegate = recent->delegate.lock();
    ASSERT_TRUE(recentDelegate);
    // Clears the recent video through the cell's delegate rather than the feed, so the count can
    // only fall if both lead to the same state.
    recentDelegate->setRecentPlayedVideo(std::nullopt);
    EXPECT_EQ(items(5), 0) << "the recent cell's delegate reaches the feed";
    EXPECT_TRUE(std::dynamic_pointer_cast<SoundCollectionViewCell>(cell(6, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<RadioCollectionViewCell>(cell(7, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoCollectionViewCell>(cell(8, 3)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VideoCollectionViewCell>(cell(9)));
    EXPECT_TRUE(std::dynamic_pointer_cast<NewsCollectionViewCell>(cell(10)));
    EXPECT_TRUE(std::dynamic_pointer_cast<DeepLinkCollectionViewCell>(cell(11)));
    // A round tile shows the round's title.
    auto round = std::dynamic_pointer_cast<RoundTileCell>(cell(12, 1));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->lblTitle.lock()->text(), "Section round");
    // Pairs of section and row, mostly the first row past the end of a list: the playlist has
    // videos at rows 0 to 2, so row 3 is asked for. Section 13 is the unknown type, and 20 lies
    // beyond the 14 sections.
    const std::pair<int, int> plain[] = { { 1, 3 }, { 4, 2 }, { 6, 2 }, { 7, 2 }, { 8, 4 }, { 12, 2 }, { 13, 0 }, { 20, 0 } };
    for (const auto& [at, row] : plain) {
        auto made = cell(at, row);
        ASSERT_TRUE(made);
        // Compares the exact runtime type. A dynamic cast to the base class would succeed for the
        // special cells too and prove nothing.
        EXPECT_EQ(typeid(*made), typeid(kit::CollectionViewCell)) << "section " << at << " row " << row;
    }
}

TEST_F(HomeFeedLayoutTest, TheCurrentSoundTileIsMarkedPlayingAndItsButtonReachesTheFeed)
{
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::fromRGB(0x1DB954);
    filledScreen({ section("sound") });
    // Built without the picture that the listed s2 has, so the tile is matched even though the two
    // sounds differ in that field.
    setNowPlaying(sound("s2"));
    auto other = std::dynamic_pointer_cast<SoundCollectionViewCell>(cell(0, 0));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->btnPlay.lock()->image(kit::ControlState::Normal)->name(), "lowVol");
    EXPECT_NE(other->lblTitle.lock()->textColor(), kit::Color::fromRGB(0x1DB954));
    auto playing = std::dynamic_pointer_cast<SoundCollectionViewCell>(cell(0, 1));
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->btnPlay.lock()->image(kit::ControlState::Normal)->name(), "hightVol");
    EXPECT_EQ(playing->lblTitle.lock()->textColor(), kit::Color::fromRGB(0x1DB954));
    playing->btnPlay_Clicked();
    // Compares the whole log, so any further recorded action, such as starting the sound again,
    // would fail here too.
    EXPECT_EQ(log, std::vector<std::string> { "audio pause" }) << "the current sound's play button pauses it";
}

TEST_F(HomeFeedLayoutTest, HeadersByPriorityIconAndType)
{
    auto low = section("playlist", "p", 19);
    auto gone = section("playlist", "p", 30);
    // Its priority of 30 is above the level that shows a header, so only the icon can be what
    // hides this one.
    gone.icon = "gone";
    filledScreen({ low, section("playlist"), gone, section("mystery"), section("live"), section("upnextmatches") });
    EXPECT_EQ(header(0), (Size { 0, 0 })) << "priority 19";
    EXPECT_EQ(header(1), (Size { 375, 35 })) << "priority 20";
    EXPECT_EQ(header(2), (Size { 0, 0 })) << "icon gone";
    EXPECT_EQ(header(3), (Size { 375, 35 })) << "an unknown type keeps its header";

    // A header view is still handed out for a section whose header size is zero, but it comes
    // hidden.
    EXPECT_TRUE(headerView(0)->isHidden());
    auto shown = headerView(1);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->lblTitle()->text(), "Section playlist");
    EXPECT_FALSE(shown->btnMore()->isHidden());
    EXPECT_EQ(shown->currentSection(), section("playlist"));
    EXPECT_TRUE(shown->delegate());
    EXPECT_TRUE(headerView(4)->btnMore()->isHidden()) << "live has no view-all";
    EXPECT_FALSE(headerView(5)->btnMore()->isHidden());
}

TEST_F(HomeFeedLayoutTest, ACarouselShowsNothingUntilItsListArrivesAndStaysHiddenWhenEmpty)
{
    // Uses layoutScreen rather than filledScreen, so the carousel lists haven't arrived yet. They
    // are looked up by the section's own key, "funny" for the first one.
    layoutScreen({ section("carousel", "funny"), section("carousel", "") });
    EXPECT_EQ(items(0), 0);
    EXPECT_EQ(header(0), (Size { 0, 0 }));
    editFeedLists([](auto& lists) { lists.carouselSectionItems["funny"] = { sound("a") }; });
    EXPECT_EQ(items(0), 1);
    EXPECT_EQ(header(0), (Size { 375, 35 }));
    EXPECT_EQ(size(0), (Size { 375, 125 }));
    auto carousel = std::dynamic_pointer_cast<CorouselCollectionViewCell>(cell(0));
    ASSERT_TRUE(carousel);
    // Kept in a named variable so the navigation controller outlives the tap below, which needs it
    // to show the next screen.
    auto navigation = kit::NavigationController::withRoot(screen);
    ASSERT_TRUE(carousel->delegate.lock());
    carousel->delegate.lock()->didSelectedViewAllWithSection(section("carousel", "funny"));
    EXPECT_EQ(topScreenName(), "SoundViewController with carousel funny") << "the carousel's view all reaches the feed";
    // The key stays in the map with an empty list, which must hide the section just as a missing
    // key did at the start.
    editFeedLists([](auto& lists) { lists.carouselSectionItems["funny"].clear(); });
    EXPECT_EQ(items(0), 0);
    EXPECT_EQ(header(0), (Size { 0, 0 }));

    editFeedLists([](auto& lists) { lists.carouselSectionItems[""] = { sound("b") }; });
    EXPECT_TRUE(std::dynamic_pointer_cast<CorouselCollectionViewCell>(cell(1))) << "an empty key uses carouselItemCell";
}

} // namespace
